#include "engine/render/SoftwareRasterizer.h"

// The inner loops are the whole cost of an offscreen frame. Fast paths, and what each keeps:
// - Spans whose texel walk stays on one row (dv == 0) or steps one texel per pixel along it
//   (du == 1.0 in 16.16 as well) read through a row pointer or four texels at a time; they only
//   run when the whole span is inside the picture, and read exactly the texels the general walk
//   reads.
// - Four fully opaque texels with no tint and full alpha are stored without blending, and four
//   empty ones are skipped: both are what the blend would have written.
// - A turned walk over a mostly transparent picture first asks its bit per texel whether any of
//   four texels is visible, and skips them as the all-transparent test would.
// - A pixel's result does not depend on the clip: the texel walk starts at the polygon's edge, and
//   single pixels are blended with the same arithmetic as groups of four. The painter relies on
//   this to redraw only the changed parts of a frame.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zob::engine {

namespace {

// Texel and destination are RGBA8 in memory (little endian: r in the low byte). Red/blue and
// green/alpha are blended two channels per multiply.
inline std::uint32_t Lerp2(std::uint32_t dst, std::uint32_t src, std::uint32_t a256) {
    const std::uint32_t drb = dst & 0x00ff00ffu, dga = (dst >> 8) & 0x00ff00ffu;
    const std::uint32_t srb = src & 0x00ff00ffu, sga = (src >> 8) & 0x00ff00ffu;
    const std::uint32_t rb = (drb + (((srb - drb) * a256) >> 8)) & 0x00ff00ffu;
    const std::uint32_t ga = (dga + (((sga - dga) * a256) >> 8)) & 0x00ff00ffu;
    return rb | (ga << 8);
}

// x / 255 rounded, exact for every product of two bytes; the same sum as the four-pixel blend.
inline std::uint32_t Div255Round(std::uint32_t x) { return ((x + 128) * 257) >> 16; }

// One pixel, with exactly the arithmetic of one lane of Blend4: a pixel comes out the same whether
// it falls in a group of four or at the end of a span, so where a span starts (clipping) never
// changes it.
template <bool Tinted>
inline void BlendPixel(std::uint32_t* d, std::uint32_t t, std::uint32_t tr, std::uint32_t tg, std::uint32_t tb,
                       std::uint32_t ta) {
    const std::uint32_t a = Div255Round((t >> 24) * ta);
    if (a == 0) return;
    std::uint32_t r = t & 0xff, g = (t >> 8) & 0xff, b = (t >> 16) & 0xff;
    if constexpr (Tinted) {
        r = Div255Round(r * tr);
        g = Div255Round(g * tg);
        b = Div255Round(b * tb);
    }
    if (a == 255) {
        *d = r | (g << 8) | (b << 16) | 0xff000000u;
        return;
    }
    const std::uint32_t v = *d, na = 255 - a;
    r = Div255Round(r * a + (v & 0xff) * na);
    g = Div255Round(g * a + ((v >> 8) & 0xff) * na);
    b = Div255Round(b * a + ((v >> 16) & 0xff) * na);
    const std::uint32_t alpha = Div255Round(255 * a + (v >> 24) * na);
    *d = r | (g << 8) | (b << 16) | (alpha << 24);
}

#if defined(__SSE2__)
// x / 255 rounded, exact for every product of two bytes.
inline __m128i Div255x16(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Tints and blends four texels over four destination pixels.
inline __m128i Blend4(__m128i dst, __m128i src, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaOnly = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    auto half = [&](__m128i s8, __m128i d8) {
        __m128i s16 = Div255x16(_mm_mullo_epi16(s8, tint));
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        s16 = _mm_or_si128(_mm_andnot_si128(alphaOnly, s16), alphaOnly);
        return Div255x16(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d8, _mm_sub_epi16(full, a))));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    return _mm_packus_epi16(lo, hi);
}
#endif

// How a span walks the picture. Row: the walk stays on one texel row (an unturned quad), so the
// row is found once. Copy: one texel per pixel along that row as well (a picture drawn at its own
// size), so four texels are one load. Both read exactly the texels the general walk would.
enum class Walk { General, Row, Copy };

template <bool Clamped>
inline std::uint32_t Fetch(const std::uint32_t* texels, int texW, int texH, std::int32_t uf, std::int32_t vf) {
    if constexpr (Clamped) {
        const int tu = std::clamp(uf >> 16, 0, texW - 1), tv = std::clamp(vf >> 16, 0, texH - 1);
        return texels[tv * texW + tu];
    } else {
        (void)texH;
        return texels[(vf >> 16) * texW + (uf >> 16)];
    }
}

// `plain` (no tint, full alpha) lets four opaque texels be stored as they are: the blend of an
// opaque texel is the texel itself, so the picture does not change.
template <bool Tinted, bool Clamped, Walk W>
void BlendSpanT(std::uint32_t* d, int n, const std::uint32_t* texels, int texW, int texH, std::int32_t uf,
                std::int32_t vf, std::int32_t du, std::int32_t dv, std::uint32_t tr, std::uint32_t tg, std::uint32_t tb,
                std::uint32_t ta, const std::uint32_t* visible = nullptr) {
    static_assert(W == Walk::General || !Clamped, "row walks only for spans inside the picture");
    const std::uint32_t* row = W == Walk::General ? texels : texels + std::ptrdiff_t(vf >> 16) * texW;
    auto fetch = [&](std::int32_t u, std::int32_t v) {
        if constexpr (W == Walk::General) return Fetch<Clamped>(texels, texW, texH, u, v);
        else return row[u >> 16];
    };
    const bool plain = !Tinted && ta == 255;
    int k = 0;
#if defined(__SSE2__)
    const __m128i tint =
        _mm_setr_epi16(short(tr), short(tg), short(tb), short(ta), short(tr), short(tg), short(tb), short(ta));
    if constexpr (W == Walk::Copy) {
        const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
        const __m128i zero = _mm_setzero_si128();
        const std::uint32_t* t = row + (uf >> 16);
        for (; k + 4 <= n; k += 4) {
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k));
            const __m128i a = _mm_and_si128(src, alpha);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, zero)) == 0xffff) continue;  // all transparent
            auto* p = reinterpret_cast<__m128i*>(d + k);
            if (plain && _mm_movemask_epi8(_mm_cmpeq_epi8(a, alpha)) == 0xffff) _mm_storeu_si128(p, src);
            else _mm_storeu_si128(p, Blend4(_mm_loadu_si128(p), src, tint));
        }
        uf += k * du;
    } else {
        for (; k + 4 <= n; k += 4) {
            if constexpr (W == Walk::General && !Clamped) {
                if (visible) {
                    auto bit = [&](std::int32_t u, std::int32_t v) {
                        const std::size_t at = std::size_t(v >> 16) * std::size_t(texW) + std::size_t(u >> 16);
                        return (visible[at >> 5] >> (at & 31)) & 1u;
                    };
                    if (!(bit(uf, vf) | bit(uf + du, vf + dv) | bit(uf + 2 * du, vf + 2 * dv) |
                          bit(uf + 3 * du, vf + 3 * dv))) {
                        uf += 4 * du;
                        vf += 4 * dv;
                        continue;  // all transparent
                    }
                }
            }
            const std::uint32_t t0 = fetch(uf, vf);
            const std::uint32_t t1 = fetch(uf + du, vf + dv);
            const std::uint32_t t2 = fetch(uf + 2 * du, vf + 2 * dv);
            const std::uint32_t t3 = fetch(uf + 3 * du, vf + 3 * dv);
            uf += 4 * du;
            vf += 4 * dv;
            if ((t0 | t1 | t2 | t3) >> 24 == 0) continue;  // all transparent
            const __m128i src = _mm_setr_epi32(int(t0), int(t1), int(t2), int(t3));
            auto* p = reinterpret_cast<__m128i*>(d + k);
            if (plain && (t0 & t1 & t2 & t3) >> 24 == 255) _mm_storeu_si128(p, src);
            else _mm_storeu_si128(p, Blend4(_mm_loadu_si128(p), src, tint));
        }
    }
