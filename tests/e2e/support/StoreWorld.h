#pragma once

// The store, the rewards and the leaderboard against the real sandbox server: the real popup and
// panel layers, session, network, purchase and store services in a container, the store's
// controllers and views as the game installs them. The clock is stepped frame by frame; steps
// wait a millisecond each so that the server's answers come in.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "e2e/support/SandboxServer.h"
#include "engine/core/SceneContext.h"
#include "engine/net/HttpClient.h"
#include "engine/templates/Templates.h"
#include "leaderboard/LeaderboardInstaller.h"
#include "net/NetworkService.h"
#include "net/bodies/RequestBodies.h"
#include "session/PavendriSDK.h"
#include "session/ReportingService.h"
#include "session/SandboxStore.h"
#include "session/StoreService.h"
#include "session/UserService.h"
#include "store/SandboxPurchasePopup.h"
#include "store/StoreInstaller.h"
#include "support/Pictures.h"
#include "ui/ScreenManager.h"
#include "ui/popups/PopupsFixture.h"
#include "ui/popups/RewardedVideoPopup.h"

namespace zob::test {

class StoreWorld : public testing::PopupsFixture {
public:
    StoreWorld() {
        server = std::make_unique<SandboxServer>(Options());
        EXPECT_TRUE(server->Running()) << server->Log();
        NetworkSettings settings;
        settings.apiBaseUrl = server->ApiUrl();
        settings.socketUrl = server->SocketUrl();
        NetworkPlatform platform{.currentPlatform = "default",
                                 .isAndroid = false,
                                 .applicationVersion = "1.0.0",
                                 .operatingSystem = "Debian GNU/Linux 12",
                                 .deviceName = "e2e",
                                 .deviceModel = "loopback"};
        auto& c = container;
        c.Bind(std::shared_ptr<engine::Engine>(&engine, [](engine::Engine*) {}));
        auto& net = c.Bind(std::make_shared<NetworkService>(
            settings, platform, *preferences, http, engine.Queue(),
            [this](double s, std::function<void()> fn) { engine.Routines().After(s, std::move(fn)); }));
        auto& user = c.Bind(std::make_shared<UserService>(engine));
        auto& reporting = c.Bind(std::make_shared<ReportingService>());
        sandbox = std::make_shared<SandboxStore>(
            folder / "purchases.json", [this](const PurchaseProduct& p, std::function<void(bool)> answer) {
                SandboxPurchasePopup::Ask(engine, popups.get(), container.Find<UserService>(), p, std::move(answer));
            });
        c.Bind(std::make_shared<StoreService>(reporting, net, user, sandbox, engine, 10));
        PavendriSDK::Settings sdk;
        sdk.accountFile = folder / "account.json";
        sdk.displayName = "e2e";
        sdk.videoSeconds = 0.2;
        c.Bind(std::make_shared<PavendriSDK>(engine, sdk));
        c.Bind(std::make_shared<ScreenManager>(engine, user));
        c.Bind(std::shared_ptr<PopupsManager>(popups.get(), [](PopupsManager*) {}));
        c.Bind(std::shared_ptr<PanelsManager>(panels.get(), [](PanelsManager*) {}));
        c.Bind(std::shared_ptr<SoundManager>(sound.get(), [](SoundManager*) {}));
        auto& templates = engine::Templates::Of(engine);
        if (!templates.IsRegistered("RewardedVideoPopup")) templates.Register<RewardedVideoPopup>("RewardedVideoPopup");
        InstallStore(c);
        InstallLeaderboard(c);
        engine.SetService<engine::SceneContext>(
            std::shared_ptr<engine::SceneContext>(&container, [](engine::SceneContext*) {}));
        // The pictures and the texts the tests read are the English ones, whatever the machine's locale;
        // pictures for the docs can be drawn in Chinese (ZOB_SCREENS_LANG=zh, with ZOB_SCREENS_DIR).
        localization->SetLocalizationLanguage(ChinesePictures() ? LocalizationLanguage::China
                                                                : LocalizationLanguage::English);
    }
    ~StoreWorld() override {
        if (auto* net = container.Find<NetworkService>()) net->DisconnectSocket();
        engine.GetScene().Clear();
        engine.SetService<engine::SceneContext>(nullptr);
    }

    static SandboxOptions Options() { return {}; }

    NetworkService& Net() { return container.Get<NetworkService>(); }
    UserService& User() { return container.Get<UserService>(); }
    ScreenManager& Screens() { return container.Get<ScreenManager>(); }

    // Steps frames (each with a short real pause for the server) until `done`, at most `cap`.
    bool Until(const std::function<bool()>& done, std::chrono::seconds cap = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + cap;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            engine.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Signs in as the start-up does and fetches the catalogue into the session; the store service
    // registers its products.
    void SignIn(const std::string& uid) {
        bool done = false;
        AuthRequestBody auth;
        auth.uid = uid;
        auth.name = uid;
        Net().UserAuth(
            auth,
            [&](const AuthResponseBody& a) {
                User().SetAuthData(a);
                done = true;
            },
            [&](int, const std::string&) { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        ASSERT_TRUE(User().HasSession());
        // As the start-up: the realtime channel names the player for the requests that follow.
        Net().StartSocket(User().AuthData().jwt, User().UserId());
        done = false;
        Net().GetStoreItems(
            [&](const StoreItemsResponse& s) {
                User().SetStoreData(s);
                done = true;
            },
            [&](int, const std::string&) { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        if (auto data = User().StoreData().Value()) container.Get<StoreService>().Initialize(GoldStoreItems(*data));
    }

    int ServerBalance() {
        std::optional<int> gold;
        Net().UpdateUserInfo([&](const UserUpdateResponseBody& u) { gold = u.gold; },
                             [&](int, const std::string&) { gold = -1; });
        EXPECT_TRUE(Until([&] { return gold.has_value(); }));
        return gold.value_or(-1);
    }

    // Draws the frame and saves it as <name>.png (kept in ZOB_SCREENS_DIR when set: to look at, or for the docs).
    void Picture(const std::string& name) {
        if (!renderer) {
            ADD_FAILURE() << "Picture needs UseOffscreen()";
            return;
        }
        Frames(1);
        std::string error;
        EXPECT_TRUE(renderer->SaveScreenshot(pictures / (name + ".png"), &error)) << error;
    }
    zob::testing::PictureFolder pictures;
    // Chinese pictures are asked for only with a picture folder: the checks read English texts.
    static bool ChinesePictures() {
        const char* dir = std::getenv("ZOB_SCREENS_DIR");
        const char* lang = std::getenv("ZOB_SCREENS_LANG");
        return dir && *dir && lang && std::string_view(lang) == "zh";
    }

    std::unique_ptr<SandboxServer> server;
    engine::HttpClient http;
    engine::Subscription hook = http.DriveFrom(engine);
    std::shared_ptr<SandboxStore> sandbox;
    engine::SceneContext container;
};

}  // namespace zob::test
