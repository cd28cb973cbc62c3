/*
 * Puts together what one scene needs and takes it apart again through a single handle. StartUp
 * reads the settings from the engine, publishes a fresh context as an engine service, fills it and
 * then instantiates the screens. The context first gets parts the process owns, bound without
 * ownership, and then each subsystem's installer runs, some with options copied out of the
 * settings. The screens come last because their templates must be registered and their parts bound
 * by then. Dropping the handle runs the teardown in SceneLife.
 */
#include "app/SceneContextInstaller.h"

#include "app/AppSettings.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "engine/templates/Templates.h"
#include "leaderboard/LeaderboardInstaller.h"
#include "lobby/LobbyInstaller.h"
#include "localization/LocalizationInstaller.h"
#include "net/NetworkService.h"
#include "panels/PanelsInstaller.h"
#include "session/ConnectionKeeper.h"
#include "session/LocalAccount.h"
#include "session/SessionInstaller.h"
#include "settings/SettingsInstaller.h"
#include "sound/SoundInstaller.h"
#include "store/StoreInstaller.h"
#include "table/TableInstaller.h"
#include "ui/Autoplay.h"
#include "ui/ScreenManager.h"
#include "ui/UiInstaller.h"

namespace zob {

using namespace engine;

namespace {

// The text in `what` ends up in the exception, so a missing service stops the start-up with a
// readable message instead of a null dereference.
template <class T>
T& Need(Engine& engine, const char* what) {
    T* service = engine.GetService<T>();
    if (!service) throw std::logic_error(std::string("scene start-up: the engine has no ") + what);
    return *service;
}

// What the scene keeps alive; going away tears it down, newest first.
struct SceneLife {
    Engine& engine;
    std::shared_ptr<SceneContext> context = std::make_shared<SceneContext>();

    explicit SceneLife(Engine& e) : engine(e) {}
    ~SceneLife() {
        // Views are gone by now (the scene is cleared first); stop the socket before its listeners go.
        if (auto* network = context->Find<NetworkService>()) network->DisconnectSocket();
        // Withdraw the context before emptying it, so that nothing can fetch it from the engine
        // while Clear takes its parts down.
        engine.SetService<SceneContext>(nullptr);
        context->Clear();
    }
};

// A part the process owns, in the scene's context for the scene's life.
template <class T>
void Borrow(SceneContext& c, T& part) {
    // The empty deleter makes the shared pointer a plain reference: clearing the context drops the
    // entry but leaves the part alive. The part must therefore outlive the context.
    c.Bind(std::shared_ptr<T>(&part, [](T*) {}));
}

SessionOptions SessionOptionsOf(const AppSettings& settings) {
    SessionOptions o;
    o.network.apiBaseUrl = settings.apiUrl;
    o.network.socketUrl = settings.socketUrl;
    o.network.trustedCaFile = settings.caFile.string();
    // The publisher's account and videos: a local account of our own on a desktop.
    const std::string player = settings.user.empty() ? LocalAccount::LoginName() : settings.user;
    // The file name goes through FileNameFor, while the display name below keeps the player's name
    // as given.
    o.account.accountFile = settings.dataDir / "accounts" / (LocalAccount::FileNameFor(player) + ".json");
    o.account.displayName = player;
    o.account.videoSeconds = settings.videoSeconds;
    o.pushAppId = settings.pushAppId;
    o.debugKeys = settings.debugKeys;
    return o;
}

LobbyOptions LobbyOptionsOf(const AppSettings& settings) {
    LobbyOptions o;
    o.storeUrlAndroid = settings.storeUrlAndroid;
    o.storeUrlIos = settings.storeUrlIos;
    o.debugKeys = settings.debugKeys;
    o.autoplay = settings.autoplay;
    o.roomType = settings.roomType;
    o.friendCreate = settings.friendCreate;
    o.friendRoomType = settings.friendRoomType;
    o.friendJoin = settings.friendJoin;
    return o;
}

TableOptions TableOptionsOf(const AppSettings& settings) {
    TableOptions o;
    o.autoplay = settings.autoplay;
    o.quitAfterGames = settings.quitAfterGames;
    o.stayAfterMoves = settings.stayAfterMoves;
    o.leaveAfterMoves = settings.leaveAfterMoves;
    return o;
}

}  // namespace

std::shared_ptr<void> SceneContextInstaller::StartUp(Engine& engine) {
    const AppSettings& settings = Need<AppSettings>(engine, "settings");
    // From here on an exception unwinds through SceneLife, so a failed install also withdraws the
    // service and clears the context.
    auto life = std::make_shared<SceneLife>(engine);
    engine.SetService<SceneContext>(life->context);
    InstallBindings(*life->context, engine, settings);
    BuildScene(*life->context, engine);
    return life;
}

void SceneContextInstaller::InstallBindings(SceneContext& c, Engine& engine, const AppSettings& settings) {
    Borrow(c, engine);
    // Fetched again because `settings` is const here: passing it on would make Borrow deduce
    // `const AppSettings` and bind that type.
    Borrow(c, Need<AppSettings>(engine, "settings"));
    Borrow(c, Need<Preferences>(engine, "preferences"));
    Borrow(c, Need<HttpClient>(engine, "HTTP client"));
    Borrow(c, Need<Application>(engine, "application"));
    // These two are optional, unlike the parts above: when the engine has none, nothing is bound
    // and the start-up goes on.
    if (auto* keeper = engine.GetService<ConnectionKeeper>()) Borrow(c, *keeper);
    if (auto* autoplay = engine.GetService<Autoplay>()) Borrow(c, *autoplay);

    InstallSession(c, SessionOptionsOf(settings));
    InstallSound(c);
    InstallLocalization(c, {settings.debugKeys});
    InstallUi(c, {settings.autoplay});
    InstallSettings(c);
    InstallPanels(c);
    InstallLobby(c, LobbyOptionsOf(settings));
    InstallTable(c, TableOptionsOf(settings));
    InstallStore(c);
    InstallLeaderboard(c);
}

void SceneContextInstaller::BuildScene(SceneContext&, Engine& engine) {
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
