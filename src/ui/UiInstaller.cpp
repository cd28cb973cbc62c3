/*
 * Assembles the UI layer: it binds the managers into the scene context, builds the popup layers,
 * registers the view templates and connects the music hooks. The loading screen's controller is
 * only bound as a factory, and its collaborators are taken from the context when that factory
 * runs. The start-up's dialogs go to the popups manager when one is bound and to the log
 * otherwise. Order matters in InstallUi, since later managers and layers are built from earlier
 * ones.
 */
#include "ui/UiInstaller.h"

#include <memory>

#include "engine/app/Application.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/templates/Templates.h"
#include "engine/templates/ViewWiring.h"
#include "localization/LocalizationController.h"
#include "localization/LocalizationKeys.h"
#include "net/NetworkService.h"
#include "session/ConnectionKeeper.h"
#include "session/PavendriSDK.h"
#include "session/PushNotificationService.h"
#include "session/ReportingService.h"
#include "session/StoreService.h"
#include "session/UserService.h"
#include "sound/SoundManager.h"
#include "sound/SoundView.h"
#include "ui/EventSystemManager.h"
#include "ui/LoadingScreen.h"
#include "ui/LoadingScreenController.h"
#include "ui/PanelsManager.h"
#include "ui/PopupView.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"
#include "ui/StartUpFailurePopup.h"
#include "ui/popups/PopupAutoplay.h"
#include "ui/popups/PopupLayers.h"
#include "ui/popups/RewardedVideoPopup.h"

