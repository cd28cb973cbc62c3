/*
 * Draws a sprite or a plain coloured rectangle as convex polygons handed to the painter. Draw
 * takes the rectangle from DrawRect, works out the final colour, then follows one path:
 * nine-slice, radial fan, linear part or a single full quad. Geometry stays in the node's local
 * space until a vertex is built, where the node's world matrix is applied. Each call computes its
 * shape afresh from the current fields, so the setters need no particular order.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/render/Painter.h"

namespace zob::engine {

// NaN is caught first because std::clamp would pass it through, and Draw later converts a value
// derived from the amount to int.
void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f); }

// Axis 0 is the width and axis 1 the height; without a sprite the rectangle keeps its size.
void Image::SetNativeSize() {
    if (!_sprite) return;
    auto& t = Transform();
    t.SetSizeWithCurrentAnchors(0, float(_sprite->Width()));
    t.SetSizeWithCurrentAnchors(1, float(_sprite->Height()));
}

Rect Image::DrawRect() const {
    Rect r = Transform().Rect();
    // These checks also keep zero out of the divisions below.
    if (!_preserveAspect || !_sprite || _sprite->Width() <= 0 || _sprite->Height() <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    const float spriteAspect = float(_sprite->Width()) / float(_sprite->Height());
    const float rectAspect = r.width / r.height;
    // The sprite is relatively wider than the rectangle, so the width stays and the height
    // shrinks. A 200x100 sprite in a 100x100 rectangle gets h = 50, and the spare 50 is split by
    // the pivot: with pivot y 0.5 the picture moves up by 25.
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * Transform().Pivot().y;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * Transform().Pivot().x;
        r.width = w;
    }
    return r;
}

namespace {
// Point on the rectangle's border in direction `angle` (radians, 0 = +x, counter-clockwise) from its centre.
Vec2 BorderPoint(const Rect& r, float angle) {
    const Vec2 c = r.Center();
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float hx = r.width / 2, hy = r.height / 2;
    // Distance along the ray to the left or right side, and below to the top or bottom; the nearer
    // one is where the ray leaves the rectangle. A nearly parallel ray gets a huge distance so the
    // other side wins: for 200x100 at angle 0, tx = 100 and ty = 1e30, giving the middle of the
    // right side.
    const float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}
}  // namespace

void Image::Draw(DrawContext& ctx) {
    const Rect r = DrawRect();
    // The vertex lambda below divides by both sizes, so an empty rectangle must leave here.
    if (r.width <= 0 || r.height <= 0) return;
    Color color = EffectiveColor();
    color.a *= ctx.alpha;
    if (color.a <= 0) return;
    const Mat3 m = Transform().LocalToWorldMatrix();
    const Sprite* sprite = _sprite.get();
    // The uv is measured against the whole of r, so a partly filled image uncovers its picture
    // instead of squeezing it into the filled part.
    auto vertex = [&](Vec2 local) {
        // uv from the position inside the rectangle; v runs from the top of the picture.
        const Vec2 uv{(local.x - r.x) / r.width, 1 - (local.y - r.y) / r.height};
        return Painter::Vertex{m.TransformPoint(local), uv, color};
    };

    // DrawSliced dereferences the sprite and relies on this check. A sliced image without a sprite
    // or border falls through to the plain quad.
    if (_type == ImageType::Sliced && sprite && !sprite->Border().IsZero()) {
        DrawSliced(ctx, r, color);
        return;
    }
    if (_type == ImageType::Filled && _fillAmount < 1) {
        if (_fillAmount <= 0) return;
        if (_fillMethod == FillMethod::Radial360) {
            // A fan from the centre, sweeping from the origin side by fillAmount of a turn. Its
            // pieces end at fixed angles (every sixteenth of a turn from the origin), so as the
            // fill runs down only the last piece changes and a frame redraws just that wedge.
            static constexpr float kOriginAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};
            static constexpr float kPiece = kPi / 8;
            // SetFillOrigin stores any int, so the index is clamped before the table lookup.
            const float start = kOriginAngle[std::clamp(_fillOrigin, 0, 3)];
            const float dir = _fillClockwise ? -1.f : 1.f;
            const float total = 2 * kPi * _fillAmount;
            // A fill of 0.3 is 4.8 pieces, so 5 steps. The small subtraction keeps rounding from
            // adding an empty extra piece when the fill ends on a boundary, as 0.25 does at 4.
            const int steps = std::max(1, int(std::ceil(total / kPiece - 1e-4f)));
            const Vec2 centre = r.Center();
            Vec2 prev = BorderPoint(r, start);
            for (int i = 1; i <= steps; ++i) {
                const float a = start + dir * (i == steps ? total : kPiece * float(i));
                const Vec2 next = BorderPoint(r, a);
                const float a0 = start + dir * kPiece * float(i - 1);
                // Centre, prev, next and at most four corners make seven vertices, so eight are
                // enough.
                Painter::Vertex poly[8];
                int n = 0;
                poly[n++] = vertex(centre);
                poly[n++] = vertex(prev);
                // Corners passed during this step keep the edge on the border, in sweep order.
                const Vec2 corners[4] = {{r.XMax(), r.YMax()}, {r.x, r.YMax()}, {r.x, r.y}, {r.XMax(), r.y}};
                std::pair<float, Vec2> passed[4];
                int np = 0;
                const float lo = std::min(a0, a), hi = std::max(a0, a);
                for (const Vec2& c : corners) {
                    // atan2 gives -pi..pi while the sweep can run past that range, so the angle is
                    // shifted by whole turns towards lo..hi. A corner outside this piece still
                    // fails the test below.
                    float ca = std::atan2(c.y - centre.y, c.x - centre.x);
                    while (ca < lo) ca += 2 * kPi;
                    while (ca > hi) ca -= 2 * kPi;
                    // Strict bounds, because a corner exactly at either end is already there as
                    // prev or next.
                    if (ca > lo && ca < hi) passed[np++] = {ca, c};
                }
                // Insertion sort by angle, descending for a clockwise sweep, so that the outline
                // does not cross itself.
                for (int a1 = 1; a1 < np; ++a1)
                    for (int b1 = a1; b1 > 0; --b1) {
                        const bool before = _fillClockwise ? passed[b1].first > passed[b1 - 1].first
                                                           : passed[b1].first < passed[b1 - 1].first;
                        if (!before) break;
                        std::swap(passed[b1], passed[b1 - 1]);
                    }
                for (int k = 0; k < np; ++k) poly[n++] = vertex(passed[k].second);
                poly[n++] = vertex(next);
                ctx.painter.DrawConvex(sprite, poly, n);
                prev = next;
            }
            return;
        }
        // Origin 1 keeps the far side fixed: width 200 filled to 0.25 gives a 50 wide part ending
        // at XMax. Other origins grow from the left or bottom.
        Rect part = r;
        if (_fillMethod == FillMethod::Horizontal) {
            part.width = r.width * _fillAmount;
            if (_fillOrigin == 1) part.x = r.XMax() - part.width;
        } else {
            part.height = r.height * _fillAmount;
            if (_fillOrigin == 1) part.y = r.YMax() - part.height;
        }
        const Painter::Vertex quad[4] = {vertex({part.x, part.y}), vertex({part.x, part.YMax()}),
                                         vertex({part.XMax(), part.YMax()}), vertex({part.XMax(), part.y})};
        ctx.painter.DrawConvex(sprite, quad, 4);
        return;
    }
    const Painter::Vertex quad[4] = {vertex({r.x, r.y}), vertex({r.x, r.YMax()}), vertex({r.XMax(), r.YMax()}),
                                     vertex({r.XMax(), r.y})};
    ctx.painter.DrawConvex(sprite, quad, 4);
}

void Image::DrawSliced(DrawContext& ctx, const Rect& r, Color color) {
    const Sprite& sprite = *_sprite;
    const SpriteBorder& b = sprite.Border();
    const float tw = float(sprite.Width()), th = float(sprite.Height());
    // Borders shrink together when the rectangle is smaller than they are.
    float l = b.left, rt = b.right, bt = b.bottom, tp = b.top;
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving no middle
    // column.
    if (l + rt > r.width && l + rt > 0) {
        const float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (bt + tp > r.height && bt + tp > 0) {
        const float k = r.height / (bt + tp);
        bt *= k;
        tp *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.XMax() - rt, r.XMax()};
    const float ys[4] = {r.y, r.y + bt, r.YMax() - tp, r.YMax()};
    // Texture cuts use the unshrunk borders, so a shrunk corner shows its whole picture scaled
    // down, not cropped.
    const float us[4] = {0, b.left / tw, 1 - b.right / tw, 1};
    const float vs[4] = {1, 1 - b.bottom / th, b.top / th, 0};  // v from the top of the picture
    const Mat3 m = Transform().LocalToWorldMatrix();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips columns and rows emptied by a zero border or by the shrinking above.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            const Painter::Vertex quad[4] = {
                {m.TransformPoint({xs[i], ys[j]}), {us[i], vs[j]}, color},
                {m.TransformPoint({xs[i], ys[j + 1]}), {us[i], vs[j + 1]}, color},
                {m.TransformPoint({xs[i + 1], ys[j + 1]}), {us[i + 1], vs[j + 1]}, color},
                {m.TransformPoint({xs[i + 1], ys[j]}), {us[i + 1], vs[j]}, color},
            };
            ctx.painter.DrawConvex(_sprite.get(), quad, 4);
        }
}

}  // namespace zob::engine
