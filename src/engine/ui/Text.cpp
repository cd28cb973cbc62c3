/*
 * Shows a string as one textured quad whose picture is rasterised by TextLayout. Setters only mark
 * the cached pictures and fitted size as stale; the work happens when Draw asks Layout for a
 * picture at the scale from DrawScale. Layout takes the font size from FittedSize and the
 * remaining inputs from Settings, then reuses or renders a picture. The measuring methods also go
 * through Settings, but read only figures from the result and leave the picture cache alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Painter.h"
#include "engine/resources/Resources.h"

namespace zob::engine {

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Invalidate();
}

void Text::SetFontName(std::string name) {
    // The same name still goes through while no font is held, which drops the cached pictures and
    // fitted size.
    if (name == _fontName && _font) return;
    _fontName = std::move(name);
    _font.reset();
    Invalidate();
}

void Text::SetFont(std::shared_ptr<const Font> font) {
    _font = std::move(font);
    // A null font leaves the name as it was, so Settings looks the font up again by that name.
    if (_font) _fontName = _font->Name();
    Invalidate();
}

// Forms the whole setter body, so the parameter must be called value and the return leaves the
// setter itself. Setting an equal value therefore keeps the cached pictures.
#define ZOB_TEXT_SETTER(Name, field) \
    if (field == value) return;      \
    field = value;                   \
    Invalidate();

void Text::SetFontSize(float value) { ZOB_TEXT_SETTER(FontSize, _fontSize) }
void Text::SetBold(bool value) { ZOB_TEXT_SETTER(Bold, _bold) }
void Text::SetAlignment(TextAnchor value) { ZOB_TEXT_SETTER(Alignment, _alignment) }
void Text::SetHorizontalOverflow(HorizontalWrapMode value) { ZOB_TEXT_SETTER(HorizontalOverflow, _horizontalOverflow) }
void Text::SetVerticalOverflow(VerticalWrapMode value) { ZOB_TEXT_SETTER(VerticalOverflow, _verticalOverflow) }
void Text::SetLineSpacing(float value) { ZOB_TEXT_SETTER(LineSpacing, _lineSpacing) }
void Text::SetRichText(bool value) { ZOB_TEXT_SETTER(RichText, _richText) }
void Text::SetBestFit(bool value) { ZOB_TEXT_SETTER(BestFit, _bestFit) }
void Text::SetMinFontSize(float value) { ZOB_TEXT_SETTER(MinFontSize, _minFontSize) }
#undef ZOB_TEXT_SETTER

// Measured at the scale it is drawn: glyphs at a few pixels take relatively more room than at
// many, so a text that fits at one scale can wrap at another.
float Text::FittedSize(Resources& resources, float pixelsPerUnit) {
    if (!_bestFit) return _fontSize;
    const Vec2 size = Transform().Size();
    // Only the rectangle and the scale are compared here, because Invalidate zeroes _fittedSize
    // when a text or font setting changes.
    if (_fittedSize > 0 && size == _fittedFor && pixelsPerUnit == _fittedPixelsPerUnit) return _fittedSize;
    TextSettings s = Settings(resources, pixelsPerUnit);
    s.style.size = _fontSize;
    _fittedSize = TextLayout::BestFitSize(resources.Fonts(), s, _minFontSize);
    _fittedFor = size;
    _fittedPixelsPerUnit = pixelsPerUnit;
    return _fittedSize;
}

float Text::ShownFontSize(float pixelsPerUnit) { return FittedSize(Resources::Of(GetEngine()), pixelsPerUnit); }

bool Text::Fits(float pixelsPerUnit) {
    auto& resources = Resources::Of(GetEngine());
    auto s = Settings(resources, pixelsPerUnit);
    s.style.size = FittedSize(resources, pixelsPerUnit);
    return TextLayout::Render(resources.Fonts(), s, false).fits;
}

TextSettings Text::Settings(Resources& resources, float pixelsPerUnit) {
    // The font is looked up on first use and kept until SetFontName or SetFont replaces it.
    if (!_font) _font = resources.GetFont(_fontName);
    TextSettings s;
    s.text = _text;
    s.richText = _richText;
    s.font = _font;
    s.style.color = GetColor().WithAlpha(1);
    // This is the authored size; Layout and Fits overwrite it with the fitted one.
    s.style.size = _fontSize;
    s.style.bold = _bold;
    s.alignment = _alignment;
    s.horizontalOverflow = _horizontalOverflow;
    s.verticalOverflow = _verticalOverflow;
    s.lineSpacing = _lineSpacing;
    const Vec2 size = Transform().Size();
    s.width = size.x;
    s.height = size.y;
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

const TextImage& Text::Layout(Resources& resources, float pixelsPerUnit, float fitPixelsPerUnit) {
    const Vec2 size = Transform().Size();
    // Alpha is applied when drawing, so fades do not rebuild the picture.
    const Color rgb = GetColor().WithAlpha(1);
    // Size and colour are compared here because they change without passing through Invalidate.
    if (_dirty || !(size == _builtSize) || !(rgb == _builtColor)) {
        _built.clear();
        _builtSize = size;
        _builtColor = rgb;
        _dirty = false;
    }
    const float shown = FittedSize(resources, fitPixelsPerUnit > 0 ? fitPixelsPerUnit : pixelsPerUnit);
    // Scales that round to one pixel size share a picture: size 32 gives 13 at both 0.41 and 0.42.
    const int pixelSize = std::max(1, int(std::lround(shown * pixelsPerUnit)));
    for (std::size_t i = 0; i < _built.size(); ++i)
        if (_built[i].pixelSize == pixelSize) {
            // Moves the hit to the front and keeps the order of the others: 20, 16, 13 with a hit
            // on 13 becomes 13, 20, 16.
            std::rotate(_built.begin(), _built.begin() + std::ptrdiff_t(i), _built.begin() + std::ptrdiff_t(i) + 1);
            return _built.front().image;
        }
    // The last entry is the least recently used. The returned reference holds only until a later
    // Layout call reorders or rebuilds the cache.
    if (_built.size() == kCachedSizes) _built.pop_back();
    TextSettings settings = Settings(resources, pixelsPerUnit);
    settings.style.size = shown;
    _built.insert(_built.begin(), {pixelSize, pixelsPerUnit, TextLayout::Render(resources.Fonts(), settings)});
    ++_rebuilds;
    return _built.front().image;
}

float Text::DrawScale(float outputScale) const {
    const Vec3 world = Transform().LossyScale();
    float scale = outputScale * std::max(std::fabs(world.x), std::fabs(world.y));
    // Written as a negation so that NaN is caught along with zero.
    if (!(scale > 0)) scale = outputScale;
    // A picture stays within 4096 pixels a side; a huge zoom draws it stretched instead.
    constexpr float kMaxPixels = 4096;
    const Vec2 size = Transform().Size();
    const float longest = std::max({size.x, size.y, _fontSize});
    // With a longest side of 800 the limit is 5.12, so a scale of 8 is cut to that.
    if (longest > 0) scale = std::min(scale, kMaxPixels / longest);
    return std::max(scale, 0.01f);
}

float Text::PreferredWidth() {
    auto& resources = Resources::Of(GetEngine());
    auto s = Settings(resources, 1);
    // Without wrapping the width does not depend on the current rectangle. Best fit is not applied
    // either.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return TextLayout::Render(resources.Fonts(), s, false).preferredWidth;
}

float Text::PreferredHeight() {
    auto& resources = Resources::Of(GetEngine());
    return TextLayout::Render(resources.Fonts(), Settings(resources, 1), false).preferredHeight;
}

void Text::Draw(DrawContext& ctx) {
    const TextImage& image = Layout(ctx.resources, DrawScale(ctx.painter.Scale()), ctx.painter.Scale());
    if (!image.sprite) return;
    Color color = TransitionTint();
    // The picture already holds the text's colour, so only its alpha is multiplied in here,
    // together with the inherited one.
    color.a *= GetColor().a * ctx.alpha;
    if (color.a <= 0) return;
    const Rect r = Transform().Rect();
    const float x0 = r.x + image.left, x1 = x0 + image.width;
    // The rectangle's y grows upwards while image.top counts down from its upper edge: with YMax
    // 100, top 10 and height 30 the quad spans 60 to 90.
    const float y1 = r.YMax() - image.top, y0 = y1 - image.height;
    const Mat3 m = Transform().LocalToWorldMatrix();
    const Painter::Vertex quad[4] = {
        {m.TransformPoint({x0, y0}), {0, 1}, color},
        {m.TransformPoint({x0, y1}), {0, 0}, color},
        {m.TransformPoint({x1, y1}), {1, 0}, color},
        {m.TransformPoint({x1, y0}), {1, 1}, color},
    };
    ctx.painter.DrawConvex(image.sprite.get(), quad, 4);
}

}  // namespace zob::engine
