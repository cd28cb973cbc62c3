#pragma once

#include <memory>

#include "engine/base/Math.h"
#include "engine/resources/Sprite.h"

namespace zob::engine {

// Generated art for pictures that have no file yet. White shapes are the usual choice: an Image
// tints them with its colour.
struct ProceduralSprites {
    static std::shared_ptr<Sprite> Solid(int width, int height, Color color = {1, 1, 1, 1});
    // Edges are anti-aliased over one pixel.
    static std::shared_ptr<Sprite> RoundedRect(int width, int height, float radius, Color color = {1, 1, 1, 1});
    static std::shared_ptr<Sprite> Circle(int diameter, Color color = {1, 1, 1, 1});
};

}  // namespace zob::engine