#endif
    (void)plain;
    (void)visible;
    for (; k < n; ++k, uf += du, vf += dv) BlendPixel<Tinted>(d + k, fetch(uf, vf), tr, tg, tb, ta);
}

template <bool Tinted>
void BlendSpan(std::uint32_t* d, int n, const std::uint32_t* texels, int texW, int texH, std::int32_t uf,
               std::int32_t vf, std::int32_t du, std::int32_t dv, bool inside, std::uint32_t tr, std::uint32_t tg,
               std::uint32_t tb, std::uint32_t ta, const std::uint32_t* visible) {
    if (!inside) BlendSpanT<Tinted, true, Walk::General>(d, n, texels, texW, texH, uf, vf, du, dv, tr, tg, tb, ta);
    else if (dv != 0)
        BlendSpanT<Tinted, false, Walk::General>(d, n, texels, texW, texH, uf, vf, du, dv, tr, tg, tb, ta, visible);
    else if (du == 65536)
        BlendSpanT<Tinted, false, Walk::Copy>(d, n, texels, texW, texH, uf, vf, du, dv, tr, tg, tb, ta);
    else BlendSpanT<Tinted, false, Walk::Row>(d, n, texels, texW, texH, uf, vf, du, dv, tr, tg, tb, ta);
}

inline void BlendSpanSolid(std::uint32_t* d, int n, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                           std::uint32_t a) {
    const std::uint32_t src = r | (g << 8) | (b << 16) | 0xff000000u;
    if (a == 255) {
        std::fill(d, d + n, src);
        return;
    }
    const std::uint32_t a256 = a + (a >> 7);
    for (int k = 0; k < n; ++k) d[k] = Lerp2(d[k], src, a256);
}
}  // namespace

