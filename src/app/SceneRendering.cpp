#include "app/SceneRendering.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSurface.h"

namespace zob {

namespace {

class SurfaceBackend final : public engine::IRenderBackend {
public:
    explicit SurfaceBackend(std::unique_ptr<engine::RenderSurface> surface) : _surface(std::move(surface)) {}
    void Render(engine::Engine& e) override {
        engine::Painter* painter = _surface->GetPainter();
        if (!painter) return;
        painter->BeginFrame(e.GetScene().CanvasSize(), {0.08f, 0.22f, 0.16f, 1});
        painter->EndFrame();
        _surface->Present();
    }
    engine::RenderSurface* Surface() { return _surface.get(); }

private:
    std::unique_ptr<engine::RenderSurface> _surface;
};

}  // namespace

SceneRendering::Result SceneRendering::Create(engine::Engine& engine, bool headless, int windowWidth,
                                              int windowHeight) {
    using engine::RenderKind;
    const auto size = engine.GetScene().CanvasSize();
    auto made = headless ? engine::MakeRenderSurface(RenderKind::Offscreen, static_cast<int>(size.x), static_cast<int>(size.y))
                         : engine::MakeRenderSurface(RenderKind::Window, windowWidth, windowHeight);
    if (!made.surface) {
        Result r;
        r.error = made.error.empty() ? "no way to draw" : made.error;
        if (!headless) r.error += "\n(run with --headless to play without a display)";
        return r;
    }
    auto backend = std::make_unique<SurfaceBackend>(std::move(made.surface));
    Result r;
    r.surface = backend->Surface();
    engine.SetRenderBackend(std::move(backend));
    return r;
}

}  // namespace zob
