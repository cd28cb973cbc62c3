/*
 * Copies a picture, scaled to fit and centred, into an output surface and fills the bars left
 * around it. Fit has to run first: it sets the inner rectangle and builds one table of taps and
 * weights per axis, which the other methods rely on. OutputOf turns a changed picture box into the
 * output box that may change with it, and Show redraws such a box by blending picture pixels, with
 * a shortcut for exact halving. Bars paints only outside the inner rectangle and Show only inside
 * it, so either may come first.
 */
#include "engine/render/PictureScaler.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zob::engine {

namespace {
// The weights of both axes multiplied add up to 65536, which is why Show can divide by shifting 16
// bits. The rounding term and the shortcut in ShowHalved depend on the same value.
constexpr int kWeightOne = 256;  // the weights of one output pixel along one axis add up to this
}  // namespace

// Entry i describes output pixel offset + i: it blends count[i] picture pixels starting at
// first[i], with weights starting at weightAt[i] in one list shared by all entries. Entries count
// from the start of the picture's area, not from the output's edge.
void PictureScaler::Axis::Build(int n, int offsetPixels, int length) {
    offset = offsetPixels;
    first.assign(std::size_t(std::max(length, 0)), 0);
    count.assign(first.size(), 0);
    weightAt.assign(first.size(), 0);
    weights.clear();
    for (int i = 0; i < length; ++i) {
        const std::size_t at = weights.size();
        if (length <= n) {
            // Shrinking: the picture pixels under the output pixel, by the share of it each covers.
            // In units of 1/length picture pixels the output pixel spans [i*n, (i+1)*n).
            const long long a = (long long)i * n, b = (long long)(i + 1) * n;
            // The end is rounded up so that a partly covered last pixel counts too. For 3 pixels
            // shrunk to 2, output 0 spans [0, 3) in halves of a pixel: pixel 0 overlaps by 2 and
            // pixel 1 by 1, giving weights 171 and 85.
            const int j0 = int(a / length), j1 = int(std::min<long long>(n, (b + length - 1) / length));
            int given = 0, largest = 0;
            for (int j = j0; j < j1; ++j) {
                const long long overlap = std::min(b, (long long)(j + 1) * length) - std::max(a, (long long)j * length);
                const int w = int((overlap * kWeightOne + n / 2) / n);
                weights.push_back(std::uint16_t(w));
                given += w;
                if (w > weights[at + std::size_t(largest)]) largest = j - j0;
            }
            // Rounding each weight can miss the total, so the largest one takes the difference,
            // where it shows least. For 3 pixels shrunk to 1 each weight is 85, 255 in all, and
            // the first becomes 86. Without this a flat white area would come out darker.
            weights[at + std::size_t(largest)] = std::uint16_t(weights[at + std::size_t(largest)] + kWeightOne - given);
            first[std::size_t(i)] = j0;
        } else {
            // Enlarging: the two nearest picture pixels, blended by distance.
            const double c = (i + 0.5) * n / length - 0.5;
            int j0 = int(std::floor(c));
            int w1 = int(std::lround((c - j0) * kWeightOne));
            // Beyond the outer pixel centres there is no neighbour to blend with, so the edge
            // pixel gets the full weight. At the far end the pair starts one pixel earlier,
            // keeping both taps inside the picture. For 2 pixels enlarged to 4, the second tap's
            // weights are 0, 64, 192 and 256. A single pixel gets one tap only.
            if (j0 < 0) j0 = 0, w1 = 0;
            if (j0 >= n - 1) j0 = std::max(n - 2, 0), w1 = n > 1 ? kWeightOne : 0;
            weights.push_back(std::uint16_t(kWeightOne - w1));
            if (n > 1) weights.push_back(std::uint16_t(w1));
            first[std::size_t(i)] = j0;
        }
        weightAt[std::size_t(i)] = int(at);
        count[std::size_t(i)] = int(weights.size() - at);
    }
}

// Cheap to call for every picture: the tables are rebuilt only when one of the four sizes changes.
void PictureScaler::Fit(int pw, int ph, int ow, int oh) {
    if (pw == _pictureWidth && ph == _pictureHeight && ow == _outputWidth && oh == _outputHeight) return;
    _pictureWidth = pw;
    _pictureHeight = ph;
    _outputWidth = ow;
    _outputHeight = oh;
    // The painter's own fit: the scale that fits, the picture centred.
    const float scale = std::min(ow / float(std::max(pw, 1)), oh / float(std::max(ph, 1)));
    const int x0 = int(std::lround((ow - pw * scale) / 2)), y0 = int(std::lround((oh - ph * scale) / 2));
    // Show writes wherever the inner rectangle allows, so it must not reach past the output. A
    // 1080x1920 picture in a 1920x1080 output has scale 0.5625 and is 607.5 wide: x0 becomes 656,
    // w 608, and the picture covers columns 656 to 1263.
    const int w = std::clamp(int(std::lround(pw * scale)), 0, ow - x0),
              h = std::clamp(int(std::lround(ph * scale)), 0, oh - y0);
    _inner = {x0, y0, x0 + w, y0 + h};
    _x.Build(pw, x0, w);
    _y.Build(ph, y0, h);
    _halving = 2 * w == pw && 2 * h == ph;
}

