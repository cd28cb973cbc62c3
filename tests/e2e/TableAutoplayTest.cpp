// Whole games through the client itself: the zobzob executable, headless, against the real sandbox
// server with fast pacing, playing by --autoplay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/support/ClientProcess.h"
#include "e2e/support/SandboxServer.h"
#include "support/EnglishWords.h"

namespace zob {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::ClientProcess;

// The room the client sat at, from its log.
std::string RoomOf(const std::string& log) {
    std::smatch m;
    static const std::regex room("room_([A-Za-z0-9]+)_client");
    return std::regex_search(log, m, room) ? m[1].str() : std::string();
}

// The first capture of `pattern` in `text`, or "".
std::string Capture(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

// Card codes of a comma-separated list, as a set.
std::multiset<std::string> Cards(const std::string& list) {
    std::multiset<std::string> cards;
    std::stringstream in(list);
    for (std::string code; std::getline(in, code, ',');)
        if (!code.empty()) cards.insert(code);
    return cards;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class TableAutoplay : public ::testing::Test {
protected:
    void Start(test::SandboxOptions options = {}) {
        server = std::make_unique<test::SandboxServer>(options);
        ASSERT_TRUE(server->Running()) << server->Log();
    }
    fs::path Dir(const std::string& name) { return tmp.Path() / name; }

    test::TempDir tmp{"zob-table-"};
    std::unique_ptr<test::SandboxServer> server;
};

TEST_F(TableAutoplay, ADuelAndAPartyArePlayedToTheirEnd) {
    test::SandboxOptions options;
    options.extraArgs = {"--rounds-party", "1"};
    Start(options);
    for (const std::string type : {"duel", "party"}) {
        SCOPED_TRACE(type);
        // The duel is played by tapping, the party by the keys.
        const std::string input = type == "duel" ? "mouse" : "keys";
        ClientProcess client(
            *server, Dir(type), "p-" + type,
            {"--fixed-step", "--autoplay", "--autoplay-input", input, "--room-type", type, "--quit-after-games", "1"},
            Dir(type + ".log"));
        const auto status = client.Wait(150s);
        ASSERT_TRUE(status) << "still playing:\n" << client.Log();
        EXPECT_EQ(*status, 0) << client.Log();
        const std::string log = client.Log();
        EXPECT_NE(log.find("Autoplay: 1 games ended; quitting"), std::string::npos) << log;
        EXPECT_EQ(log.find("[error] Seating skipped"), std::string::npos) << log;
        EXPECT_EQ(log.find("could not be reached through the input"), std::string::npos) << log;
    }
}

TEST_F(TableAutoplay, TwoClientsMeetAtOneDuelAndPlayEachOtherToTheEnd) {
    test::SandboxOptions options;
    options.waitForPlayersMs = 20000;  // the table waits for the second person instead of a bot
    Start(options);
    ClientProcess a(*server, Dir("a"), "a", {"--fixed-step", "--autoplay", "--quit-after-games", "1"}, Dir("a.log"));
    ClientProcess b(*server, Dir("b"), "b", {"--fixed-step", "--autoplay", "--quit-after-games", "1"}, Dir("b.log"));
    const auto sa = a.Wait(150s);
    const auto sb = b.Wait(30s);
    ASSERT_TRUE(sa && sb) << a.Log() << "\n----\n" << b.Log();
    EXPECT_EQ(*sa, 0) << a.Log();
    EXPECT_EQ(*sb, 0) << b.Log();
    const std::string room = RoomOf(a.Log());
    EXPECT_FALSE(room.empty());
    EXPECT_EQ(room, RoomOf(b.Log())) << "both at one table";
    EXPECT_EQ(server->Log().find(room + ": duel starts with bot"), std::string::npos) << "no bot took a seat";
}

TEST_F(TableAutoplay, AClientKilledMidGameSitsBackAtItsSeatWithItsHand) {
    test::SandboxOptions options;
    options.botDelayMs = 250;  // slow enough that the game outlives the restart
    // Long enough that the player's turn never times out between the return and the fan's report:
    // the server's move for the seat would change the hand in that window.
    options.turnTimeoutMs = 20000;
    options.extraArgs = {"--rounds-duel", "2", "--log-level", "verbose"};  // verbose: the hand at the return
    Start(options);
    std::string room;
    {
        ClientProcess first(*server, Dir("k"), "k", {"--autoplay"}, Dir("k1.log"));
        ASSERT_TRUE(first.WaitForLog("ScreenManager: Gameplay", 60s)) << first.Log();
        ASSERT_TRUE(first.WaitForLog("PlayerIndex", 60s)) << first.Log();
        std::this_thread::sleep_for(2s);
        room = RoomOf(first.Log());
        first.Kill();
    }
    ASSERT_FALSE(room.empty());
    ClientProcess again(*server, Dir("k"), "k", {"--autoplay", "--quit-after-games", "1"}, Dir("k2.log"));
    ASSERT_TRUE(again.WaitForLog("PlayerIndex", 60s)) << again.Log();
    const std::string log = again.Log();
    EXPECT_EQ(RoomOf(log), room) << "back at the same table";
    EXPECT_EQ(Count(log, "ScreenManager: Lobby"), 0) << "straight to the table, not through the lobby\n" << log;
    // The fan shows exactly the cards the server holds for the player at the return.
    ASSERT_TRUE(again.WaitForLog("after the reconnection shows", 30s)) << again.Log();
    const std::string user = Capture(again.Log(), R"(Autoplay: the hand of user (\d+) after the reconnection)");
    const std::string shown = Capture(again.Log(), R"(after the reconnection shows ([A-Za-z,]*))");
    const std::string held =
        Capture(server->Log(), "table " + room + ": user " + user + R"( is back at seat \d+ holding ([A-Za-z,]*))");
    ASSERT_FALSE(held.empty()) << "back in the middle of a round\n" << server->Log();
    EXPECT_EQ(Cards(shown), Cards(held)) << "shown " << shown << ", held " << held;
    const auto status = again.Wait(240s);
    ASSERT_TRUE(status) << again.Log();
    EXPECT_EQ(*status, 0) << again.Log();
}

TEST_F(TableAutoplay, InRealTimeTheAutoplayerFinishesADuelWithoutMissingATurn) {
    test::SandboxOptions options;
    options.botDelayMs = 300;
    options.turnTimeoutMs = 8000;
    options.extraArgs = {"--log-level", "verbose"};
    Start(options);
    const auto start = std::chrono::steady_clock::now();
    ClientProcess client(*server, Dir("rt"), "rt", {"--autoplay", "--quit-after-games", "1"}, Dir("rt.log"));
    const auto status = client.Wait(110s);
    ASSERT_TRUE(status) << client.Log();
    EXPECT_EQ(*status, 0) << client.Log();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100s);
    // The only person at the table is the autoplayer: bots never run out of time.
    const std::string log = server->Log();
    EXPECT_EQ(Count(log, "timed out"), 0) << log;
    EXPECT_EQ(log.find("out of turn dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused move"), std::string::npos) << log;
}

// The exit popup through the input a player uses: the home button and "no" first (the game goes on),
// then Esc and "yes". The other person plays on against the leaver's bot, and the leaver, started
// again while that game still runs, is in the lobby.
TEST_F(TableAutoplay, LeavingThroughTheExitPopupReturnsToTheLobbyWhileTheOtherPlaysOn) {
    test::SandboxOptions options;
    options.waitForPlayersMs = 20000;  // a table of two people, no bot at the start
    options.extraArgs = {"--rounds-duel", "3"};  // the game outlives the leaver's restart
    Start(options);
    ClientProcess leaver(*server, Dir("a"), "a",
                         {"--fixed-step", "--autoplay", "--stay-after-moves", "1", "--leave-after-moves", "3"},
                         Dir("a1.log"));
    ClientProcess other(*server, Dir("b"), "b", {"--fixed-step", "--autoplay", "--quit-after-games", "1"},
                        Dir("b.log"));
    const auto left = leaver.Wait(90s);
    ASSERT_TRUE(left) << leaver.Log();
    EXPECT_EQ(*left, 0) << leaver.Log();
    const std::string log = leaver.Log();
    const std::string room = RoomOf(log);
    const std::string user = Capture(log, R"(Autoplay: user (\d+), after)");
    ASSERT_FALSE(room.empty()) << log;
    ASSERT_FALSE(user.empty()) << log;
    EXPECT_NE(log.find("Autoplay: answered no; the game goes on"), std::string::npos) << log;
    EXPECT_NE(log.find("after 3 moves, Esc to leave the table"), std::string::npos) << "moves after the no\n" << log;
    const auto yes = log.find("the exit popup is up; tapping yes");
    ASSERT_NE(yes, std::string::npos) << log;
    EXPECT_NE(log.find("ScreenManager: Lobby", yes), std::string::npos) << log;
    EXPECT_NE(log.find("Autoplay: left the table for the lobby; quitting"), std::string::npos) << log;

    // Started again at once: the welcome sends it to the lobby while the table still plays. In real
    // time: the start-up waits for the server on the wall clock, which 240 stepped frames outrun.
    const fs::path dump = Dir("a2-ui.json");
    ClientProcess again(*server, Dir("a"), "a", {"--frames", "240", "--dump-ui", dump.string()}, Dir("a2.log"));
    const auto restarted = again.Wait(60s);
    ASSERT_TRUE(restarted) << again.Log();
    EXPECT_EQ(*restarted, 0) << again.Log();
    EXPECT_EQ(Count(again.Log(), "ScreenManager: Gameplay"), 0) << again.Log();
    const std::string ui = test::ReadFile(dump);
    EXPECT_NE(ui.find("\"Screens/LobbyScreen"), std::string::npos) << ui;
    EXPECT_EQ(ui.find("\"Screens/GameplayScreen"), std::string::npos) << ui;

    const auto played = other.Wait(120s);
    ASSERT_TRUE(played) << other.Log();
    EXPECT_EQ(*played, 0) << other.Log();
    EXPECT_EQ(RoomOf(other.Log()), room);
    const std::string s = server->Log();
    const auto leave = s.find("table " + room + ": user " + user + " left the running game");
    const auto lobby = s.find("user " + user + ": welcome to the lobby", leave);
    const auto over = s.find("table " + room + ": game over");
    ASSERT_NE(leave, std::string::npos) << s;
    EXPECT_NE(lobby, std::string::npos) << s;
    EXPECT_NE(over, std::string::npos) << "the game went on to its end\n" << s;
    EXPECT_LT(lobby, over) << "the restart came while the game still ran\n" << s;
    EXPECT_EQ(s.find("every player left"), std::string::npos) << s;
}

// English words in a --dump-ui file: every shown text but the names at the seats and on the panels.
std::vector<std::string> EnglishInDump(const fs::path& dump) {
    const auto nodes = nlohmann::json::parse(test::ReadFile(dump), nullptr, false);
    std::set<std::string> allowed = zob::testing::AlwaysAllowedWords();
    static const std::set<std::string> nameNodes = {"NameText", "Name", "FirstChar", "AvatarInitial"};
    for (const auto& n : nodes)
        if (nameNodes.contains(n.value("name", "")))
            for (const auto& w : zob::testing::LatinWords(n.value("text", ""))) allowed.insert(w);
    std::vector<std::string> words;
    for (const auto& n : nodes)
        for (const auto& w : zob::testing::LatinWords(n.value("text", "")))
            if (!allowed.contains(w)) words.push_back(n.value("path", "") + ": " + w);
    return words;
}

// A player who reads only Chinese (the language of a first start) plays a duel to its end: the
// lobby, the table and the result's replay offer show no English but names.
TEST_F(TableAutoplay, InChineseTheLobbyTheTableAndTheResultShowNoEnglish) {
    Start();
    const fs::path lobby = Dir("lobby-ui.json"), table = Dir("table-ui.json"), result = Dir("result-ui.json");
    // The frame counts run in real time: stepped, they can outrun the start-up's wait for the server.
    ClientProcess first(*server, Dir("zh"), "zh", {"--frames", "240", "--dump-ui", lobby.string()},
                        Dir("zh-lobby.log"));
    ASSERT_EQ(first.Wait(60s), std::optional<int>(0)) << first.Log();
    EXPECT_NE(test::ReadFile(lobby).find("\"Screens/LobbyScreen"), std::string::npos) << "the lobby was shown";
    ClientProcess mid(*server, Dir("zh"), "zh",
                      {"--autoplay", "--stay-after-moves", "1", "--frames", "900", "--dump-ui", table.string()},
                      Dir("zh-table.log"));
    ASSERT_EQ(mid.Wait(120s), std::optional<int>(0)) << mid.Log();
    ClientProcess played(*server, Dir("zh"), "zh",
                         {"--fixed-step", "--autoplay", "--quit-after-games", "1", "--dump-ui", result.string()},
                         Dir("zh-result.log"));
    ASSERT_EQ(played.Wait(150s), std::optional<int>(0)) << played.Log();
    for (const auto& dump : {lobby, table, result}) {
        const std::string ui = test::ReadFile(dump);
        ASSERT_FALSE(ui.empty()) << dump;
        for (const auto& word : EnglishInDump(dump)) ADD_FAILURE() << dump.filename() << ": " << word;
    }
    EXPECT_NE(test::ReadFile(table).find("\"Screens/GameplayScreen"), std::string::npos) << "the table was shown";
    EXPECT_NE(test::ReadFile(result).find("WantToReplayPanel"), std::string::npos)
        << "the result's replay offer was shown";
}

}  // namespace
}  // namespace zob
