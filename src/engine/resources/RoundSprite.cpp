/*
 * Copies the centred square of a picture pixel by pixel and lowers alpha towards and beyond the
 * inscribed circle. The source is left untouched, and the result is a new sprite with its own
 * pixels and id.
 */
#include "engine/resources/RoundSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/Sprite.h"

namespace zob::engine {

std::shared_ptr<Sprite> RoundSprite::From(const Sprite& source) {
    const int side = std::min(source.Width(), source.Height());
    if (side <= 0) return nullptr;
    // A 100x60 source gives side 60, x0 = 20 and y0 = 0; an odd remainder rounds down, towards the
    // left or top.
    const int x0 = (source.Width() - side) / 2;
    const int y0 = (source.Height() - side) / 2;
    const auto& in = source.Pixels();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(side) * side * 4);
    const float radius = side * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y + y0) * source.Width() + (x + x0)) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * side + x) * 4;
            const float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
            // Coverage falls from 1 to 0 across the last pixel inside the rim.
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Colour is copied unscaled because the pixels are straight alpha; only alpha carries
            // the coverage. With side 60, the pixel at x = 0, y = 30 lies about 29.5 from the
            // centre, so an alpha of 255 becomes 126.
            out[to] = in[from];
            out[to + 1] = in[from + 1];
            out[to + 2] = in[from + 2];
            out[to + 3] = static_cast<std::uint8_t>(std::lround(in[from + 3] * coverage));
        }
    }
    // The pivot carries over but the border does not, so the copy is unsliced.
    auto sprite = std::make_shared<Sprite>(side, side, std::move(out), source.Pivot(),
                                           source.Name().empty() ? std::string{} : source.Name() + "@round");
    return sprite;
}

}  // namespace zob::engine
