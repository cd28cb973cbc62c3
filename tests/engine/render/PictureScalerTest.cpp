#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/PictureScaler.h"

namespace zob::engine {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface Make(int w, int h, Uint32 format) { return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)); }

std::vector<std::uint8_t> Bytes(const SDL_Surface& s) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s.pixels) + std::size_t(y) * s.pitch;
        out.insert(out.end(), row, row + std::size_t(s.w) * 4);
    }
    return out;
}

// The client's own window (half the canvas) takes a fast path that averages 2x2 blocks; it must
// give, bit for bit, what the general filter gives, in each window format and for boxes that
// start and end anywhere (the fast path works four pixels at a time).
TEST(PictureScaler, TheHalvingPathGivesTheGeneralFiltersPixels) {
    const int pw = 1080, ph = 1920;
    Surface picture = Make(pw, ph, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(picture);
    std::mt19937 random(17);
    auto* px = static_cast<std::uint32_t*>(picture->pixels);
    for (int i = 0; i < pw * ph; ++i) px[i] = random();
    // Runs of extremes as well, where a rounding slip would show.
    for (int i = 0; i < pw * 8; ++i) px[i] = (i / 3) % 2 ? 0xffffffffu : 0xff000000u;

    const Uint32 formats[] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888,
                              SDL_PIXELFORMAT_BGRA8888};
    const PixelBox boxes[] = {{0, 0, pw / 2, ph / 2}, {3, 1, 200, 9}, {537, 950, 540, 960}, {1, 0, 2, 1}};
    for (Uint32 format : formats) {
        for (const PixelBox& box : boxes) {
            Surface fast = Make(pw / 2, ph / 2, format), general = Make(pw / 2, ph / 2, format);
            ASSERT_TRUE(fast && general);
            std::memset(fast->pixels, 0, std::size_t(fast->pitch) * fast->h);
            std::memset(general->pixels, 0, std::size_t(general->pitch) * general->h);
            PictureScaler scaler;
            scaler.Fit(pw, ph, pw / 2, ph / 2);
            scaler.Show(*picture, *fast, box);
            scaler.UseFastPaths(false);
            scaler.Show(*picture, *general, box);
            EXPECT_TRUE(Bytes(*fast) == Bytes(*general)) << SDL_GetPixelFormatName(format) << " box " << box.x0 << ","
                                                         << box.y0 << " to " << box.x1 << "," << box.y1;
        }
    }
}

}  // namespace
}  // namespace zob::engine
