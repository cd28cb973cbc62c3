#pragma once

#include <memory>

namespace zob::engine {
class Engine;
class SceneContext;
}  // namespace zob::engine

namespace zob {

struct AppSettings;

// The composition root of one scene. InstallBindings puts the process's engine parts in the scene's
// context and then runs each subsystem's installer, in this order:
//   session (the services), sound, localization, ui (the managers, the popup layers, the loading
//   screen), settings, panels, lobby, table, store, leaderboard.
// Each installer binds its services and its controllers' factories and registers its views, whose
// template factories hand every new view its parts from the context. BuildScene places the scene's
// permanent screens. The context is the engine service `SceneContext` while the scene lives.
class SceneContextInstaller {
public:
    // Everything the scene needs from the process (engine services the app set up before).
    static std::shared_ptr<void> StartUp(engine::Engine& engine);

    static void InstallBindings(engine::SceneContext& context, engine::Engine& engine, const AppSettings& settings);
    static void BuildScene(engine::SceneContext& context, engine::Engine& engine);
};

}  // namespace zob
