/*
 * Runs whole client processes' worth of startup inside the test and checks what carries over from
 * one run to the next: the stored token, the player's identity, a seat at a running table and the
 * connection itself. Client wraps one App and steps it; the fixture's data directory is shared by
 * the clients of a test, so a second Client plays the part of a restart. A first client must be
 * destroyed before its successor is built, which the inner scopes take care of.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/App.h"
#include "e2e/support/SandboxServer.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Image.h"
#include "net/NetworkService.h"
#include "net/bodies/SendBodies.h"
#include "session/ConnectionKeeper.h"
#include "session/UserService.h"
#include "support/LogCapture.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenManager.h"

using namespace zob;
namespace fs = std::filesystem;

namespace {

// One client process in-process: the real composition root against the sandbox server.
struct Client {
    std::unique_ptr<App> app;
    Client(const test::SandboxServer& server, const fs::path& dataDir, const std::string& user = "ann") {
        AppSettings s;
        s.headless = true;
        s.dataDir = dataDir;
        s.user = user;
        s.apiUrl = server.ApiUrl();
        s.socketUrl = server.SocketUrl();
        s.logLevel = engine::LogLevel::Info;
        app = std::make_unique<App>(s);
        // A constructor cannot use ASSERT, so a failed start is recorded here and the test body
        // carries on.
        EXPECT_TRUE(app->Start()) << app->Error();
    }
    engine::Engine& Engine() { return app->GetEngine(); }
    // Dereferenced without a check, so call it only while a scene is loaded. Don't keep the result
    // across a reload, which brings a new context.
    engine::SceneContext& Scene() { return *Engine().GetService<engine::SceneContext>(); }
    ScreenManager& Screens() { return Scene().Get<ScreenManager>(); }
    bool StepUntil(const std::function<bool()>& done, double seconds = 60) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            Engine().Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return false;
    }
    // Gives -1 when the screen or its bar can't be found, so a missing bar is not mistaken for an
    // empty one at 0.
    float BarFill() {
        auto* node = Engine().GetScene().Layer(engine::SceneLayer::Screens).FindChild("LoadingScreen");
        auto* screen = node ? node->GetComponent<LoadingScreen>() : nullptr;
        return screen && screen->LoadingBar() ? screen->LoadingBar()->FillAmount() : -1;
    }
    std::string StoredToken() { return Engine().GetService<engine::Preferences>()->GetString("WebsocketAuthToken"); }
    bool InLobby() { return Screens().CurrentScreenState() == ScreenState::Lobby; }
};

struct Startup : ::testing::Test {
    // gtest builds a new fixture per test, so each test begins as a first run; the directory
    // outlives the clients made in the test body.
    test::TempDir data{"zob-startup-"};
};

TEST_F(Startup, FirstRunStoresATokenAndFillsTheBarAndASecondRunIsTheSamePlayer) {
    test::SandboxServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    zob::testing::LogCapture log;
    std::string token, jwt;
    int userId = 0;
    {
        Client first(server, data.Path());
        ASSERT_TRUE(first.StepUntil([&] { return first.InLobby(); })) << server.Log();
        // The token is awaited separately instead of being assumed present as soon as the lobby
        // shows.
        ASSERT_TRUE(first.StepUntil([&] { return !first.StoredToken().empty(); }));
        EXPECT_FLOAT_EQ(first.BarFill(), 1.f);
        token = first.StoredToken();
        userId = first.Scene().Get<UserService>().UserId();
        jwt = first.Scene().Get<UserService>().AuthData().jwt;
        EXPECT_TRUE(log.Contains("FINISH False"));
    }
    Client second(server, data.Path());
    ASSERT_TRUE(second.StepUntil([&] { return second.InLobby(); })) << server.Log();
    // The stored token went into the handshake; the account (and so the player) is the same.
    EXPECT_EQ(second.Scene().Get<UserService>().UserId(), userId);
    EXPECT_FALSE(second.StoredToken().empty());
    // Needed before the search below: find("") returns 0, not npos, so an empty jwt would make
    // each captured line look like a leak. The token was already seen to be non-empty.
    ASSERT_FALSE(jwt.empty());
    // The capture began before the first client, so this covers the log lines of both runs.
    for (const auto& line : log.Texts()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(jwt), std::string::npos) << line;
    }
}

TEST_F(Startup, APlayerStillSeatedGoesBackToTheTableAndSaysHelloAgain) {
    // Slow bots, so the game is still running when the player comes back.
    test::SandboxOptions slow;
    // A bot takes 3 seconds to move and a turn may last 30, which leaves time to drop one client
    // and start another.
    slow.botDelayMs = 3000;
    slow.turnTimeoutMs = 30000;
    test::SandboxServer server(slow);
    ASSERT_TRUE(server.Running()) << server.Log();
    {
        Client first(server, data.Path());
        ASSERT_TRUE(first.StepUntil([&] { return first.InLobby(); })) << server.Log();
        auto& net = first.Scene().Get<NetworkService>();
        FindRoomSendBody find;
        find.userId = first.Scene().Get<UserService>().UserId();
        find.roomType = "duel";
        net.SendUserChannelEvent(find);
        // Players' information arriving shows that the seat was really given; leaving sooner could
        // mean there is no table to return to.
        ASSERT_TRUE(first.StepUntil([&] { return net.Slot<WebSocketEvents::PlayersInfo>().HasValue(); }))
            << server.Log();
    }  // the client goes away mid-game
    // Started after the first client is gone, so the "FINISH True" expected below can only come
    // from the second.
    zob::testing::LogCapture log;
    Client second(server, data.Path());
    ASSERT_TRUE(second.StepUntil([&] { return second.Screens().CurrentScreenState() == ScreenState::Gameplay; }))
        << server.Log();
    EXPECT_TRUE(log.Contains("FINISH True"));
    EXPECT_EQ(second.Scene().Get<UserService>().LastPlayedRoomType(), "duel");
    // The hello after the acknowledgement brings the table's state back.
    auto& net = second.Scene().Get<NetworkService>();
    EXPECT_TRUE(second.StepUntil([&] { return net.Slot<WebSocketEvents::ReconnectGameState>().HasValue(); }))
        << server.Log();
}

TEST_F(Startup, TheClientComesBackByItselfWhenTheServerReturns) {
    auto server = std::make_unique<test::SandboxServer>();
    ASSERT_TRUE(server->Running()) << server->Log();
    // Kept because the client holds on to the addresses it was given: the replacement server must
    // listen on this same port.
    const int port = server->Port();
    Client client(*server, data.Path());
    ASSERT_TRUE(client.StepUntil([&] { return client.InLobby(); })) << server->Log();
    // Counting starts once the lobby is reached, so the initial load is left out and any count
    // above zero means a reload.
    int loads = 0;
    auto sub = client.app->GetApplication().SceneLoaded.Add([&](const std::string&) { ++loads; });

    server->Stop();
    // Taken from the engine and not from the scene context, as the same pointer is still used
    // after the scene has been reloaded.
    auto* keeper = client.Engine().GetService<ConnectionKeeper>();
    ASSERT_TRUE(client.StepUntil([&] { return keeper->IsReconnecting(); }, 30));
    EXPECT_TRUE(client.Engine().GetScene().Layer(engine::SceneLayer::Popups).FindChild(ConnectionKeeper::NoticeName));
    client.StepUntil([] { return false; }, 2.5);  // a probe or two find nobody

    test::SandboxOptions same;
    same.extraArgs = {"--port", std::to_string(port)};
    test::SandboxServer again(same);
    ASSERT_TRUE(again.Running()) << again.Log();
    ASSERT_EQ(again.Port(), port);
    // Being in the lobby proves little alone, since the client was there before the server
    // stopped. Requiring a new load rules out that old lobby, and it is checked before InLobby
    // touches the scene.
    ASSERT_TRUE(client.StepUntil([&] { return !keeper->IsReconnecting() && loads > 0 && client.InLobby(); }, 90))
        << again.Log();
    EXPECT_FALSE(client.Engine().GetScene().Layer(engine::SceneLayer::Popups).FindChild(ConnectionKeeper::NoticeName));
}

}  // namespace
