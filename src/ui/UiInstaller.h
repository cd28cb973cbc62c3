#pragma once

namespace zob::engine {
class SceneContext;
}

namespace zob {

struct UiOptions {
    bool autoplay = false;  // a bot answers the popups a player would (never RETRY)
};

// The shared views' managers and the start-up screen, in this order: EventSystemManager,
// ScreenManager, PanelsManager, PopupsManager; the panel and popup layers above the screens; the
// loading screen's controller factory and the start-up's views; the screen changes' music. Needs the
// session's services, the sound manager and the localization controller in the context.
void InstallUi(engine::SceneContext& context, const UiOptions& options);

}  // namespace zob