namespace zob {

using namespace engine;

namespace {

// Until the popups manager is bound, the start-up's messages go to the log.
LoadingScreenController::Dialogs LoggedDialogs() {
    LoadingScreenController::Dialogs d;
    // The callback parameters are unnamed because nothing can be pressed in a log: these versions
    // report the text and never run an action.
    d.message = [](const std::string& message, const std::string& button, std::function<void()>) {
        Log::Error("Popup: " + message + " [" + button + "]");
    };
    d.retryOrQuit = [](const std::string& message, std::function<void()>, std::function<void()>) {
        Log::Error("Popup: " + message + " [RETRY] [QUIT]");
    };
    d.freshAccountOrQuit = [](const std::string& message, std::function<void()>, std::function<void()>) {
        Log::Error("Popup: " + message + " [NEW ACCOUNT] [QUIT]");
    };
    d.serverWorks = [] { Log::Error("Popup: the server is under maintenance"); };
    return d;
}

// The start-up's popups through the popup layer: a button runs its action and lets the popup go.
LoadingScreenController::Dialogs PopupDialogs(Engine& engine, PopupsManager& popups) {
    LoadingScreenController::Dialogs d;
    d.message = [&popups](const std::string& message, const std::string& button, std::function<void()> onClose) {
        popups.ShowMessagePopup(
            message,
            [&popups, onClose = std::move(onClose)] {
                // The popup is hidden before the action runs, so a popup that the action opens is
                // not the one taken down. The two buttons built below keep the same order.
                popups.HidePopup();
                if (onClose) onClose();
            },
            button);
    };
    // RETRY or another main button (by its label's key), and QUIT.
    auto choice = [&engine, &popups](const char* mainKey) {
        return [&engine, &popups, mainKey](const std::string& message, std::function<void()> onMain,
                                           std::function<void()> onQuit) {
            // Building the popup from its template can throw. The log line then carries both the
            // cause and the original message, so the reason for the stopped start-up is not lost.
            try {
                auto& popup = Templates::Of(engine).Instantiate<StartUpFailurePopup>(
                    "StartUpFailurePopup", engine.GetScene().Layer(SceneLayer::Popups));
                popup.Initialise(
                    message,
                    [&popups, onMain = std::move(onMain)] {
                        popups.HidePopup();
                        if (onMain) onMain();
                    },
                    [&popups, onQuit = std::move(onQuit)] {
                        popups.HidePopup();
                        if (onQuit) onQuit();
                    });
                // A null key keeps the label the popup already has, which is how retryOrQuit uses
                // it.
                if (mainKey) popup.SetMainButtonKey(mainKey);
                popups.ShowCustomPopup(popup);
            } catch (const std::exception& e) {
                Log::Error(std::string("Start-up stopped (") + e.what() + "): " + message);
            }
        };
    };
    d.retryOrQuit = choice(nullptr);
    d.freshAccountOrQuit = choice("startup-new-account");
    d.serverWorks = [&popups] { popups.ShowServerWorksPopup(); };
    return d;
}

// Collects what the loading controller works with. Services fetched with Find are optional and
// tested before use: without a store, initializeStore stays unset, and without localization,
// localize does.
std::unique_ptr<LoadingScreenController> MakeLoadingScreenController(SceneContext& k) {
    LoadingScreenController::Collaborators parts{
        k.Get<Engine>(),        k.Get<Application>(), k.Get<NetworkService>(),   k.Get<UserService>(),
        k.Get<ScreenManager>(), k.Get<PavendriSDK>(), k.Get<ReportingService>(), k.Get<PushNotificationService>()};
    parts.keeper = k.Find<ConnectionKeeper>();
    // The catalogue step registers the gold products with the purchase service (store).
    if (auto* store = k.Find<StoreService>())
        parts.initializeStore = [store](const StoreItemsResponse& catalogue) {
            store->Initialize(GoldStoreItems(catalogue));
        };
    // The log versions are the starting point and are replaced as a whole when a popups manager is
    // found.
    parts.dialogs = LoggedDialogs();
    if (auto* popups = k.Find<PopupsManager>()) parts.dialogs = PopupDialogs(k.Get<Engine>(), *popups);
    if (auto* localization = k.Find<LocalizationController>()) {
        parts.localize = [localization](const char* key, const std::vector<std::string>& args) {
            // An unknown key gives an empty string instead of being passed on for formatting.
            return localization->HasKey(key) ? localization->GetLocalizedFormat(key, args) : std::string();
        };
    }
    return std::make_unique<LoadingScreenController>(std::move(parts));
}

void RegisterShellViews(Templates& templates) {
    RegisterWiredView<LoadingScreen>(templates, "LoadingScreen", [](LoadingScreen& screen, SceneContext& c) {
        // A context without the factory leaves the screen without a controller instead of asking
        // for one that cannot be made. The screen manager is passed on as Find returns it.
        if (c.HasFactory<LoadingScreenController>())
            screen.Inject(c.Make<LoadingScreenController>(), c.Find<ScreenManager>());
    });
    // The checks keep an existing registration under the same name, including one left by an
    // earlier install.
    if (!templates.IsRegistered("StartUpFailurePopup")) templates.Register<StartUpFailurePopup>("StartUpFailurePopup");
    if (!templates.IsRegistered("RewardedVideoPopup")) templates.Register<RewardedVideoPopup>("RewardedVideoPopup");
}

// The music of the screen changes.
void WireMusic(ScreenManager& screens, SoundManager& manager) {
    // Works on the manager's own hooks and sets just the three sound ones, leaving the panel hooks
    // alone. A later SetSurroundings call would replace these too.
    ScreenSurroundings& s = screens.Surroundings();
    // The hooks hold a Ref and test it on each call, so they do nothing once it is empty.
    Ref<SoundManager> sound(manager);
    s.playLobbyMusic = [sound] {
        if (sound) sound->PlayLobbyMusic();
    };
    s.playGameplayMusic = [sound] {
        if (sound) sound->PlayGameplayMusic();
    };
    s.playCoinSound = [sound] {
        if (sound) sound->PlaySFX(SoundType::Coin1);
    };
}

}  // namespace

void InstallUi(SceneContext& c, const UiOptions& options) {
    Engine& engine = c.Get<Engine>();
    SoundManager& sound = c.Get<SoundManager>();
    auto& localization = c.Get<LocalizationController>();

    c.Bind(std::make_shared<EventSystemManager>(engine));
    auto& screens = c.Bind(std::make_shared<ScreenManager>(engine, c.Get<UserService>()));
    auto& panels = c.Bind(std::make_shared<PanelsManager>(sound, engine));
    // Takes the EventSystemManager back out of the context, so that one has to be bound earlier.
    auto& popups = c.Bind(std::make_shared<PopupsManager>(c.Get<EventSystemManager>(), sound, engine));

    Templates& templates = Templates::Of(engine);
    RegisterPopupsViews(templates);
    PopupLayers layers = CreatePopupLayers(engine, panels, popups);
    // The sound view needs an audio service; an engine without one gets the popup layer without
    // it.
    if (auto* audio = engine.GetService<AudioService>())
        layers.popups->GetNode().AddComponent<SoundView>(sound, *audio);
    if (options.autoplay)
        layers.popups->GetNode().AddComponent<PopupAutoplay>(popups, [&localization](const std::string& label) {
            return label == "RETRY" || label == localization.Get(LocalizationKeys::retry_button);
        });

    RegisterShellViews(templates);
    // The lambda uses the context passed to it at call time, so services bound after this point
    // can still be picked up by the controller.
    c.BindFactory<LoadingScreenController>([](SceneContext& k) { return MakeLoadingScreenController(k); });
    WireMusic(screens, sound);
}

}  // namespace zob