PixelBox PictureScaler::OutputOf(const PixelBox& box) const {
    // An output pixel shows a picture pixel when one of its taps reads it.
    auto map = [](int p, int pictureSize, int outputLength, int offset) {
        return offset + int((long long)p * outputLength / std::max(pictureSize, 1));
    };
    const int w = _inner.x1 - _inner.x0, h = _inner.y1 - _inner.y0;
    // Enlarged, a picture pixel reaches the output pixels of its neighbours' blends too.
    const int mx = 1 + (w + _pictureWidth - 1) / std::max(_pictureWidth, 1);
    const int my = 1 + (h + _pictureHeight - 1) / std::max(_pictureHeight, 1);
    // The margin makes the result larger than needed rather than too small, since a missed pixel
    // would keep its old colour. At half size mx is 2, so picture columns 10 to 11 give output
    // columns 3 to 8 relative to the inner rectangle, though only column 5 reads them.
    PixelBox out{map(box.x0, _pictureWidth, w, _inner.x0) - mx, map(box.y0, _pictureHeight, h, _inner.y0) - my,
                 map(box.x1, _pictureWidth, w, _inner.x0) + mx + 1, map(box.y1, _pictureHeight, h, _inner.y0) + my + 1};
    return out.Intersect(_inner);
}

void PictureScaler::Show(const SDL_Surface& picture, SDL_Surface& output, const PixelBox& outputBox) const {
    const PixelBox box = outputBox.Intersect(_inner);
    // The tables index pixels of the picture size given to Fit, so a picture of another size is
    // not drawn at all.
    if (box.Empty() || picture.w != _pictureWidth || picture.h != _pictureHeight) return;
    const SDL_PixelFormat& f = *output.format;
    const bool direct = f.BytesPerPixel == 4;
    const std::uint32_t alpha = f.Amask;
    std::vector<std::uint32_t> row;  // for outputs that are not 32-bit: RGBA32, converted by SDL
    if (!direct) row.resize(std::size_t(box.x1 - box.x0));
    const auto* src = static_cast<const std::uint8_t*>(picture.pixels);
    // ShowHalved writes 32-bit pixels itself and takes a box already cut to the inner rectangle,
    // so the choice is made after both are settled.
    if (direct && _halving && _fastPaths) return ShowHalved(picture, output, box);
    for (int y = box.y0; y < box.y1; ++y) {
        const std::size_t yi = std::size_t(y - _y.offset);
        const int ry = _y.first[yi], ky = _y.count[yi];
        const std::uint16_t* wy = &_y.weights[std::size_t(_y.weightAt[yi])];
        auto* out =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(output.pixels) + std::size_t(y) * output.pitch);
        for (int x = box.x0; x < box.x1; ++x) {
            const std::size_t xi = std::size_t(x - _x.offset);
            const int rx = _x.first[xi], kx = _x.count[xi];
            const std::uint16_t* wx = &_x.weights[std::size_t(_x.weightAt[xi])];
            std::uint32_t r = 0, g = 0, b = 0;
            for (int j = 0; j < ky; ++j) {
                const auto* line =
                    reinterpret_cast<const std::uint32_t*>(src + std::size_t(ry + j) * picture.pitch) + rx;
                std::uint32_t lr = 0, lg = 0, lb = 0;
                for (int i = 0; i < kx; ++i) {
                    const std::uint32_t p = line[i], w = wx[i];
                    lr += (p & 0xff) * w;
                    lg += ((p >> 8) & 0xff) * w;
                    lb += ((p >> 16) & 0xff) * w;
                }
                // Nothing is rounded between the two axes. A row sum is at most 255 * 256 and the
                // total 255 * 65536, so both fit in 32 bits, and adding 32768 below rounds to
                // nearest without passing 255.
                r += lr * wy[j];
                g += lg * wy[j];
                b += lb * wy[j];
            }
            r = (r + 32768) >> 16;
            g = (g + 32768) >> 16;
            b = (b + 32768) >> 16;
            // The picture's own alpha is ignored: the output pixel is written opaque, or with no
            // alpha bits when its format has none.
            if (direct) out[x] = (r << f.Rshift) | (g << f.Gshift) | (b << f.Bshift) | alpha;
            else row[std::size_t(x - box.x0)] = r | (g << 8) | (b << 16) | 0xff000000u;
        }
        // The row buffer starts at box.x0, so the destination is moved by that many pixels of the
        // output's own size.
        if (!direct)
            SDL_ConvertPixels(box.x1 - box.x0, 1, SDL_PIXELFORMAT_RGBA32, row.data(), int(row.size() * 4), f.format,
                              static_cast<std::uint8_t*>(output.pixels) + std::size_t(y) * output.pitch +
                                  std::size_t(box.x0) * f.BytesPerPixel,
                              output.pitch);
    }
}

