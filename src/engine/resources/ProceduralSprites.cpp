/*
 * Draws plain shapes pixel by pixel into RGBA buffers and wraps them in sprites. RoundedRect does
 * the main work: it scales the colour's alpha by how much of each pixel the shape covers, and sets
 * a border for slicing. Circle is a RoundedRect whose radius is half its side, with the border
 * removed.
 */
#include "engine/resources/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zob::engine {

namespace {
// Out-of-range values are clamped before scaling, and halves round up: 0.5 gives 127.5 and so 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Coverage of a pixel centre by a rounded rectangle, through its signed distance.
float RoundedCoverage(float px, float py, float w, float h, float r) {
    // Clamping finds the nearest point of the rectangle inset by r, so only corners see a diagonal
    // distance. With w = h = 64 and r = 16, the pixel centre (0.5, 0.5) is about 21.9 from (16,
    // 16), giving coverage 0; (0.5, 32.5) is 15.5 from (16, 32.5), giving 1. Needs r no larger
    // than half of either side, or the clamp bounds would cross.
    const float cx = std::clamp(px, r, w - r);
    const float cy = std::clamp(py, r, h - r);
    const float dist = std::hypot(px - cx, py - cy) - r;
    return std::clamp(0.5f - dist, 0.f, 1.f);
}
}  // namespace

std::shared_ptr<Sprite> ProceduralSprites::Solid(int width, int height, Color color) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (std::size_t i = 0; i < px.size(); i += 4) std::copy(c, c + 4, px.begin() + static_cast<std::ptrdiff_t>(i));
    return std::make_shared<Sprite>(width, height, std::move(px), Vec2{0.5f, 0.5f}, "@solid");
}

std::shared_ptr<Sprite> ProceduralSprites::RoundedRect(int width, int height, float radius, Color color) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    radius = std::clamp(radius, 0.f, std::min(width, height) / 2.f);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // At radius 0 the distance formula would yield 0.5 for every pixel, so square corners
            // bypass it.
            const float cover =
                radius > 0 ? RoundedCoverage(x + 0.5f, y + 0.5f, float(width), float(height), radius) : 1.f;
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = ToByte(color.r);
            p[1] = ToByte(color.g);
            p[2] = ToByte(color.b);
            p[3] = ToByte(color.a * cover);
        }
    auto sprite = std::make_shared<Sprite>(width, height, std::move(px), Vec2{0.5f, 0.5f}, "@rounded");
    // Sliced images keep the corners round at any size.
    const float b = std::min(std::ceil(radius) + 1, std::min(width, height) / 2.f);
    // Radius 16 on a 64-pixel side gives borders of 17. The limit of half the shorter side keeps
    // opposite borders from overlapping.
    sprite->SetBorder({b, b, b, b});
    return sprite;
}

std::shared_ptr<Sprite> ProceduralSprites::Circle(int diameter, Color color) {
    auto s = RoundedRect(diameter, diameter, std::max(diameter, 1) / 2.f, color);
    // The border from RoundedRect would reach the middle from every side, leaving nothing to
    // stretch.
    s->SetBorder({});
    s->SetName("@circle");
    return s;
}

}  // namespace zob::engine
