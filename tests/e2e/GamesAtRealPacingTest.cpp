// Whole games at the pacing players get: the sandbox server at its default pacing (bots think about a
// second, a turn lasts 20 s, the game's end follows the last round's results by several seconds), the
// client executable in real time (no --fixed-step), autoplaying. Only a party's length is cut to one
// round and a lone player's wait for other people: bots take the seats at once.
//
// Each run holds what the client showed against the game end the server sent (the autoplayer logs
// both): every seat's place badge was drawn with its place, the result panel wrote the gold and the
// experience of that end; no turn ran out on the autoplayer and the client exited 0.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/support/ClientProcess.h"
#include "e2e/support/SandboxServer.h"
#include "ui/NumberFormat.h"

namespace zob {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ClientProcess;

struct EndEntry {
    int place = 0;
    int gold = 0;
    int xp = 0;
};

// One game's end as a client logged it: what the server sent and what the table showed.
struct GameEndSeen {
    std::map<int, EndEntry> sent;  // by user
    std::map<int, double> badgeSeconds;
    int me = 0;
    std::string gold, xp;  // the result panel's texts
};

std::vector<GameEndSeen> GameEnds(const std::string& log) {
    std::vector<GameEndSeen> ends;
    static const std::regex sentLine(R"(Autoplay: game (\d+) end sent:([^\n]*))");
    static const std::regex shownLine(R"(Autoplay: game (\d+) end shown:([^\n]*))");
    static const std::regex entry(R"(user (\d+) place (\d+) gold (-?\d+) xp (\d+);)");
    static const std::regex badge(R"(badge of user (\d+) for ([0-9.]+) s;)");
    static const std::regex result(R"(result of user (\d+) gold '([^']*)' xp '([^']*)')");
    for (std::sregex_iterator it(log.begin(), log.end(), sentLine), end; it != end; ++it) {
        GameEndSeen seen;
        const std::string list = (*it)[2].str();
        for (std::sregex_iterator e(list.begin(), list.end(), entry); e != std::sregex_iterator(); ++e)
            seen.sent[std::stoi((*e)[1])] = {std::stoi((*e)[2]), std::stoi((*e)[3]), std::stoi((*e)[4])};
        ends.push_back(seen);
    }
    std::size_t i = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), shownLine), end; it != end && i < ends.size(); ++it, ++i) {
        const std::string list = (*it)[2].str();
        for (std::sregex_iterator b(list.begin(), list.end(), badge); b != std::sregex_iterator(); ++b)
            ends[i].badgeSeconds[std::stoi((*b)[1])] = std::stod((*b)[2]);
        std::smatch m;
        if (std::regex_search(list, m, result)) {
            ends[i].me = std::stoi(m[1]);
            ends[i].gold = m[2];
            ends[i].xp = m[3];
        }
    }
    return ends;
}

std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

// What a run must show of each game's end: `stake` is what a lost game costs.
void CheckGameEnds(const std::string& log, std::size_t games, std::size_t seats, int stake) {
    const auto ends = GameEnds(log);
    ASSERT_EQ(ends.size(), games) << log;
    for (std::size_t g = 0; g < ends.size(); ++g) {
        const GameEndSeen& seen = ends[g];
        SCOPED_TRACE("game " + std::to_string(g + 1));
        ASSERT_EQ(seen.sent.size(), seats) << log;
        for (const auto& [user, e] : seen.sent) {
            const auto shown = seen.badgeSeconds.find(user);
            EXPECT_TRUE(shown != seen.badgeSeconds.end() && shown->second >= 1.0)
                << "user " << user << "'s badge of place " << e.place << " was not shown long enough to be read";
        }
        ASSERT_TRUE(seen.sent.contains(seen.me)) << "the player's own entry\n" << log;
        const EndEntry& mine = seen.sent.at(seen.me);
        if (mine.gold > 0) EXPECT_EQ(seen.gold, "+" + Trimmed(NumberFormat::Thousands(mine.gold)));
        else EXPECT_EQ(seen.gold, "-" + std::to_string(stake)) << "a lost game says the stake it cost";
        EXPECT_EQ(seen.xp, NumberFormat::Thousands(mine.xp)) << "the pattern's own blanks included";
    }
}

