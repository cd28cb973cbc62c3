// Text of any bytes, with or without markup, lays out (and finds its best-fit size) under any settings
// a template or a view can give (sizes, rects, wrapping, alignment, line spacing, scale, including
// nonsense values) without undefined behaviour, and what comes out stays within the picture limit.

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"
#include "engine/resources/FontLibrary.h"

using namespace zob::engine;

namespace {

// A length from one control byte: mostly ordinary values, a few hostile ones.
float Length(std::uint8_t b) {
    switch (b) {
        case 255: return std::numeric_limits<float>::quiet_NaN();
        case 254: return std::numeric_limits<float>::infinity();
        case 253: return 3e38f;
        case 252: return -1e9f;
        case 251: return -40;
        default: return static_cast<float>(b) * 4;
    }
}

float Scale(std::uint8_t b) {
    switch (b) {
        case 255: return std::numeric_limits<float>::quiet_NaN();
        case 254: return 1e30f;
        case 253: return -2;
        case 252: return 0;
        default: return 0.25f + static_cast<float>(b) / 32;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FontLibrary* fonts = new FontLibrary();
    static std::shared_ptr<const Font> font = std::make_shared<Font>("fuzz", fonts->DefaultFaces());

    zob::fuzz::Input in(data, size);
    const std::uint8_t flags = in.Byte();
    TextSettings s;
    s.font = font;
    s.richText = flags & 1;
    s.horizontalOverflow = flags & 2 ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    s.verticalOverflow = flags & 4 ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    const bool rasterize = flags & 8;
    s.alignment = static_cast<TextAnchor>((flags >> 4) % 9);
    s.width = Length(in.Byte());
    s.height = Length(in.Byte());
    s.style.size = Length(in.Byte()) / 4;
    s.pixelsPerUnit = Scale(in.Byte());
    s.lineSpacing = Scale(in.Byte()) - 0.25f;
    const std::uint8_t bestFit = in.Byte();
    s.text = std::string(in.Rest().substr(0, 4096));  // a text longer than any view's costs time, not coverage

    (void)ParseRichText(s.text, s.style);
    if (bestFit & 1) (void)TextLayout::BestFitSize(*fonts, s, Length(bestFit >> 1) / 4);
    const TextImage image = TextLayout::Render(*fonts, s, rasterize);
    if (image.sprite && (image.sprite->Width() > 4096 || image.sprite->Height() > 4096)) std::abort();
    if (image.lineCount < 0) std::abort();
    return 0;
}
