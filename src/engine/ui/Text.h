#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/resources/Font.h"
#include "engine/ui/Graphic.h"

namespace zob::engine {

// A text in the node's rectangle: font, size, colour, 9-way alignment, wrapping and the markup
// subset (<color>, <size>, <b>, <i>). The picture is rasterised at the scale it is drawn (output
// scale times the node's world scale), so a label on a card scaled to 0.42 is as sharp as at 1.0.
// Pictures are cached per pixel size (a few of them, for texts that go back and forth) and made
// again only when the text, a setting, the rectangle's size or the colour changes.
// With best fit on, a text that does not fit its rectangle at its size is drawn at the largest
// smaller size down to the minimum at which it does (a word is never split to make it fit).
class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string text) : _text(std::move(text)) {}

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);

    // By name (see Resources::GetFont); the name is kept as authored.
    const std::string& FontName() const { return _fontName; }
    void SetFontName(std::string name);
    const std::shared_ptr<const Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<const Font> font);

    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    bool Bold() const { return _bold; }
    void SetBold(bool bold);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode HorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode VerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    bool RichText() const { return _richText; }
    void SetRichText(bool rich);
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool bestFit);
    float MinFontSize() const { return _minFontSize; }
    void SetMinFontSize(float size);
    // The size the text is drawn at (pixels per canvas unit as drawn): the font size, or less
    // where best fit shrinks it.
    float ShownFontSize(float pixelsPerUnit = 1);
    // Whether the text as drawn at that scale fits its rectangle: every line within it, no line
    // dropped, no word split.
    bool Fits(float pixelsPerUnit = 1);

    // Measured without wrapping / with wrapping to the current width (canvas units).
    float PreferredWidth();
    float PreferredHeight();

    void Draw(DrawContext& context) override;

    // The cached layout, up to date for the given pixels per canvas unit; also used by tests.
    // Best fit measures at fitPixelsPerUnit (0: the same), the output's scale without the node's own,
    // so a label growing in a tween keeps the size it ends at.
    const TextImage& Layout(Resources& resources, float pixelsPerUnit, float fitPixelsPerUnit = 0);
    // How many times the text was laid out and drawn into a picture (the cache's misses).
    int RebuildCount() const { return _rebuilds; }

private:
    void Invalidate() {
        _dirty = true;
        _fittedSize = 0;
    }
    TextSettings Settings(Resources& resources, float pixelsPerUnit);
    float FittedSize(Resources& resources, float pixelsPerUnit);

    std::string _text;
    std::string _fontName;
    std::shared_ptr<const Font> _font;
    float _fontSize = 32;
    bool _bold = false;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    float _lineSpacing = 1;
    bool _richText = true;
    bool _bestFit = false;
    float _minFontSize = 10;
    float _fittedSize = 0;  // 0: to be measured again
    Vec2 _fittedFor;
    float _fittedPixelsPerUnit = 0;

    // Pixels per canvas unit the text is drawn at, kept within what a picture can hold.
    float DrawScale(float outputScale) const;

    bool _dirty = true;
    Color _builtColor;
    Vec2 _builtSize;
    struct Built {
        int pixelSize;  // font size in pixels: pictures of one pixel size look the same
        float scale;
        TextImage image;
    };
    static constexpr std::size_t kCachedSizes = 3;
    std::vector<Built> _built;  // most recent first
    int _rebuilds = 0;
};

}  // namespace zob::engine
