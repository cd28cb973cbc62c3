#include "app/SceneContextInstaller.h"


#include "app/AppSettings.h"
#include "app/Container.h"
#include "app/Installers.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "net/Lumbermill.h"
#include "net/NetworkService.h"
#include "session/AdsService.h"
#include "session/ConnectionKeeper.h"
#include "session/LocalAccount.h"
#include "session/PavendriSDK.h"
#include "session/PushNotificationService.h"
#include "session/ReportingService.h"
#include "session/SandboxStore.h"
#include "session/StoreService.h"
#include "session/SignalService.h"
#include "session/SocialService.h"
#include "session/UserService.h"
#include "localization/LocalizationController.h"
#include "localization/Localized.h"
#include "sound/SoundManager.h"
#include "store/SandboxPurchasePopup.h"
#include "ui/Autoplay.h"
#include "ui/EventSystemManager.h"
#include "ui/PopupsManager.h"
#include "ui/StartUpFailurePopup.h"
#include "ui/LoadingScreen.h"
#include "ui/LoadingScreenController.h"
#include "session/RewardedVideoPopup.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

namespace {

template <class T>
T& Need(Engine& engine, const char* what) {
    T* service = engine.GetService<T>();
    if (!service) throw std::logic_error(std::string("scene start-up: the engine has no ") + what);
    return *service;
}

NetworkPlatform PlatformOf(const Application& app) {
    NetworkPlatform p;
    p.currentPlatform = std::string(Application::PlatformString());
    p.isAndroid = Application::GetPlatform() == Platform::Android;
    p.applicationVersion = std::string(Application::Version());
    p.operatingSystem = app.Device().operatingSystem;
    p.deviceName = app.Device().deviceName;
    p.deviceModel = app.Device().deviceModel;
    return p;
}

// What the scene keeps alive; going away tears it down, newest first.
struct SceneContext {
    Engine& engine;
    std::shared_ptr<Container> container = std::make_shared<Container>();

