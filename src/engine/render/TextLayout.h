#pragma once

#include <memory>
#include <string>

#include "engine/render/RichText.h"
#include "engine/resources/Font.h"
#include "engine/resources/Sprite.h"

namespace zob::engine {

class FontLibrary;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    std::string text;
    bool richText = true;
    std::shared_ptr<const Font> font;  // null: nothing is drawn
    TextStyle style;  // base colour, size (canvas units), bold, italic
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    float width = 0;  // the rect, canvas units
    float height = 0;
    float pixelsPerUnit = 1;  // output pixels per canvas unit, so glyphs are drawn crisp
};

// A laid-out text as one picture, and where it goes inside the rect.
struct TextImage {
    std::shared_ptr<Sprite> sprite;  // null when nothing is visible
    // Canvas units from the rect's top-left corner, y growing downwards.
    float left = 0, top = 0, width = 0, height = 0;
    float preferredWidth = 0;  // widest line with no wrapping
    float preferredHeight = 0;  // height of all lines as wrapped
    int lineCount = 0;
    // The whole text fits the rect: no line dropped or past its edges, no word broken inside.
    bool fits = true;
};

struct TextLayout {
    // Lays out and draws the text. Layout and measuring only when rasterize is false.
    static TextImage Render(FontLibrary& fonts, const TextSettings& settings, bool rasterize = true);
    // The largest size from settings.style.size down to minSize (whole units) at which the text
    // fits its rect; minSize when none does.
    static float BestFitSize(FontLibrary& fonts, const TextSettings& settings, float minSize);
};

}  // namespace zob::engine
