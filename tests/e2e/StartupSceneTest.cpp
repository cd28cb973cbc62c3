/*
 * Drives a headless App frame by frame on a temporary data directory and checks what a player
 * would meet at startup. One test reads the loading texts through the UI dump and needs no server;
 * the other signs in against a sandbox server, reloads the scene and compares the services before
 * and after. The tests advance the engine themselves, through Step or StepUntil.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/App.h"
#include "e2e/support/SandboxServer.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneContext.h"
#include "localization/LocalizationController.h"
#include "session/ConnectionKeeper.h"
#include "session/UserService.h"
#include "ui/ScreenManager.h"
#include "ui/UiDump.h"

using namespace zob;

namespace {

AppSettings Headless(const std::filesystem::path& data, std::string api, std::string socket) {
    AppSettings s;
    s.headless = true;
    s.dataDir = data;
    s.user = "lin";
    s.apiUrl = std::move(api);
    s.socketUrl = std::move(socket);
    s.logLevel = engine::LogLevel::Warning;
    return s;
}

bool Shows(engine::Engine& e, const std::string& text) {
    for (const auto& entry : UiDump::Collect(e))
        if (entry.text == text) return true;
    return false;
}

// Steps before it checks, so done() is first asked after one frame. The limit is wall-clock time
// while each frame advances the engine by 1/60 s: with 1.5 seconds and a 3 ms sleep that is at
// most 500 frames, about 8.3 engine seconds.
bool StepUntil(engine::Engine& e, const std::function<bool()>& done, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        e.Step(1.0 / 60);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
}

// No server needed: the loading screen shows before any answer.
TEST(StartupScene, TheLoadingTextsAreChineseOnAFirstRunAndFollowTheSettings) {
    test::TempDir data;
    const auto settings =
        Headless(data.Path(), "http://127.0.0.1:9/api", "ws://127.0.0.1:9/socket/socketcluster/?token=");
    {
        // The inner scope destroys this App before the next one starts on the same directory, so
        // the choice has to survive a full shutdown.
        App app(settings);
        ASSERT_TRUE(app.Start()) << app.Error();
        for (int i = 0; i < 40; ++i) app.GetEngine().Step(1.0 / 60);
        EXPECT_TRUE(Shows(app.GetEngine(), "正在登录…"));
        EXPECT_FALSE(Shows(app.GetEngine(), "Signing in…"));
        // What the settings panel does when English is picked.
        LocalizationController::Instance()->SetLocalizationLanguage(LocalizationLanguage::English);
        app.GetEngine().Step(1.0 / 60);
        EXPECT_TRUE(Shows(app.GetEngine(), "Signing in…"));
    }
    App again(settings);
    ASSERT_TRUE(again.Start()) << again.Error();
    for (int i = 0; i < 40; ++i) again.GetEngine().Step(1.0 / 60);
    EXPECT_TRUE(Shows(again.GetEngine(), "Signing in…")) << "the choice is kept";
}

TEST(StartupScene, AReloadBuildsEverythingAgainAndLeavesNothingOfTheOldScene) {
    test::SandboxServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    test::TempDir data;
    App app(Headless(data.Path(), server.ApiUrl(), server.SocketUrl()));
    ASSERT_TRUE(app.Start()) << app.Error();
    engine::Engine& e = app.GetEngine();
    auto lobby = [&] {
        // Looked up afresh on each call, because a reload replaces the context; a missing one
        // counts as not in the lobby.
        auto* c = e.GetService<engine::SceneContext>();
        return c && c->Get<ScreenManager>().CurrentScreenState() == ScreenState::Lobby;
    };
    ASSERT_TRUE(StepUntil(e, lobby)) << server.Log();
    // This reference does not keep the service alive: it turns false once the old scene is
    // destroyed, which the test expects within one frame of LoadScene.
    engine::Ref<UserService> oldSession = &e.GetService<engine::SceneContext>()->Get<UserService>();
    app.GetApplication().LoadScene("Main");
    e.Step(1.0 / 60);
    EXPECT_FALSE(oldSession) << "the old scene's services are gone";
    ASSERT_TRUE(StepUntil(e, lobby)) << server.Log();
    // The condition is never true, so this simply runs frames for 1.5 seconds, giving an unwanted
    // reconnect time to show itself.
    StepUntil(
        e, [] { return false; }, 1.5);
    // Closing the old socket was asked for: nothing tries to reconnect.
    EXPECT_FALSE(e.GetService<ConnectionKeeper>()->IsReconnecting());
    EXPECT_EQ(e.GetService<engine::SceneContext>()->Get<ScreenManager>().CurrentScreenState(), ScreenState::Lobby);
}

}  // namespace
