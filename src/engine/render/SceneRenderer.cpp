/*
 * Draws the canvases of a scene through the surface's painter and maps output pixels back to the
 * canvas. Render prepares the surface, lets DrawScene walk the canvas roots between BeginFrame and
 * EndFrame, and presents only if the painter drew. DrawNode recurses through a subtree, passing
 * alpha in the shared context and the clip as an argument, and puts both back before it returns.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/render/Painter.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"

namespace zob::engine {

SceneRenderer::SceneRenderer(std::unique_ptr<RenderSurface> surface) : _surface(std::move(surface)) {}
SceneRenderer::~SceneRenderer() = default;

// Uses the canvas size of the last rendered frame. Output y runs down and canvas y up: on a
// 540x960 output of a 1080x1920 canvas the scale is 0.5, and pixel (270, 240) becomes (540, 1440).
Vec2 SceneRenderer::OutputToCanvas(Vec2 pixel) const {
    // The output shows the canvas scaled to fit and centred (the painter's fit).
    const Vec2 out = _surface->OutputSize();
    const float scale = std::min(out.x / _canvasSize.x, out.y / _canvasSize.y);
    // An output of zero size, or a NaN, has no usable scale; the pixel comes back unchanged
    // instead of being divided by it.
    if (!(scale > 0)) return pixel;
    const Vec2 offset{(out.x - _canvasSize.x * scale) / 2, (out.y - _canvasSize.y * scale) / 2};
    return {(pixel.x - offset.x) / scale, _canvasSize.y - (pixel.y - offset.y) / scale};
}

bool SceneRenderer::SaveScreenshot(const std::filesystem::path& path, std::string* error) {
    return _surface->SaveScreenshot(path, error);
}

void SceneRenderer::Render(Engine& engine) {
    // Must come before GetPainter, since a window may replace its painter here.
    _surface->PrepareFrame(engine.GetScene().CanvasSize());
    Painter* painter = _surface->GetPainter();
    _drawn = 0;
    if (!painter) {
        // Kept up to date even without drawing, because OutputToCanvas depends on it.
        _canvasSize = engine.GetScene().CanvasSize();
        return;
    }
    DrawScene(engine, *painter);
    // A frame equal to the last one drawn is neither presented nor counted.
    if (!painter->FrameDrawn()) return;
    _surface->Present();
    ++_presented;
}

void SceneRenderer::Invalidate() {
    // Before its first frame a window has no painter; PrepareFrame invalidates the one it then
    // creates.
    if (Painter* p = _surface->GetPainter()) p->Invalidate();
}

void SceneRenderer::DrawScene(Engine& engine, Painter& painterRef) {
    Painter* painter = &painterRef;
    Scene& scene = engine.GetScene();
    _canvasSize = scene.CanvasSize();
    _drawn = 0;
    painter->BeginFrame(_canvasSize, _clear);
    DrawContext ctx{*painter, Resources::Of(engine), 1};
    CollectCanvasRoots(scene, _roots);
    for (const CanvasRoot& root : _roots) {
        // Alpha and clipping of the nodes above a canvas root still apply to it.
        float alpha = 1;
        // No value means no mask so far, which is different from an empty rectangle that hides
        // everything.
        std::optional<Rect> clip;
        for (Node* a = root.node->Parent(); a; a = a->Parent())
            for (const auto& c : a->Components()) {
                // Factors multiply up the chain: two ancestors at 0.5 leave 0.25.
                if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->Enabled()) alpha *= g->Alpha();
                if (auto* m = dynamic_cast<RectMask*>(c.get()); m && m->Enabled()) {
                    const Rect b = a->Transform().WorldBounds();
                    clip = clip ? clip->Intersect(b) : b;
                }
            }
        ctx.alpha = alpha;
        if (clip) painter->SetClip(clip);
        DrawNode(*root.node, root, ctx, clip);
        // The next root may have no masked ancestor and would otherwise inherit this clip.
        if (clip) painter->SetClip(std::nullopt);
    }
    painter->EndFrame();
}

// Each way out leaves ctx.alpha, the clip rectangle and the polygon stack as they were on entry,
// because siblings drawn next rely on them.
void SceneRenderer::DrawNode(Node& node, const CanvasRoot& root, DrawContext& ctx, std::optional<Rect> clip) {
    if (!node.ActiveInHierarchy()) return;
    const float alphaBefore = ctx.alpha;
    std::optional<Rect> ownClip = clip;
    bool pushedPolygon = false;
    Graphic* graphics[4];
    int graphicCount = 0;
    // Components are all looked at before anything is drawn, so a group or mask listed after a
    // graphic still applies to it.
    for (const auto& c : node.Components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            if (graphicCount < 4) graphics[graphicCount++] = g;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
            if (group->Enabled()) ctx.alpha *= group->Alpha();
        } else if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
            // A disabled canvas hides its node and the whole subtree. The clip rectangle has not
            // been set yet, so only alpha and a pushed polygon need undoing.
            if (!canvas->Enabled()) {
                ctx.alpha = alphaBefore;
                if (pushedPolygon) ctx.painter.PopClipPolygon();
                return;
            }
        } else if (auto* mask = dynamic_cast<RectMask*>(comp)) {
            if (mask->Enabled()) {
                // Axis-aligned masks use the renderer's clip rectangle; turned ones cut the polygons.
                const Mat3 m = node.Transform().LocalToWorldMatrix();
                const Rect b = node.Transform().WorldBounds();
                ownClip = ownClip ? ownClip->Intersect(b) : b;
                // These matrix terms are near zero unless the node is turned or skewed. A turned
                // mask keeps its bounding box as the clip rectangle, and its corners then cut away
                // what lies between box and mask.
                if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f) {
                    const auto wc = node.Transform().WorldCorners();
                    ctx.painter.PushClipPolygon({wc[0].XY(), wc[1].XY(), wc[2].XY(), wc[3].XY()});
                    pushedPolygon = true;
                }
            }
        }
    }
    // Alpha is only multiplied on the way down, so nothing below could become visible again.
    if (ctx.alpha <= 0) {
        ctx.alpha = alphaBefore;
        if (pushedPolygon) ctx.painter.PopClipPolygon();
        return;
    }
    const bool clipChanged = !(ownClip == clip);
    if (clipChanged) ctx.painter.SetClip(ownClip);
    for (int i = 0; i < graphicCount; ++i)
        if (graphics[i]->IsActiveAndEnabled()) {
            graphics[i]->Draw(ctx);
            // Counts Draw calls, including those of a frame that turns out unchanged and is not
            // presented.
            ++_drawn;
        }
    for (const auto& child : node.Children()) {
        // A separate canvas is drawn in its own turn from DrawScene, which is why that loop
        // gathers alpha and clips from the ancestors.
        if (IsSeparateCanvas(*child, root)) continue;
        DrawNode(*child, root, ctx, ownClip);
    }
    if (clipChanged) ctx.painter.SetClip(clip);
    if (pushedPolygon) ctx.painter.PopClipPolygon();
    ctx.alpha = alphaBefore;
}

// On failure the renderer stays null and the surface's reason is passed on.
RenderBackendResult MakeRenderBackend(RenderKind kind, int width, int height) {
    RenderBackendResult result;
    auto surface = MakeRenderSurface(kind, width, height);
    if (!surface.surface) {
        result.error = surface.error;
        return result;
    }
    result.renderer = std::make_unique<SceneRenderer>(std::move(surface.surface));
    return result;
}

}  // namespace zob::engine
