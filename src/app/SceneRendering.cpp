/*
 * Chooses how the engine draws and takes input, and hands both backends over to it. Create makes
 * the renderer first, checks that a window would really be visible, and only then sets anything on
 * the engine, so a failure returns an error text with the engine's backends unchanged.
 */
#include "app/SceneRendering.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/SceneRenderer.h"

namespace zob {

namespace {

// SDL quietly falls back to an invisible video driver when there is no display; a window
// there is useless, unless that driver was asked for on purpose (SDL_VIDEODRIVER).
bool HasRealDisplay() {
    // SDL names a driver only once its video part is initialised, so this must run after the
    // window backend is made.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (!invisible) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A substring search, since the variable may list several drivers: "x11,dummy" counts as
    // asking for "dummy".
    return asked && std::strstr(asked, driver) != nullptr;
}

}  // namespace

SceneRendering::Result SceneRendering::Create(engine::Engine& engine, bool headless, int windowWidth,
                                              int windowHeight) {
    using namespace engine;
    const Vec2 canvas = engine.GetScene().CanvasSize();
    // Headless draws at half the canvas size: a canvas of 1920 by 1080 gives 960 by 540.
    auto made = headless ? MakeRenderBackend(RenderKind::Offscreen, static_cast<int>(canvas.x) / 2,
                                             static_cast<int>(canvas.y) / 2)
                         : MakeRenderBackend(RenderKind::Window, windowWidth, windowHeight);
    Result r;
    if (!made.renderer) {
        r.error = made.error.empty() ? "nothing to draw on" : made.error;
        if (!headless && r.error.find("--headless") == std::string::npos)
            r.error += "\n(run with --headless to play without a display)";
        return r;
    }
    if (!headless && !HasRealDisplay()) {
        r.error =
            "no display is available (the window would be invisible)\n"
            "(run with --headless to play without a display)";
        return r;
    }
    // Taken now because the move below empties made.renderer; the object itself stays where it is.
    SceneRenderer* renderer = made.renderer.get();
    r.surface = &renderer->Surface();
    if (headless) engine.SetInputBackend(std::make_unique<ScriptedInputBackend>());
    else engine.SetInputBackend(std::make_unique<SdlInputBackend>(renderer));
    engine.SetRenderBackend(std::move(made.renderer));
    return r;
}

}  // namespace zob
