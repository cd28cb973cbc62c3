#include "engine/render/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zob::engine {
namespace {

// A 9x7 picture mixing opaque, half, faint and empty texels; one row all opaque and one all empty,
// so four-texel groups of every kind occur, and odd sizes leave tails after them.
std::shared_ptr<Sprite> Mixed() {
    constexpr int w = 9, h = 7;
    static constexpr std::uint8_t kAlphas[] = {255, 0, 128, 255, 255, 40, 255};
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = y == 2 ? 255 : y == 4 ? 0 : kAlphas[(x + y) % 7];
            px.insert(px.end(), {std::uint8_t(20 * x + 30), std::uint8_t(35 * y), std::uint8_t(200 - 10 * x), a});
        }
    return std::make_shared<Sprite>(w, h, std::move(px));
}

struct Case {
    const char* name;
    int scale;  // output pixels per texel
    bool turned;  // a quarter turn
    Color tint;
};

// Straight-alpha over an opaque background, the way a reader of the picture would expect it.
std::array<int, 4> Expected(const Sprite& s, int tu, int tv, Color tint, const std::uint8_t* bg) {
    const std::uint8_t* t = s.Pixels().data() + 4 * (tv * s.Width() + tu);
    const float a = t[3] / 255.f * tint.a;
    const float tints[3] = {tint.r, tint.g, tint.b};
    std::array<int, 4> out{};
    for (int c = 0; c < 3; ++c) out[c] = int(std::lround(t[c] * tints[c] * a + bg[c] * (1 - a)));
    out[3] = 255;
    return out;
}

