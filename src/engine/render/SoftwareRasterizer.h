#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/resources/Sprite.h"

namespace zob::engine {

// Draws textured, tinted, alpha-blended convex polygons straight into an RGBA8 buffer.
// SDL's own software path is far too slow for a full canvas of rotated sprites, so the offscreen
// renderer uses this. Pixel centres decide coverage and spans are half-open, so polygons that
// share an edge never blend a pixel twice. Sampling is nearest-texel.
class SoftwareRasterizer {
public:
    struct Vertex {
        Vec2 position;  // output pixels, origin top-left
        Vec2 uv;  // 0..1, v from the top
    };
    struct ClipRect {
        int x0, y0, x1, y1;  // half-open
    };

    SoftwareRasterizer(std::uint8_t* pixels, int width, int height, int pitch);

    void Clear(Color color);
    void FillRect(int x, int y, int w, int h, Color color);  // replaces, no blending
    void SetClip(const ClipRect* clip);

    // Off: no look-up of which texels are visible, to hold that shortcut against the plain walk.
    void SkipEmptyTexels(bool on) { _skipEmpty = on; }

    // A convex polygon of up to 16 vertices, in either winding. A null sprite is plain white.
    void DrawConvex(const Sprite* sprite, const Vertex* vertices, int count, Color tint);

private:
    // For a large, mostly transparent picture (a ring, arrows): one bit per texel, set where it is
    // visible, so a turned walk over empty texels reads a thirty-second of the memory. Null when
    // the picture is small or mostly visible.
    const std::uint32_t* VisibleBits(const Sprite& sprite);
    struct Visible {
        std::uint64_t version = 0;
        std::vector<std::uint32_t> bits;  // empty: not worth it
    };
    std::unordered_map<std::uint64_t, Visible> _visible;
    bool _skipEmpty = true;

    std::uint8_t* _pixels;
    int _width, _height, _pitch;
    ClipRect _clip;
};

}  // namespace zob::engine
