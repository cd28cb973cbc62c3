#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/App.h"
#include "e2e/support/SandboxServer.h"
#include "engine/core/Engine.h"

using namespace zob;
namespace fs = std::filesystem;

namespace {

// A server that floods the realtime channel with events the client does not know: the log stays
// a bounded size, summarises the flood and shows none of the tokens the frames carry.
TEST(LogFlood, UnknownEventsForTenSecondsWriteABoundedLog) {
    test::SandboxServer api;  // signs the player in; the flood comes from another peer
    ASSERT_TRUE(api.Running()) << api.Log();
    test::TempDir data;
    const fs::path portFile = data.Path() / "flood.port";
    test::NodeRun flood;
    std::thread peer([&] {
        flood = test::RunNodeFixture("flood-server.js", {"--port-file", portFile.string(), "--seconds", "10"},
                                     std::chrono::seconds(90));
    });
    struct Join {
        std::thread& t;
        ~Join() { t.join(); }
    } join{peer};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(portFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(portFile)) << flood.stderrText;
    const std::string port = test::ReadFile(portFile);

    // Traffic logging on, as a player asked to send a log would have it.
    const fs::path userDir = data.Path() / "users" / "flo";
    fs::create_directories(userDir);
    std::ofstream(userDir / "preferences.json") << R"({"Lumbermill/LogsEnabled": 1})";
    AppSettings s;
    s.headless = true;
    s.dataDir = data.Path();
    s.user = "flo";
    s.apiUrl = api.ApiUrl();
    s.socketUrl = "ws://127.0.0.1:" + port + "/socket/socketcluster/?token=";
    s.logLevel = engine::LogLevel::Info;
    {
        App app(s);
        ASSERT_TRUE(app.Start()) << app.Error();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(13);
        while (std::chrono::steady_clock::now() < end) {
            app.GetEngine().Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    peer.join();
    peer = std::thread([] {});
    ASSERT_TRUE(flood.finished && flood.exitCode == 0) << flood.stderrText;

    std::uintmax_t bytes = 0;
    std::string text;
    for (const auto& entry : fs::directory_iterator(userDir)) {
        if (entry.path().filename().string().rfind("zobzob.log", 0) != 0) continue;
        bytes += entry.file_size();
        text += test::ReadFile(entry.path());
    }
    // Tens of thousands of frames of 2 KB each were sent (flood's stderr says how many).
    EXPECT_LT(bytes, 1u << 20) << flood.stderrText;
    EXPECT_NE(text.find("repeated"), std::string::npos) << text.substr(0, 4000);
    EXPECT_NE(text.find("mysteryEvent"), std::string::npos);
    EXPECT_EQ(text.find("\"token\":\"t"), std::string::npos) << "a token reached the log";
    std::cout << flood.stderrText << "log: " << bytes << " bytes\n";
}

}  // namespace
