#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/resources/FontLibrary.h"

namespace zob::engine {

namespace {
constexpr int kMaxPictureSide = 4096;
constexpr int kMaxPixelSize = 512;
// Settings come from templates and views, so any float may arrive (NaN, infinite, 1e38). They are
// bounded first, so that every pixel position below stays far inside int range.
constexpr float kMaxPixelsPerUnit = 64;
constexpr float kMaxRectUnits = 1e6f;
constexpr float kMaxLineSpacing = 100;
constexpr float kMaxFontUnits = 10000;

float Bounded(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
// A pixel position, for sums of glyph advances too (a text of millions of glyphs is far wider than int).
int PixelFloor(float v) { return int(std::floor(Bounded(v, -1e9f, 1e9f, 0))); }
int PixelCeil(float v) { return int(std::ceil(Bounded(v, -1e9f, 1e9f, 0))); }
int PixelRound(float v) { return int(std::lround(Bounded(v, -1e9f, 1e9f, 0))); }

struct Glyph {
    char32_t cp;
    std::uint32_t byteStart, byteLen;  // in the run's text
    std::uint32_t run;
    TTF_Font* font;
    float advance;
    float ascent, descent, lineSkip;
};

// The ascent is the largest on the line, so runs of different sizes share one baseline. The height
// starts as the largest line skip and is scaled by lineSpacing later.
struct Line {
    std::size_t begin, end;  // glyph range, trailing blanks excluded
    float width = 0;
    float ascent = 0, height = 0;
};

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) -> unsigned {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) & 0x3f : 0;
    };
    char32_t cp;
    std::size_t len = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 6) {
        cp = ((c & 0x1f) << 6) | cont(1);
        len = 2;
    } else if ((c >> 4) == 14) {
        cp = ((c & 0x0f) << 12) | (cont(1) << 6) | cont(2);
        len = 3;
    } else if ((c >> 3) == 30) {
        cp = ((c & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
        len = 4;
    } else cp = 0xfffd;
    i += std::min(len, s.size() - i);
    return cp;
}

bool IsCjk(char32_t cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xff00 && cp <= 0xffef) ||
           (cp >= 0x3000 && cp <= 0x303f) || (cp >= 0x20000 && cp <= 0x2fa1f);
}

bool IsBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Straight-alpha "over" of a rendered run onto the text picture.
void Composite(std::vector<std::uint8_t>& dst, int dw, int dh, SDL_Surface* src, int ox, int oy, float alpha) {
    SDL_LockSurface(src);
    for (int y = 0; y < src->h; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= dh) continue;
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) + y * src->pitch);
        for (int x = 0; x < src->w; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= dw) continue;
            const std::uint32_t p = row[x];  // ARGB8888
            const float sa = float(p >> 24) / 255.f * alpha;
            if (sa <= 0) continue;
            std::uint8_t* d = dst.data() + (static_cast<std::size_t>(dy) * dw + dx) * 4;
            const float da = d[3] / 255.f;
            const float oa = sa + da * (1 - sa);
            const float sr = float((p >> 16) & 0xff), sg = float((p >> 8) & 0xff), sb = float(p & 0xff);
            auto mix = [&](float s, std::uint8_t dc) {
                return static_cast<std::uint8_t>(std::lround((s * sa + dc * da * (1 - sa)) / oa));
            };
            d[0] = mix(sr, d[0]);
            d[1] = mix(sg, d[1]);
            d[2] = mix(sb, d[2]);
            d[3] = Byte(oa);
        }
    }
    SDL_UnlockSurface(src);
}
// Width of glyphs [b, e) as the font draws them: shaping and rounding make the sum of single
// advances drift from what a run renders to.
float MeasureRange(const std::vector<TextRun>& runs, const std::vector<Glyph>& glyphs, std::size_t b, std::size_t e) {
    float width = 0;
    std::string text;
    std::size_t k = b;
    while (k < e) {
        const Glyph& first = glyphs[k];
        text.clear();
        std::size_t j = k;
        while (j < e && glyphs[j].font == first.font && glyphs[j].run == first.run) {
            if (glyphs[j].cp == '\t') text.push_back(' ');
            else text.append(runs[glyphs[j].run].text, glyphs[j].byteStart, glyphs[j].byteLen);
            ++j;
        }
        int w = 0, h = 0;
        if (TTF_SizeUTF8(first.font, text.c_str(), &w, &h) == 0) width += float(w);
        else
            for (std::size_t g = k; g < j; ++g) width += glyphs[g].advance;
        k = j;
    }
    return width;
}
}  // namespace

