#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSurface.h"
#include "engine/ui/CanvasOrder.h"

namespace zob::engine {

class Node;
class Painter;
struct DrawContext;

// Draws the scene: canvases in layer and sort order, each subtree in sibling order, images and
// texts with their world transforms, colour times the CanvasGroup alpha chain, and RectMask
// clipping. Every frame is gathered, but drawn and presented only when it differs from the last
// one drawn (see Painter), so a screen at rest costs next to nothing; a window then shows only
// the parts that changed.
class SceneRenderer final : public IRenderBackend {
public:
    explicit SceneRenderer(std::unique_ptr<RenderSurface> surface);
    ~SceneRenderer() override;

    void Render(Engine& engine) override;

    RenderSurface& Surface() { return *_surface; }
    RenderKind Kind() const { return _surface->Kind(); }
    // Output pixels (origin top-left) to canvas pixels through the letterbox of the last frame.
    Vec2 OutputToCanvas(Vec2 pixel) const;
    // The last frame as PNG (a window's: what it shows).
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);

    // The next frame is drawn and presented even if nothing in it changed (the window was exposed).
    void Invalidate();

    Color ClearColor() const { return _clear; }
    void SetClearColor(Color c) { _clear = c; }

    // Graphics drawn in the last frame (tests, benchmarks).
    int DrawnGraphics() const { return _drawn; }
    // Frames that reached the output (drawn and presented) since the renderer was made.
    std::uint64_t PresentedFrames() const { return _presented; }

private:
    void DrawScene(Engine& engine, Painter& painter);
    void DrawNode(Node& node, const CanvasRoot& root, DrawContext& ctx, std::optional<Rect> clip);

    std::unique_ptr<RenderSurface> _surface;
    Color _clear{0, 0, 0, 1};
    int _drawn = 0;
    std::uint64_t _presented = 0;
    Vec2 _canvasSize{1080, 1920};
    std::vector<CanvasRoot> _roots;  // reused every frame
};

struct RenderBackendResult {
    std::unique_ptr<SceneRenderer> renderer;
    std::string error;  // set when none could be made (e.g. no display): show it and exit non-zero
};

// Window: a resizable window of width x height; Offscreen: a picture of width x height;
// None: nothing is drawn (pure logic).
RenderBackendResult MakeRenderBackend(RenderKind kind, int width, int height);

}  // namespace zob::engine