// Exactly half the picture's size (the client's own window): each output pixel is the rounded mean
// of a 2x2 block, the value the general filter gives ((4 * 128 * 128 * c + 32768) >> 16), four at a time.
void PictureScaler::ShowHalved(const SDL_Surface& picture, SDL_Surface& output, const PixelBox& box) const {
    const SDL_PixelFormat& f = *output.format;
    const std::uint32_t alpha = f.Amask;
    const bool rgbaOut = f.Rshift == 0 && f.Gshift == 8 && f.Bshift == 16;
    const bool bgraOut = f.Bshift == 0 && f.Gshift == 8 && f.Rshift == 16;
    for (int y = box.y0; y < box.y1; ++y) {
        // Picture rows are counted from the inner rectangle, not from the box, so a partial redraw
        // picks the same 2x2 blocks as a full one.
        const int py = 2 * (y - _inner.y0);
        const auto* a = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.pixels) +
                                                               std::size_t(py) * picture.pitch);
        const auto* b = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.pixels) +
                                                               std::size_t(py + 1) * picture.pitch);
        auto* out =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(output.pixels) + std::size_t(y) * output.pitch);
        int x = box.x0;
#if defined(__SSE2__)
        if (rgbaOut || bgraOut) {
            const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
            const __m128i alphaBits = _mm_set1_epi32(int(alpha));
            // Four output pixels read eight picture pixels from each row. Stopping while four
            // still fit in the box keeps these loads inside the picture's row.
            for (; x + 4 <= box.x1; x += 4) {
                const int px = 2 * (x - _inner.x0);
                const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + px));
                const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + px + 4));
                const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + px));
                const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + px + 4));
                // Sums of the two rows, per channel in 16 bits: pixels 0..3 then 4..7 of the row pair.
                const __m128i s0 = _mm_add_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero));  // px 0,1
                const __m128i s1 = _mm_add_epi16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero));  // px 2,3
                const __m128i s2 = _mm_add_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero));  // px 4,5
                const __m128i s3 = _mm_add_epi16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero));  // px 6,7
                // Add each pixel's neighbour: the low half plus the high half of each register.
                auto pair = [&](__m128i v) { return _mm_add_epi16(v, _mm_srli_si128(v, 8)); };
                // Four channel values plus 2 make at most 1022, which fits the 16-bit lanes. Only
                // the low 8 bytes hold a full sum; the unpacking below drops the high half.
                __m128i q0 = _mm_srli_epi16(_mm_add_epi16(pair(s0), two), 2);  // out 0 in the low 8 bytes
                __m128i q1 = _mm_srli_epi16(_mm_add_epi16(pair(s1), two), 2);  // out 1
                __m128i q2 = _mm_srli_epi16(_mm_add_epi16(pair(s2), two), 2);  // out 2
                __m128i q3 = _mm_srli_epi16(_mm_add_epi16(pair(s3), two), 2);  // out 3
                const __m128i lo = _mm_unpacklo_epi64(q0, q1), hi = _mm_unpacklo_epi64(q2, q3);
                __m128i rgba = _mm_packus_epi16(lo, hi);  // four RGBA32 pixels
                // Green and alpha stay in place while red and blue trade places, 16 bits apart.
                if (bgraOut)
                    rgba =
                        _mm_or_si128(_mm_and_si128(rgba, _mm_set1_epi32(int(0xff00ff00u))),
                                     _mm_or_si128(_mm_srli_epi32(_mm_and_si128(rgba, _mm_set1_epi32(0x00ff0000)), 16),
                                                  _mm_slli_epi32(_mm_and_si128(rgba, _mm_set1_epi32(0x000000ff)), 16)));
                rgba = _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(int(0xff000000u)), rgba), alphaBits);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), rgba);
            }
        }
#endif
        // Finishes the up to three pixels left by the vector loop, or the whole row for other
        // channel orders and builds without SSE2. It rounds the same way: 10, 11, 11 and 13 sum to
        // 45, and 47 >> 2 is 11.
        for (; x < box.x1; ++x) {
            const int px = 2 * (x - _inner.x0);
            const std::uint32_t p[4] = {a[px], a[px + 1], b[px], b[px + 1]};
            auto mean = [&](int shift) {
                std::uint32_t sum = 2;
                for (std::uint32_t v : p) sum += (v >> shift) & 0xff;
                return sum >> 2;
            };
            out[x] = (mean(0) << f.Rshift) | (mean(8) << f.Gshift) | (mean(16) << f.Bshift) | alpha;
        }
    }
}

void PictureScaler::Bars(SDL_Surface& output, Color color) const {
    const Uint32 c = SDL_MapRGB(output.format, Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b));
    // The top and bottom bars span the full width and the side bars only the picture's height, so
    // no pixel is filled twice. A side where the picture touches the edge gives an empty
    // rectangle, skipped below.
    const SDL_Rect bars[] = {
        {0, 0, output.w, _inner.y0},
        {0, _inner.y1, output.w, output.h - _inner.y1},
        {0, _inner.y0, _inner.x0, _inner.y1 - _inner.y0},
        {_inner.x1, _inner.y0, output.w - _inner.x1, _inner.y1 - _inner.y0},
    };
    for (const SDL_Rect& r : bars)
        if (r.w > 0 && r.h > 0) SDL_FillRect(&output, &r, c);
}

}  // namespace zob::engine
