#pragma once

#include <memory>

namespace zob::engine {
class Engine;
}

namespace zob {

class Container;
struct AppSettings;

// The composition root of one scene. InstallBindings creates, in this order and once per scene:
//   services  ReportingService, NetworkService, UserService, StoreService, SocialService, AdsService,
//             SignalService, PushNotificationService;
//   managers  EventSystemManager, PopupsManager, ScreenManager, PanelsManager, SoundManager
//             (a manager's own collaborators first);
//   then each subsystem's Install function (controller factories, view types, scene-wide views).
// NetworkService is built before anything can subscribe, so its event slots exist for everyone.
// BuildScene places the scene's permanent screens. The container is the engine service
// `Container` while the scene lives: views take their controller and managers from it in Awake.
class SceneContextInstaller {
public:
    // Everything the scene needs from the process (engine services the app set up before).
    static std::shared_ptr<void> StartUp(engine::Engine& engine);

    static void InstallBindings(Container& container, engine::Engine& engine, const AppSettings& settings);
    static void BuildScene(Container& container, engine::Engine& engine);
};

}  // namespace zob
