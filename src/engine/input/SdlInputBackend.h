#pragma once

#include <functional>

#include "engine/base/Math.h"
#include "engine/core/Engine.h"

namespace zob::engine {

class SceneRenderer;

// Reads SDL's events each frame: mouse and touch become pointer events in canvas pixels (through
// the renderer's letterbox), keys become key events, a minimised or hidden window reports lost
// focus and a restored or shown one regained focus, closing the window requests quit.
// Scripted events queued on Input by tests or automation are handled alongside.
class SdlInputBackend : public IInputBackend {
public:
    // The renderer maps window pixels to the canvas; without one, window pixels are used as they are.
    explicit SdlInputBackend(SceneRenderer* renderer = nullptr);
    ~SdlInputBackend() override;

    void Poll(Engine& engine) override;

private:
    Vec2 ToCanvas(float windowX, float windowY, unsigned windowId) const;

    SceneRenderer* _renderer;
    bool _initialised = false;
};

}  // namespace zob::engine