float TextLayout::BestFitSize(FontLibrary& fonts, const TextSettings& settings, float minSize) {
    const float top = Bounded(settings.style.size, 0, kMaxFontUnits, 0);
    minSize = std::min(Bounded(minSize, 0, kMaxFontUnits, 0), top);
    auto fitsAt = [&](float size) {
        TextSettings s = settings;
        s.style.size = size;
        return Render(fonts, s, false).fits;
    };
    if (fitsAt(top)) return top;
    // Sizes that fit form a run from the smallest up: look for its top in whole units.
    int lo = int(std::ceil(minSize)), hi = int(std::floor(top));
    if (hi >= top) --hi;
    if (lo > hi || !fitsAt(float(lo))) return minSize;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fitsAt(float(mid))) lo = mid;
        else hi = mid - 1;
    }
    return float(lo);
}

TextImage TextLayout::Render(FontLibrary& fonts, const TextSettings& s, bool rasterize) {
    TextImage out;
    if (!s.font || s.font->Faces().empty() || s.text.empty()) return out;
    const float ppu = s.pixelsPerUnit > 0 ? Bounded(s.pixelsPerUnit, 1e-3f, kMaxPixelsPerUnit, 1) : 1;
    const float rectWidth = Bounded(s.width, -kMaxRectUnits, kMaxRectUnits, 0);
    const float rectHeight = Bounded(s.height, -kMaxRectUnits, kMaxRectUnits, 0);
    const float lineSpacing = Bounded(s.lineSpacing, -kMaxLineSpacing, kMaxLineSpacing, 1);

    std::vector<TextRun> runs = s.richText ? ParseRichText(s.text, s.style) : std::vector<TextRun>{{s.text, s.style}};
    const auto& faces = s.font->Faces();

    // Glyphs with their fonts and advances, in pixels.
    std::vector<Glyph> glyphs;
    glyphs.reserve(s.text.size());
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
        const auto& run = runs[r];
        const int px = int(std::lround(Bounded(run.style.size * ppu, 1, kMaxPixelSize, 1)));
        std::size_t i = 0;
        while (i < run.text.size()) {
            const std::size_t start = i;
            char32_t cp = DecodeUtf8(run.text, i);
            if (cp == '\r') continue;
            Glyph g{cp, std::uint32_t(start), std::uint32_t(i - start), r, nullptr, 0, 0, 0, 0};
            const std::size_t face = fonts.FaceFor(faces, cp == '\n' ? U' ' : cp, px);
            g.font = fonts.Open(faces[face], px, run.style.bold, run.style.italic);
            if (!g.font) continue;
            TTF_SetFontKerning(g.font, 0);
            g.ascent = float(TTF_FontAscent(g.font));
            g.descent = float(-TTF_FontDescent(g.font));
            g.lineSkip = float(TTF_FontLineSkip(g.font));
            if (cp != '\n') {
                int minx, maxx, miny, maxy, adv = 0;
                const char32_t shown = cp == '\t' ? U' ' : cp;
                if (TTF_GlyphMetrics32(g.font, shown, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = float(adv);
            }
            glyphs.push_back(g);
        }
    }
    if (glyphs.empty()) return out;

    const float maxWidth = rectWidth * ppu;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && maxWidth > 0;

    // Break into lines: at newlines, and when wrapping at the last blank or around a Chinese glyph.
    std::vector<Line> lines;
    float widest = 0;
    auto finish = [&](std::size_t b, std::size_t e) {
        Line line{b, e};
        std::size_t visibleEnd = e;
        while (visibleEnd > b && IsBlank(glyphs[visibleEnd - 1].cp)) --visibleEnd;
        line.end = visibleEnd;
        line.width = MeasureRange(runs, glyphs, b, visibleEnd);
        // An empty line still takes the height of the font at that point.
        const std::size_t probeEnd = std::max(e, std::min(b + 1, glyphs.size()));
        for (std::size_t k = b; k < probeEnd; ++k) {
            line.ascent = std::max(line.ascent, glyphs[k].ascent);
            line.height = std::max(line.height, glyphs[k].lineSkip);
        }
        widest = std::max(widest, line.width);
        lines.push_back(line);
    };
    std::size_t lineStart = 0, lastBreak = 0;
    float width = 0;
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const Glyph& g = glyphs[k];
        if (g.cp == '\n') {
            finish(lineStart, k);
            lineStart = lastBreak = k + 1;
            width = 0;
            continue;
        }
        if (wrap && width + g.advance > maxWidth && k > lineStart && !IsBlank(g.cp)) {
            std::size_t cut = lastBreak > lineStart ? lastBreak : k;
            if (IsCjk(g.cp)) cut = k;
            // A cut with no blank or Chinese glyph on either side splits a word.
            if (cut == k && !IsCjk(g.cp) && !IsCjk(glyphs[k - 1].cp) && lastBreak != k) out.fits = false;
            finish(lineStart, cut);
            lineStart = cut;
            while (lineStart < glyphs.size() && IsBlank(glyphs[lineStart].cp)) ++lineStart;
            lastBreak = lineStart;
            width = 0;
            for (std::size_t j = lineStart; j < k; ++j) width += glyphs[j].advance;
        }
        width += g.advance;
        if (IsBlank(g.cp)) lastBreak = k + 1;
        else if (IsCjk(g.cp)) lastBreak = k + 1;
        if (k + 1 < glyphs.size() && IsCjk(glyphs[k + 1].cp)) lastBreak = k + 1;
    }
    if (lineStart < glyphs.size() || glyphs.back().cp == '\n') finish(lineStart, glyphs.size());

    // Measure the untruncated block.
    float total = 0;
    for (auto& line : lines) {
        line.height *= lineSpacing;
        total += line.height;
    }
    float unwrapped = 0;
    {
        float w = 0;
        for (const auto& g : glyphs) {
            if (g.cp == '\n') {
                unwrapped = std::max(unwrapped, w);
                w = 0;
                continue;
            }
            w += g.advance;
        }
        unwrapped = std::max(unwrapped, w);
    }
    out.preferredWidth = unwrapped / ppu;
    out.preferredHeight = total / ppu;

    // A line is wrapped by the sum of its advances but measured as the font draws it, which can
    // come out a pixel wider: a little slack for that and for rounding. Height counts only where
    // lines below the rect would be dropped.
    const float maxHeight = rectHeight * ppu;
    if (maxWidth > 0 && widest > maxWidth * 1.01f + 0.5f) out.fits = false;
    if (s.verticalOverflow == VerticalWrapMode::Truncate && maxHeight > 0 && total > maxHeight + 0.5f) out.fits = false;

    // Lines that do not fit are dropped (the first one is always kept).
    if (s.verticalOverflow == VerticalWrapMode::Truncate && maxHeight > 0) {
        float used = 0;
        std::size_t keep = 0;
        for (; keep < lines.size(); ++keep) {
            if (keep > 0 && used + lines[keep].height > maxHeight + 0.5f) break;
            used += lines[keep].height;
        }
        lines.resize(keep);
        total = used;
    }
    out.lineCount = int(lines.size());

    const int col = int(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    const float rectW = rectWidth * ppu, rectH = rectHeight * ppu;
    const float blockTop = row == 0 ? 0 : row == 1 ? (rectH - total) / 2 : rectH - total;

    // Bounds of the drawn block inside the rect, in pixels.
    float minX = 1e30f, maxX = -1e30f;
    std::vector<float> lineX(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float w = lines[l].width;
        lineX[l] = col == 0 ? 0 : col == 1 ? (rectW - w) / 2 : rectW - w;
        minX = std::min(minX, lineX[l]);
        maxX = std::max(maxX, lineX[l] + w);
    }
    if (lines.empty() || maxX <= minX) return out;
    // A little room for glyphs that reach past their advance (italics, bold).
    const float pad = 2;
    const int originX = PixelFloor(minX - pad);
    const int originY = PixelFloor(blockTop);
    // A runaway text (a huge string with no wrapping, an absurd size) is cut rather than allowed
    // to ask for a picture of gigabytes.
    const int pw = std::clamp(PixelCeil(maxX + pad) - originX, 1, kMaxPictureSide);
    const int ph = std::clamp(PixelCeil(blockTop + total) - originY, 1, kMaxPictureSide);
    out.left = float(originX) / ppu;
    out.top = float(originY) / ppu;
    out.width = float(pw) / ppu;
    out.height = float(ph) / ppu;
    if (!rasterize) return out;

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pw) * ph * 4, 0);
    bool anyInk = false;
    float y = blockTop;
    std::string segment;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float baseline = y + line.ascent;
        float x = lineX[l];
        std::size_t k = line.begin;
        while (k < line.end) {
            // A segment: same font and colour, drawn in one call.
            const Glyph& first = glyphs[k];
            const TextRun& run = runs[first.run];
            std::size_t e = k;
            segment.clear();
            while (e < line.end && glyphs[e].font == first.font && glyphs[e].run == first.run) {
                if (glyphs[e].cp == '\t') segment.push_back(' ');
                else segment.append(runs[glyphs[e].run].text, glyphs[e].byteStart, glyphs[e].byteLen);
                ++e;
            }
            const Color c = run.style.color;
            SDL_Color fg{Byte(c.r), Byte(c.g), Byte(c.b), 255};
            if (c.a > 0 && segment.find_first_not_of(" \t") != std::string::npos) {
                if (SDL_Surface* surf = TTF_RenderUTF8_Blended(first.font, segment.c_str(), fg)) {
                    Composite(pixels, pw, ph, surf, PixelRound(x) - originX,
                              PixelRound(baseline - first.ascent) - originY, c.a);
                    SDL_FreeSurface(surf);
                    anyInk = true;
                }
            }
            // The font's own measure of the segment, so that the next one starts where this one ended.
            x += MeasureRange(runs, glyphs, k, e);
            k = e;
        }
        y += line.height;
    }
    if (anyInk) out.sprite = std::make_shared<Sprite>(pw, ph, std::move(pixels), Vec2{0, 1}, "@text");
    return out;
}

}  // namespace zob::engine