SoftwareRasterizer::SoftwareRasterizer(std::uint8_t* pixels, int width, int height, int pitch)
    : _pixels(pixels), _width(width), _height(height), _pitch(pitch), _clip{0, 0, width, height} {}

void SoftwareRasterizer::Clear(Color c) { FillRect(0, 0, _width, _height, c); }

void SoftwareRasterizer::FillRect(int x, int y, int w, int h, Color c) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    if (x1 <= x0 || y1 <= y0) return;
    const std::uint8_t px[4] = {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)};
    std::uint32_t value;
    std::memcpy(&value, px, 4);
    for (int row = y0; row < y1; ++row) {
        auto* p = reinterpret_cast<std::uint32_t*>(_pixels + std::size_t(row) * _pitch) + x0;
        std::fill(p, p + (x1 - x0), value);
    }
}

void SoftwareRasterizer::SetClip(const ClipRect* clip) {
    if (!clip) {
        _clip = {0, 0, _width, _height};
        return;
    }
    _clip = {std::clamp(clip->x0, 0, _width), std::clamp(clip->y0, 0, _height), std::clamp(clip->x1, 0, _width),
             std::clamp(clip->y1, 0, _height)};
}

const std::uint32_t* SoftwareRasterizer::VisibleBits(const Sprite& sprite) {
    const int w = sprite.Width(), h = sprite.Height();
    constexpr long long kLarge = 128 * 128;
    if ((long long)w * h < kLarge) return nullptr;
    auto found = _visible.find(sprite.Id());
    if (found == _visible.end() || found->second.version != sprite.Version()) {
        if (_visible.size() > 256) _visible.clear();  // pictures come and go; the bits are cheap to make again
        Visible made{sprite.Version(), {}};
        const auto& px = sprite.Pixels();
        if (px.size() >= std::size_t(w) * std::size_t(h) * 4) {
            std::vector<std::uint32_t> bits((std::size_t(w) * std::size_t(h) + 31) / 32, 0);
            std::size_t shown = 0;
            for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i)
                if (px[i * 4 + 3]) {
                    bits[i >> 5] |= 1u << (i & 31);
                    ++shown;
                }
            // Mostly visible: the extra look-up would only cost.
            if (shown * 2 < std::size_t(w) * std::size_t(h)) made.bits = std::move(bits);
        }
        found = _visible.insert_or_assign(sprite.Id(), std::move(made)).first;
    }
    return found->second.bits.empty() ? nullptr : found->second.bits.data();
}

