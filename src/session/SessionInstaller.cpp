/*
 * Builds the scene's services and binds them into its context, handing over parts that are already
 * there. The order carries the dependencies: the store takes the reporting, network and user
 * services by reference, so those are bound before it. When the context holds a connection keeper,
 * the network service is tied to it in both directions: losses are passed to the keeper, and the
 * keeper probes the server through the network.
 */
#include "session/SessionInstaller.h"

#include <memory>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneContext.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "net/Lumbermill.h"
#include "net/NetworkService.h"
#include "session/AdsService.h"
#include "session/ConnectionKeeper.h"
#include "session/PushNotificationService.h"
#include "session/ReportingService.h"
#include "session/SandboxStore.h"
#include "session/SignalService.h"
#include "session/SocialService.h"
#include "session/StoreService.h"
#include "session/UserService.h"

namespace zob {

using namespace engine;

namespace {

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

// Subscriptions between the connection and the process's keeper, let go before the services.
struct KeeperLinks {
    std::vector<Subscription> items;
};

}  // namespace

void InstallSession(SceneContext& c, const SessionOptions& options) {
    Engine& engine = c.Get<Engine>();
    Preferences& preferences = c.Get<Preferences>();
    Application& application = c.Get<Application>();

    c.Bind(std::make_shared<ReportingService>());
    Lumbermill::Bind(&preferences);
    // Holds the engine by reference, so the engine must outlive every use of the timer. It returns
    // nothing, so work once scheduled cannot be cancelled through it.
    auto timer = [&engine](double seconds, std::function<void()> work) {
        engine.Routines().After(seconds, std::move(work));
    };
    auto& network = c.Bind(std::make_shared<NetworkService>(options.network, PlatformOf(application), preferences,
                                                            c.Get<HttpClient>(), engine.Queue(), timer));
    network.CloseOnQuit(engine.QuitRequested);
    if (auto* keeper = c.Find<ConnectionKeeper>()) {
        // The callbacks below capture the keeper and this scene's network without owning them.
        // Binding the links into the context ties their life to the scene, so the keeper is not
        // left probing a network that is gone.
        auto& links = c.Bind(std::make_shared<KeeperLinks>());
        links.items.push_back(
            network.ConnectionLost.Add([keeper](const std::string& why) { keeper->ConnectionLost(why); }));
        // Each attempt asks the server first and reloads only once it answers.
        links.items.push_back(keeper->UseProbe([&network](auto done) { network.ProbeServer(std::move(done)); }));
    }
    auto& userService = c.Bind(std::make_shared<UserService>(engine));
    if (options.debugKeys) userService.EnableDebugKeys();
    // Purchases on a desktop go through the sandbox store; receipts wait beside the preferences.
    // The player confirms each one in a prompt the store's installer gives it.
    auto purchases = std::make_shared<SandboxStore>(preferences.File().parent_path() / "purchases.json", nullptr);
    // Shared by the context and the StoreService below. With preferences at data/prefs.json, its
    // file is data/purchases.json.
    c.Bind(purchases);
    c.Bind(std::make_shared<StoreService>(c.Get<ReportingService>(), network, userService, purchases, engine));
    c.Bind(std::make_shared<SocialService>(preferences));
    c.Bind(std::make_shared<AdsService>());
    c.Bind(std::make_shared<SignalService>());
    c.Bind(std::make_shared<PushNotificationService>(options.pushAppId));
    c.Bind(std::make_shared<PavendriSDK>(engine, options.account));
}

}  // namespace zob