TEST(SoftwareRasterizer, UnturnedScaledAndTurnedPicturesSampleTheRightTexelsAndBlend) {
    const Case cases[] = {
        {"own size", 1, false, {1, 1, 1, 1}},
        {"own size, faded", 1, false, {1, 1, 1, 0.5f}},
        {"own size, tinted", 1, false, {0.5f, 1, 0.25f, 1}},
        {"doubled", 2, false, {1, 1, 1, 1}},
        {"tripled, faded", 3, false, {1, 1, 1, 0.6f}},
        {"turned", 1, true, {1, 1, 1, 1}},
        {"turned and doubled, tinted", 2, true, {0.8f, 0.4f, 1, 0.9f}},
    };
    const auto sprite = Mixed();
    const int w = sprite->Width(), h = sprite->Height();
    constexpr int kSize = 48, kX = 5, kY = 3;
    const std::uint8_t bg[4] = {10, 90, 40, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out(kSize * kSize * 4);
        SoftwareRasterizer r(out.data(), kSize, kSize, kSize * 4);
        r.Clear({bg[0] / 255.f, bg[1] / 255.f, bg[2] / 255.f, 1});
        const float W = float(w * c.scale), H = float(h * c.scale);
        std::array<SoftwareRasterizer::Vertex, 4> quad;
        if (!c.turned)
            quad = {{{{kX, kY}, {0, 0}}, {{kX + W, kY}, {1, 0}}, {{kX + W, kY + H}, {1, 1}}, {{kX, kY + H}, {0, 1}}}};
        else  // u runs down the output, v right to left
            quad = {{{{kX, kY}, {0, 1}}, {{kX, kY + W}, {1, 1}}, {{kX + H, kY + W}, {1, 0}}, {{kX + H, kY}, {0, 0}}}};
        r.DrawConvex(sprite.get(), quad.data(), 4, c.tint);

        const int outW = c.turned ? h * c.scale : w * c.scale, outH = c.turned ? w * c.scale : h * c.scale;
        int wrong = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int dx = x - kX, dy = y - kY;
                const bool inside = dx >= 0 && dy >= 0 && dx < outW && dy < outH;
                std::array<int, 4> want = {bg[0], bg[1], bg[2], bg[3]};
                if (inside) {
                    const int tu = c.turned ? dy / c.scale : dx / c.scale;
                    const int tv = c.turned ? h - 1 - dx / c.scale : dy / c.scale;
                    want = Expected(*sprite, tu, tv, c.tint, bg);
                }
                const std::uint8_t* got = out.data() + 4 * (y * kSize + x);
                for (int k = 0; k < 4; ++k)
                    if (std::abs(got[k] - want[k]) > 2) {
                        if (++wrong <= 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": got " << int(got[k])
                                          << ", want " << want[k];
                    }
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Parts of a frame are redrawn through a clip; a pixel must come out the same whichever clip
// it is drawn through, or seams would show where a part meets the rest.
TEST(SoftwareRasterizer, APixelIsTheSameHoweverItsSpanIsClipped) {
    constexpr int kTex = 64, kSize = 96;
    std::vector<std::uint8_t> px;
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x)
            px.insert(px.end(), {std::uint8_t((x * 37) ^ (y * 11)), std::uint8_t(x * 4), std::uint8_t(y * 4),
                                 std::uint8_t((x + y) % 3 ? 255 : 120)});
    const Sprite sprite(kTex, kTex, std::move(px));
    // Turned a little and scaled by an awkward factor, so texel edges fall close to pixel centres.
    const float c = std::cos(0.3f) * 1.37f, s = std::sin(0.3f) * 1.37f;
    auto corner = [&](float u, float v) {
        const float x = (u - 0.5f) * kTex, y = (v - 0.5f) * kTex;
        return SoftwareRasterizer::Vertex{{kSize / 2.f + c * x - s * y, kSize / 2.f + s * x + c * y}, {u, v}};
    };
    const SoftwareRasterizer::Vertex quad[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
    auto draw = [&](const SoftwareRasterizer::ClipRect* clip) {
        std::vector<std::uint8_t> out(kSize * kSize * 4);
        SoftwareRasterizer r(out.data(), kSize, kSize, kSize * 4);
        r.Clear({0.1f, 0.2f, 0.3f, 1});
        r.SetClip(clip);
        r.DrawConvex(&sprite, quad, 4, {0.9f, 1, 0.8f, 1});
        return out;
    };
    const auto whole = draw(nullptr);
    int wrong = 0;
    for (int start = 1; start < 40; start += 3) {
        const SoftwareRasterizer::ClipRect clip{start, start / 2, start + 37, kSize};
        const auto part = draw(&clip);
        for (int y = clip.y0; y < clip.y1; ++y)
            for (int x = clip.x0; x < clip.x1; ++x)
                for (int k = 0; k < 4; ++k) wrong += part[4 * (y * kSize + x) + k] != whole[4 * (y * kSize + x) + k];
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace zob::engine

namespace zob::engine {
namespace {

// A large picture that is mostly empty (a ring) is drawn turned by first asking which texels are
// visible; that must leave every pixel as the plain walk leaves it.
TEST(SoftwareRasterizer, ATurnedMostlyEmptyPictureDrawsAsThePlainWalkDoes) {
    constexpr int kTex = 200, kTexH = 170, kOut = 320;
    std::vector<std::uint8_t> px(std::size_t(kTex) * kTexH * 4, 0);
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTex; ++x) {
            // An arc with a gap, and a dot off the centre: nothing alike when mirrored or read by columns.
            const float d = std::hypot(x + 0.5f - kTex / 2.f, y + 0.5f - kTexH / 2.f);
            const bool arc = d >= 70 && d <= 82 && (x < 120 || y < 40), dot = std::hypot(x - 150.f, y - 30.f) < 6;
            if (!arc && !dot) continue;
            std::uint8_t* p = &px[std::size_t(y * kTex + x) * 4];
            p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 90,
            p[3] = std::uint8_t((x * 7 + y * 3) % 2 ? 255 : 60 + x % 150);
        }
    auto ring = std::make_shared<Sprite>(kTex, kTexH, std::move(px));
    const struct { float turn, scale; } cases[] = {{0.3f, 1}, {1.1f, 0.7f}, {2.6f, 1.45f}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out[2];
        for (int skip = 0; skip < 2; ++skip) {
            out[skip].resize(std::size_t(kOut) * kOut * 4);
            for (std::size_t i = 0; i < out[skip].size(); ++i) out[skip][i] = std::uint8_t(i * 31 % 251);
            SoftwareRasterizer r(out[skip].data(), kOut, kOut, kOut * 4);
            r.SkipEmptyTexels(skip == 1);
            SoftwareRasterizer::Vertex v[4];
            const Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int i = 0; i < 4; ++i) {
                const float a = c.turn + float(i) * 1.5707964f, h = kTex / 2.f * c.scale * 1.4142135f;
                v[i] = {{kOut / 2.f + h * std::cos(a), kOut / 2.f + h * std::sin(a)}, uv[i]};
            }
            r.DrawConvex(ring.get(), v, 4, {1, 1, 1, 1});
        }
        EXPECT_TRUE(out[0] == out[1]) << "turn " << c.turn << ", scale " << c.scale;
    }
}

}  // namespace
}  // namespace zob::engine
