// A friends room through the client itself: two headless zobzob processes against the real sandbox
// server (fast pacing), one creating the room, the other joining with the code read from the first's
// log, playing their duel to its end by --autoplay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "e2e/support/ClientProcess.h"
#include "e2e/support/SandboxServer.h"

namespace zob {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Capture(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

TEST(FriendRoom, TwoClientsMeetByTheCodeAndPlayTheirDuelToTheEnd) {
    test::TempDir tmp{"zob-friends-"};
    test::SandboxServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    const fs::path dir = tmp.Path();
    test::ClientProcess host(
        server, dir / "host", "host",
        {"--fixed-step", "--autoplay", "--friend-create", "--friend-room-type", "duel", "--quit-after-games", "1"},
        dir / "host.log");
    ASSERT_TRUE(host.WaitForLog("friend room code: ", 120s)) << host.Log();
    const std::string code = Capture(host.Log(), R"(friend room code: (\d{6}))");
    ASSERT_EQ(code.size(), 6u) << host.Log();

    test::ClientProcess guest(server, dir / "guest", "guest",
                              {"--fixed-step", "--autoplay", "--friend-join", code, "--quit-after-games", "1"},
                              dir / "guest.log");
    const auto hostStatus = host.Wait(180s);
    const auto guestStatus = guest.Wait(30s);
    ASSERT_TRUE(hostStatus && guestStatus) << host.Log() << "\n----\n" << guest.Log() << "\n----\n" << server.Log();
    EXPECT_EQ(*hostStatus, 0) << host.Log();
    EXPECT_EQ(*guestStatus, 0) << guest.Log();
    for (const std::string& log : {host.Log(), guest.Log()}) {
        EXPECT_NE(log.find("Autoplay: 1 games ended; quitting"), std::string::npos) << log;
        EXPECT_EQ(log.find("[error] Autoplay"), std::string::npos) << log;
    }
    // One table, the two of them at it.
    const std::string room = Capture(host.Log(), "room_([A-Za-z0-9]+)_client");
    EXPECT_FALSE(room.empty()) << host.Log();
    EXPECT_EQ(room, Capture(guest.Log(), "room_([A-Za-z0-9]+)_client"));
    EXPECT_NE(host.Log().find("Autoplay: start the friends room"), std::string::npos) << "the host started it";
}

}  // namespace
}  // namespace zob
