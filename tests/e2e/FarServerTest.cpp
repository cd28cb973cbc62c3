// The client's waits on the server against a far server and a gone one, with the game clock run as
// fast as frames can be made (--fixed-step): only what the player sees may speed up, never how long
// the client waits for the server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/App.h"
#include "e2e/support/SandboxServer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneContext.h"
#include "engine/net/support/NodeProcess.h"
#include "session/ConnectionKeeper.h"
#include "ui/ScreenManager.h"

namespace zob {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The server's own pacing: bots think for a second, a turn lasts twenty, tables wait ten for people.
test::SandboxOptions DefaultPacing() {
    test::SandboxOptions o;
    o.botDelayMs = 1100;
    o.turnTimeoutMs = 20000;
    o.waitForPlayersMs = 10000;
    o.pollMs = 1000;
    return o;
}

// Runs the client executable to its end (killed at the limit); returns its exit status, or none.
std::optional<int> RunClient(std::vector<std::string> args, const fs::path& log, std::chrono::seconds limit) {
    args.insert(args.begin(), (fs::path(ZOB_BINARY_DIR) / "src" / "app" / "zobzob").string());
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(100ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Every answer of the server (HTTP, the socket's upgrade and each of its frames) half a second late.
TEST(FarServer, AFixedStepClientReachesTheLobbyAndFinishesADuel) {
    test::SandboxServer server(DefaultPacing());
    ASSERT_TRUE(server.Running()) << server.Log();
    test::NodeProcess proxy{"slow-proxy.js", {"--target-port", std::to_string(server.Port()), "--delay-ms", "500"}};
    ASSERT_TRUE(proxy.Running());
    test::TempDir dir{"zob-far-"};
    const std::string base = "127.0.0.1:" + std::to_string(proxy.Port());
    const auto status =
        RunClient({"--api-url", "http://" + base + "/api", "--socket-url",
                   "ws://" + base + "/socket/socketcluster/?token=", "--data-dir", dir.Path().string(), "--user", "far",
                   "--headless", "--fixed-step", "--autoplay", "--quit-after-games", "1", "--log-level", "info"},
                  dir.Path() / "client.log", 240s);
    const std::string log = test::ReadFile(dir.Path() / "client.log");
    ASSERT_TRUE(status) << "still running at the limit\n" << log;
    EXPECT_EQ(*status, 0) << log;
    EXPECT_EQ(log.find("does not answer"), std::string::npos) << log;
    EXPECT_NE(log.find("FINISH False"), std::string::npos) << "reached the lobby\n" << log;
    EXPECT_NE(log.find("Autoplay: game 1 ended"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "Connection lost"), 0) << log;
    EXPECT_LE(Count(log, "Autoplay: play duel"), 2) << "the autoplayer waits for the server in real time too";
}

// A server gone for good, the frames stepped as fast as they come: the client asks again on its
// back-off in real time (about 1, 3 and 7 s after the loss), not once every few frames.
TEST(FarServer, AGoneServerIsAskedOnTheBackOffInRealTime) {
    auto server = std::make_unique<test::SandboxServer>();
    ASSERT_TRUE(server->Running()) << server->Log();
    test::TempDir dir{"zob-gone-"};
    AppSettings s;
    s.headless = true;
    s.dataDir = dir.Path();
    s.user = "gone";
    s.apiUrl = server->ApiUrl();
    s.socketUrl = server->SocketUrl();
    s.logLevel = engine::LogLevel::Warning;
    App app(s);
    ASSERT_TRUE(app.Start()) << app.Error();
    engine::Engine& e = app.GetEngine();
    auto stepFor = [&e](std::chrono::milliseconds wall, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + wall;
        while (std::chrono::steady_clock::now() < until) {
            e.Step(1.0 / 60);
            if (done()) return true;
        }
        return false;
    };
    auto inLobby = [&e] {
        auto* c = e.GetService<engine::SceneContext>();
        return c && c->Get<ScreenManager>().CurrentScreenState() == ScreenState::Lobby;
    };
    ASSERT_TRUE(stepFor(60s, inLobby)) << server->Log();

    auto* keeper = e.GetService<ConnectionKeeper>();
    server->Stop();
    ASSERT_TRUE(stepFor(30s, [&] { return keeper->IsReconnecting(); }));
    const double gameStart = e.Time();
    stepFor(7500ms, [] { return false; });
    EXPECT_GT(e.Time() - gameStart, 7.5) << "the game clock ran ahead of the wall clock";
    EXPECT_GE(keeper->Attempts(), 3);
    EXPECT_LE(keeper->Attempts(), 4) << "at most one attempt per back-off step";
}

}  // namespace
}  // namespace zob
