#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Math.h"

struct SDL_Window;

namespace zob::engine {

class Painter;

enum class RenderKind { Window, Offscreen, None };

// Where frames go: a window, an offscreen picture (headless runs, screenshots) or nowhere.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual RenderKind Kind() const = 0;
    // nullptr when nothing is drawn (None).
    virtual Painter* GetPainter() = 0;
    // Before a frame is drawn: a window sizes its picture to the canvas and notices a resize.
    virtual void PrepareFrame(Vec2 canvasSize) { (void)canvasSize; }
    // After a frame was drawn: shows what it changed.
    virtual void Present() {}
    // Output size in pixels (a window's drawable size follows resizing).
    virtual Vec2 OutputSize() const = 0;
    // The last frame as PNG; false and a reason when there is no picture or the file fails.
    virtual bool SaveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);
    // Straight-alpha colour of an output pixel (origin top-left) of the last frame.
    virtual std::optional<Color> ReadPixel(int x, int y);
    virtual SDL_Window* Window() { return nullptr; }
};

struct RenderSurfaceResult {
    std::unique_ptr<RenderSurface> surface;
    std::string error;  // why there is none, worded for the user
};

// Window: a resizable window of width x height (540x960 by default for the client), showing the
// canvas drawn at its own size, scaled to fit.
// Offscreen: a software-rendered picture of width x height.
// None: no drawing at all.
RenderSurfaceResult MakeRenderSurface(RenderKind kind, int width, int height, const std::string& title = "Zob Zob");

}  // namespace zob::engine
