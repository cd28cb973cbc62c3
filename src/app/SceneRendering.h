#pragma once

#include <string>

namespace zob::engine {
class Engine;
class RenderSurface;
}  // namespace zob::engine

namespace zob {

// Gives the engine its drawing and input: a window with SDL input, or an offscreen
// picture when headless.
struct SceneRendering {
    struct Result {
        engine::RenderSurface* surface = nullptr;  // owned by the engine's render backend
        std::string error;  // for the user, when nothing could be made
    };
    static Result Create(engine::Engine& engine, bool headless, int windowWidth, int windowHeight);
};

}  // namespace zob
