/*
 * Wires the managers by constructor reference, so each one is bound before those that take it:
 * sound goes into both the panel and the popup manager. The view types are registered with the
 * templates before the layers are made, and the popup layer's node then carries the optional sound
 * and autoplay components. The container must already hold Engine, Preferences and
 * EventSystemManager.
 */
#include "app/AppSettings.h"
#include "app/Container.h"
#include "app/Installers.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "localization/LocalizationController.h"
#include "localization/LocalizationKeys.h"
#include "sound/SoundManager.h"
#include "sound/SoundView.h"
#include "ui/EventSystemManager.h"
#include "ui/PanelsManager.h"
#include "ui/PopupView.h"
#include "ui/PopupsManager.h"
#include "ui/popups/PopupAutoplay.h"
#include "ui/popups/PopupLayers.h"

namespace zob {

using namespace engine;

// The sound, localization, panel and popup managers, and the scene's two layers above the screens.
void InstallPopups(Container& c) {
    Engine& engine = c.Get<Engine>();
    Resources& resources = Resources::Of(engine);
    Preferences& preferences = c.Get<Preferences>();

    auto& sound = c.Bind(std::make_shared<SoundManager>(SoundScriptableObject::Load(resources), preferences));
    auto& localization = c.Bind(std::make_shared<LocalizationController>(resources, preferences));
    // The interface resolves to the controller bound above. The empty deleter stops this second
    // pointer from deleting an object the container already owns.
    c.Bind(std::shared_ptr<ILocalizationProvider>(&localization, [](ILocalizationProvider*) {}));
    if (const auto* settings = c.Find<AppSettings>(); settings && settings->debugKeys) localization.EnableDebugKeys(engine);
    auto& panels = c.Bind(std::make_shared<PanelsManager>(sound, engine));
    auto& popups = c.Bind(std::make_shared<PopupsManager>(c.Get<EventSystemManager>(), sound, engine));

    RegisterPopupsViews(Templates::Of(engine));
    PopupLayers layers = CreatePopupLayers(engine, panels, popups);
    if (auto* audio = engine.GetService<AudioService>()) layers.popups->GetNode().AddComponent<SoundView>(sound, *audio);
    // The matcher looks the retry text up on each call, so it follows the current language. It
    // holds localization by reference and must not outlive it.
    if (const auto* settings = c.Find<AppSettings>(); settings && settings->autoplay)
        layers.popups->GetNode().AddComponent<PopupAutoplay>(popups, [&localization](const std::string& label) {
            return label == "RETRY" || label == localization.Get(LocalizationKeys::retry_button);
        });
}

}  // namespace zob