void SoftwareRasterizer::DrawConvex(const Sprite* sprite, const Vertex* v, int count, Color tint) {
    if (count < 3 || count > 16) return;
    // Far-off or broken coordinates (a node flung off screen, a NaN from a zero scale) draw nothing
    // rather than overflowing the integer walk below.
    for (int i = 0; i < count; ++i)
        if (!(std::fabs(v[i].position.x) < 1e6f) || !(std::fabs(v[i].position.y) < 1e6f)) return;
    const std::uint32_t tr = Color::ToByte(tint.r), tg = Color::ToByte(tint.g), tb = Color::ToByte(tint.b),
                        ta = Color::ToByte(tint.a);
    if (ta == 0) return;

    // uv as an affine function of the position, from the first three non-collinear vertices.
    int i1 = 1, i2 = 2;
    float det = 0;
    for (i2 = 2; i2 < count; ++i2) {
        det = (v[i1].position.x - v[0].position.x) * (v[i2].position.y - v[0].position.y) -
              (v[i2].position.x - v[0].position.x) * (v[i1].position.y - v[0].position.y);
        if (std::fabs(det) > 1e-6f) break;
    }
    if (i2 >= count) return;  // degenerate
    const float ex1 = v[i1].position.x - v[0].position.x, ey1 = v[i1].position.y - v[0].position.y;
    const float ex2 = v[i2].position.x - v[0].position.x, ey2 = v[i2].position.y - v[0].position.y;
    const int texW = sprite ? sprite->Width() : 1, texH = sprite ? sprite->Height() : 1;
    if (texW <= 0 || texH <= 0) return;
    // Texel coordinates rather than 0..1, so the inner loop only adds.
    auto gradient = [&](float a0, float a1, float a2, float scale, float& ddx, float& ddy) {
        const float d1 = (a1 - a0) * scale, d2 = (a2 - a0) * scale;
        ddx = (d1 * ey2 - d2 * ey1) / det;
        ddy = (d2 * ex1 - d1 * ex2) / det;
    };
    float dudx, dudy, dvdx, dvdy;
    gradient(v[0].uv.x, v[i1].uv.x, v[i2].uv.x, float(texW), dudx, dudy);
    gradient(v[0].uv.y, v[i1].uv.y, v[i2].uv.y, float(texH), dvdx, dvdy);
    const float u0 = v[0].uv.x * texW - dudx * v[0].position.x - dudy * v[0].position.y;
    const float v0 = v[0].uv.y * texH - dvdx * v[0].position.x - dvdy * v[0].position.y;

    float minY = v[0].position.y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    const int yStart = std::max(_clip.y0, int(std::ceil(minY - 0.5f)));
    const int yEnd = std::min(_clip.y1, int(std::ceil(maxY - 0.5f)));

    const std::uint8_t* tex = sprite ? sprite->Pixels().data() : nullptr;
    const std::uint32_t* visible = sprite && _skipEmpty && std::fabs(dvdx) > 1e-6f ? VisibleBits(*sprite) : nullptr;
    const bool whiteTex = !sprite;
    const bool tinted = tr != 255 || tg != 255 || tb != 255;

    for (int y = yStart; y < yEnd; ++y) {
        const float cy = y + 0.5f;
        float xl = 1e30f, xr = -1e30f;
        for (int i = 0; i < count; ++i) {
            const Vec2 a = v[i].position, b = v[(i + 1) % count].position;
            if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy)) {
                const float x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
                xl = std::min(xl, x);
                xr = std::max(xr, x);
            }
        }
        if (xr <= xl) continue;
        const int xs0 = int(std::ceil(xl - 0.5f)), xe0 = int(std::ceil(xr - 0.5f));
        const int xs = std::max(_clip.x0, xs0);
        const int xe = std::min(_clip.x1, xe0);
        if (xe <= xs) continue;
        std::uint32_t* d = reinterpret_cast<std::uint32_t*>(_pixels + std::size_t(y) * _pitch) + xs;
        const int n = xe - xs;
        if (whiteTex) {
            BlendSpanSolid(d, n, tr, tg, tb, ta);
            continue;
        }

        // 16.16 fixed-point texel walk, started at the polygon's own edge rather than the clip's, so
        // a pixel reads the same texel however its span is clipped (parts of a frame are redrawn).
        // A walk that stays on the picture never comes near the limits; one that leaves it (a
        // degenerate, hugely minified quad) is capped so the arithmetic cannot overflow.
        const float cx = xs0 + 0.5f;
        auto fixed = [](float f, float limit) { return std::int32_t(std::clamp(f, -limit, limit) * 65536.f); };
        const float stepLimit = 8192.f / float(std::max(xe0 - xs0, 1));
        const std::int32_t du = fixed(dudx, stepLimit), dv = fixed(dvdx, stepLimit);
        constexpr std::int64_t kWalkLimit = std::int64_t(8192) << 16;
        auto walk = [&](float start, std::int32_t step) {
            const std::int64_t f = std::int64_t(fixed(start, 8192)) + std::int64_t(xs - xs0) * step;
            return std::int32_t(std::clamp(f, -kWalkLimit, kWalkLimit));
        };
        const std::int32_t uf = walk(u0 + dudx * cx + dudy * cy, du), vf = walk(v0 + dvdx * cx + dvdy * cy, dv);
        // Clamping only when the span reaches past the picture's edge (the walk is linear, so
        // checking both ends is enough).
        auto within = [n](std::int32_t f, std::int32_t step, int size) {
            const std::int64_t last = std::int64_t(f) + std::int64_t(n - 1) * step;
            return (f >> 16) >= 0 && (f >> 16) < size && last >= 0 && (last >> 16) < size;
        };
        const bool inside = within(uf, du, texW) && within(vf, dv, texH);
        const auto* texels = reinterpret_cast<const std::uint32_t*>(tex);
        if (tinted) BlendSpan<true>(d, n, texels, texW, texH, uf, vf, du, dv, inside, tr, tg, tb, ta, visible);
        else BlendSpan<false>(d, n, texels, texW, texH, uf, vf, du, dv, inside, tr, tg, tb, ta, visible);
    }
}

}  // namespace zob::engine
