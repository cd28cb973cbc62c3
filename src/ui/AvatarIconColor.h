#pragma once

#include "engine/base/Math.h"

namespace zob {

// Colours of an avatar that shows the player's initial instead of a picture.
struct AvatarIconColor {
    engine::Color bgColor;
    engine::Color fgColor;
    bool operator==(const AvatarIconColor&) const = default;
};

}  // namespace zob
