#pragma once

#include <memory>

namespace zob::engine {

class Sprite;

// Round copies of pictures (avatars): the largest centred square of the source, with everything
// outside its inscribed circle transparent and a one-pixel soft edge so the rim is not jagged.
struct RoundSprite {
    // nullptr for an empty source.
    static std::shared_ptr<Sprite> From(const Sprite& source);
};

}  // namespace zob::engine