std::string RoomsOf(const std::string& log) {
    std::string rooms;
    static const std::regex room("room_([A-Za-z0-9]+)_client");
    for (std::sregex_iterator it(log.begin(), log.end(), room), end; it != end; ++it)
        if (rooms.find((*it)[1].str()) == std::string::npos) rooms += (*it)[1].str() + " ";
    return rooms;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class GamesAtRealPacing : public ::testing::Test {
protected:
    // The server's default pacing; `waitForPeople` false lets bots take the empty seats at once.
    void Start(bool waitForPeople, std::vector<std::string> extra = {}) {
        test::SandboxOptions options;
        options.botDelayMs = 1100;
        options.turnTimeoutMs = 20000;
        options.waitForPlayersMs = waitForPeople ? 10000 : 50;
        options.pollMs = 1000;
        // A seeded server deals the same cards every run and the autoplayer answers them the same way,
        // so a run's length stays the same from run to run.
        options.extraArgs = {"--seed", "7"};
        options.extraArgs.insert(options.extraArgs.end(), extra.begin(), extra.end());
        server = std::make_unique<test::SandboxServer>(options);
        ASSERT_TRUE(server->Running()) << server->Log();
    }
    fs::path Dir(const std::string& name) { return tmp.Path() / name; }
    // The common checks of a finished run.
    void CheckRun(ClientProcess& client, std::optional<int> status) {
        const std::string log = client.Log();
        ASSERT_TRUE(status) << "still running at the limit\n" << log;
        EXPECT_EQ(*status, 0) << log;
        EXPECT_EQ(log.find("Autoplay: giving up"), std::string::npos) << log;
        EXPECT_EQ(log.find("could not be reached through the input"), std::string::npos) << log;
        const auto ends = GameEnds(log);
        if (!ends.empty()) {
            EXPECT_EQ(server->Log().find("turn of user " + std::to_string(ends.front().me) + " timed out"),
                      std::string::npos)
                << "a turn ran out on the autoplayer\n"
                << server->Log();
        }
    }

    test::TempDir tmp{"zob-games-real-"};
    std::unique_ptr<test::SandboxServer> server;
};

TEST_F(GamesAtRealPacing, ADuelToItsEndThenAReplayIntoASecondGame) {
    Start(false);
    ClientProcess client(*server, Dir("d"), "d", {"--autoplay", "--room-type", "duel", "--quit-after-games", "2"},
                         Dir("d.log"));
    CheckRun(client, client.Wait(280s));
    const std::string log = client.Log();
    CheckGameEnds(log, 2, 2, 100);
    EXPECT_EQ(Count(RoomsOf(log), " "), 2) << "the replay sat at a second table: " << RoomsOf(log);
    EXPECT_EQ(Count(log, "ScreenManager: Lobby"), 1) << "the replay went from table to table, not through the lobby";
}

TEST_F(GamesAtRealPacing, AFourSeatPartyToItsEnd) {
    Start(false, {"--rounds-party", "1"});
    ClientProcess client(*server, Dir("p"), "p",
                         {"--autoplay", "--autoplay-input", "keys", "--room-type", "party", "--quit-after-games", "1"},
                         Dir("p.log"));
    CheckRun(client, client.Wait(280s));
    CheckGameEnds(client.Log(), 1, 4, 250);
}

TEST_F(GamesAtRealPacing, TwoClientsAtOneDuelTable) {
    Start(true);
    ClientProcess a(*server, Dir("a"), "a", {"--autoplay", "--quit-after-games", "1"}, Dir("a.log"));
    ClientProcess b(*server, Dir("b"), "b", {"--autoplay", "--quit-after-games", "1"}, Dir("b.log"));
    const auto sa = a.Wait(200s);
    const auto sb = b.Wait(30s);
    for (ClientProcess* c : {&a, &b}) {
        SCOPED_TRACE(c == &a ? "a" : "b");
        CheckRun(*c, c == &a ? sa : sb);
        CheckGameEnds(c->Log(), 1, 2, 100);
    }
    const std::string room = RoomsOf(a.Log());
    EXPECT_EQ(Count(room, " "), 1) << room;
    EXPECT_EQ(room, RoomsOf(b.Log())) << "both at one table";
    const auto endsA = GameEnds(a.Log()), endsB = GameEnds(b.Log());
    if (!endsA.empty() && !endsB.empty()) {
        EXPECT_NE(endsA[0].me, endsB[0].me);
        EXPECT_TRUE(endsA[0].sent.contains(endsB[0].me)) << "the other person, not a bot, in the game end";
    }
}

}  // namespace
}  // namespace zob