    explicit SceneContext(Engine& e) : engine(e) {}
    ~SceneContext() {
        // Views are gone by now (the scene is cleared first); stop the socket before its listeners go.
        if (auto* network = container->Find<NetworkService>()) network->DisconnectSocket();
        engine.SetService<Container>(nullptr);
        container->Clear();
    }
};

// Subscriptions between scene parts and the process, let go with the scene (before the services).
struct SceneLinks {
    std::vector<Subscription> items;
};
// The store's subscriptions, bound after the store so that they go before it.
struct StoreLinks {
    std::vector<Subscription> items;
};

void RegisterShellViews(Templates& templates) {
    if (!templates.IsRegistered("LoadingScreen")) templates.Register<LoadingScreen>("LoadingScreen");
    if (!templates.IsRegistered("StartUpFailurePopup")) templates.Register<StartUpFailurePopup>("StartUpFailurePopup");
    if (!templates.IsRegistered("RewardedVideoPopup")) templates.Register<RewardedVideoPopup>("RewardedVideoPopup");
}

// Until the popups manager is bound, the start-up's messages go to the log.
LoadingScreenController::Dialogs LoggedDialogs() {
    LoadingScreenController::Dialogs d;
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
        popups.ShowMessagePopup(message, [&popups, onClose = std::move(onClose)] {
            popups.HidePopup();
            if (onClose) onClose();
        }, button);
    };
    // RETRY or another main button (by its label's key), and QUIT.
    auto choice = [&engine, &popups](const char* mainKey) {
        return [&engine, &popups, mainKey](const std::string& message, std::function<void()> onMain,
                                           std::function<void()> onQuit) {
            try {
                auto& popup = Templates::Of(engine).Instantiate<StartUpFailurePopup>(
                    "StartUpFailurePopup", engine.GetScene().Layer(SceneLayer::Popups));
                popup.Initialise(message, [&popups, onMain = std::move(onMain)] {
                    popups.HidePopup();
                    if (onMain) onMain();
                }, [&popups, onQuit = std::move(onQuit)] {
                    popups.HidePopup();
                    if (onQuit) onQuit();
                });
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

void WireSurroundings(Container& c) {
    auto* screens = c.Find<ScreenManager>();
    auto* sound = c.Find<SoundManager>();
    if (!screens || !sound) return;
    // Only the music hooks: the panels' installer has filled the panel hooks already.
    ScreenSurroundings& s = screens->Surroundings();
    s.playLobbyMusic = [sound] { sound->PlayLobbyMusic(); };
    s.playGameplayMusic = [sound] { sound->PlayGameplayMusic(); };
    s.playCoinSound = [sound] { sound->PlaySFX(SoundType::Coin1); };
}

void BindShellControllers(Container& c) {
    c.BindFactory<LoadingScreenController>([](Container& k) {
        LoadingScreenController::Collaborators parts{
            k.Get<Engine>(),           k.Get<Application>(),  k.Get<NetworkService>(), k.Get<UserService>(),
            k.Get<ScreenManager>(),    k.Get<PavendriSDK>(),  k.Get<ReportingService>(),
            k.Get<PushNotificationService>()};
        parts.keeper = k.Find<ConnectionKeeper>();
        // The catalogue step registers the gold products with the purchase service (store).
        if (auto* store = k.Find<StoreService>())
            parts.initializeStore = [store](const StoreItemsResponse& catalogue) { store->Initialize(GoldStoreItems(catalogue)); };
        parts.dialogs = LoggedDialogs();
        if (auto* popups = k.Find<PopupsManager>()) parts.dialogs = PopupDialogs(k.Get<Engine>(), *popups);
        if (auto* localization = k.Find<LocalizationController>()) {
            parts.localize = [localization](const char* key, const std::vector<std::string>& args) {
                return localization->HasKey(key) ? localization->GetLocalizedFormat(key, args) : std::string();
            };
        }
        return std::make_unique<LoadingScreenController>(std::move(parts));
    });
}

}  // namespace

std::shared_ptr<void> SceneContextInstaller::StartUp(Engine& engine) {
    const AppSettings& settings = Need<AppSettings>(engine, "settings");
    auto context = std::make_shared<SceneContext>(engine);
    // Non-owning: the context owns the container and clears the service before it goes.
    engine.SetService<Container>(std::shared_ptr<Container>(context->container.get(), [](Container*) {}));
    InstallBindings(*context->container, engine, settings);
    BuildScene(*context->container, engine);
    return context;
}

void SceneContextInstaller::InstallBindings(Container& c, Engine& engine, const AppSettings& settings) {
    Preferences& preferences = Need<Preferences>(engine, "preferences");
    HttpClient& http = Need<HttpClient>(engine, "HTTP client");
    Application& application = Need<Application>(engine, "application");
    c.Bind(std::shared_ptr<Engine>(&engine, [](Engine*) {}));
    c.Bind(std::shared_ptr<AppSettings>(&Need<AppSettings>(engine, "settings"), [](AppSettings*) {}));
    c.Bind(std::shared_ptr<Preferences>(&preferences, [](Preferences*) {}));
    c.Bind(std::shared_ptr<Application>(&application, [](Application*) {}));
    if (auto* keeper = engine.GetService<ConnectionKeeper>())
        c.Bind(std::shared_ptr<ConnectionKeeper>(keeper, [](ConnectionKeeper*) {}));
    if (auto* autoplay = engine.GetService<Autoplay>()) c.Bind(std::shared_ptr<Autoplay>(autoplay, [](Autoplay*) {}));

    // ---- services
    c.Bind(std::make_shared<ReportingService>());
    Lumbermill::Bind(&preferences);
    NetworkSettings net;
    net.apiBaseUrl = settings.apiUrl;
    net.socketUrl = settings.socketUrl;
    net.trustedCaFile = settings.caFile.string();
    auto timer = [&engine](double seconds, std::function<void()> work) { engine.Routines().After(seconds, std::move(work)); };
    auto& network = c.Bind(std::make_shared<NetworkService>(net, PlatformOf(application), preferences, http,
                                                            engine.Queue(), timer));
    network.CloseOnQuit(engine.QuitRequested);
    if (auto* keeper = c.Find<ConnectionKeeper>()) {
        auto& links = c.Bind(std::make_shared<SceneLinks>());
        links.items.push_back(network.ConnectionLost.Add([keeper](const std::string& why) { keeper->ConnectionLost(why); }));
        // Each attempt asks the server first and reloads only once it answers.
        links.items.push_back(keeper->UseProbe([&network](auto done) { network.ProbeServer(std::move(done)); }));
    }
    auto& userService = c.Bind(std::make_shared<UserService>(engine));
    if (settings.debugKeys) userService.EnableDebugKeys();
    // Purchases on a desktop go through the sandbox store; receipts wait beside the preferences.
    // The player confirms each one in the sandbox popup (store: the prompt is the store's).
    auto purchases = std::make_shared<SandboxStore>(
        preferences.File().parent_path() / "purchases.json",
        [&engine, &c](const PurchaseProduct& product, std::function<void(bool)> answer) {
            SandboxPurchasePopup::Ask(engine, c.Find<PopupsManager>(), c.Find<UserService>(), product, std::move(answer));
        });
    auto& store = c.Bind(std::make_shared<StoreService>(c.Get<ReportingService>(), network, userService, purchases, engine));
    // What the store has to tell with nobody waiting (a receipt sent again at start-up) is a popup.
    auto& storeLinks = c.Bind(std::make_shared<StoreLinks>());
    storeLinks.items.push_back(store.OnPlayerNotice.Add([&c](const std::string& text) {
        auto* popups = c.Find<PopupsManager>();
        if (!popups) return Log::Warning("Store: " + text);
        popups->ShowMessagePopup(text, [popups] { popups->HidePopup(); }, Localized("ok-button", "OK"));
    }));
    c.Bind(std::make_shared<SocialService>(preferences));
    c.Bind(std::make_shared<AdsService>());
    c.Bind(std::make_shared<SignalService>());
    c.Bind(std::make_shared<PushNotificationService>(settings.pushAppId));
    // The publisher's account and videos: a local account of our own on a desktop.
    PavendriSDK::Settings sdk;
    const std::string player = settings.user.empty() ? LocalAccount::LoginName() : settings.user;
    sdk.accountFile = settings.dataDir / "accounts" / (LocalAccount::FileNameFor(player) + ".json");
    sdk.displayName = player;
    sdk.videoSeconds = settings.videoSeconds;
    c.Bind(std::make_shared<PavendriSDK>(engine, sdk));

    // ---- managers
    c.Bind(std::make_shared<EventSystemManager>(engine));
    c.Bind(std::make_shared<ScreenManager>(engine, userService));

    // ---- controllers and views, by subsystem
    RegisterShellViews(Templates::Of(engine));
    BindShellControllers(c);
    InstallPopups(c);
    InstallPanels(c);
    InstallLobby(c);
    InstallTable(c);
    InstallStore(c);
    InstallLeaderboard(c);
    WireSurroundings(c);
}

void SceneContextInstaller::BuildScene(Container& c, Engine& engine) {
    (void)c;
    Templates& templates = Templates::Of(engine);
    Node& screens = engine.GetScene().Layer(SceneLayer::Screens);
    // The lobby first, so the loading screen draws above it until it fades out.
    auto place = [&](const char* templateName, const char* nodeName) {
        Node& node = templates.Instantiate(templateName, screens);
        node.SetName(nodeName);
    };
    place("LobbyScreen", ScreenManager::LobbyScreenName);
    place("LoadingScreen", ScreenManager::LoadingScreenName);
}

}  // namespace zob
