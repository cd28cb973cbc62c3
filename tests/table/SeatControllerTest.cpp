/*
 * Puts three seat controllers on one set of slots and turns what they announce into text lines, so
 * that a test can compare the whole table's answer to one event. Each line starts with the seat's
 * id, and the log is emptied before each written event, so an expected list holds the lines of
 * that event alone. The lists run by seat, 7, 8, 9, the order in which the controllers are made.
 * Clock, texts and sounds are replaced by callbacks, which keeps the lines the same on each run.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "table/HandsFixture.h"
#include "table/SeatController.h"

using namespace zob;

namespace {

constexpr int kMe = 7, kLeft = 8, kRight = 9;

// Without a user the body is an opening card, which nobody played. The timeout is in milliseconds,
// so the default of 20000 appears as "timer 20".
PlayedCardBody Move(std::optional<int> user, int next, int timeout = 20000) {
    PlayedCardBody b;
    b.userId = user;
    b.card = "a";
    b.type = 1;
    b.nextUser = next;
    b.timeout = timeout;
    return b;
}
// Works on a copy, so a case can wrap a Move in one expression. The count to collect matters for
// the seven, the only case that sets it.
PlayedCardBody WithTooltip(PlayedCardBody b, std::string name, int collect = 0) {
    b.tooltipObject = TooltipData{std::move(name), collect};
    return b;
}

struct SeatControllerTest : zob::testing::HandsFixture {
    SeatControllerTest() {
        for (int id : {kMe, kLeft, kRight}) {
            SeatController::Collaborators c;
            c.mainThread = &engine.Queue();
            c.slots = &slots;
            c.localUserId = [] { return kMe; };
            c.showOpponentPanel = [this, id](const UserInfo& u) {
                Log(id, "opponentPanel " + std::to_string(u.userId));
            };
            c.showUserPanel = [this, id] { Log(id, "userPanel"); };
            c.playSfx = [this, id](int s) { Log(id, "sound " + std::to_string(s)); };
            c.wallClockMs = [this] { return wallNow; };
            // One key gives a pattern with two places to fill, so the filling is tested too; any
            // other key comes back in angle brackets, which shows in the log which text was asked
            // for.
            c.localize = [](std::string_view key) {
                return key == "gameplay-tooltip-six" ? std::string("{0} makes you take {1}")
                                                     : "<" + std::string(key) + ">";
            };
            // The map holds pointers, so this reference stays good while further seats are added.
            auto& s = *seats.emplace(id, std::make_unique<SeatController>(std::move(c))).first->second;
            UserInfo u;
            u.userId = id;
            // Comes before the handlers below are added, so an event raised during the start would
            // not be logged.
            s.Initialize(u);
            subs.push_back(s.SayMessage.Add([=, this](const std::string& t, float d) {
                // Cuts the number and does not round it: 0.200000 becomes "0.2".
                Log(id, "say " + t + " " + std::to_string(d).substr(0, 3));
            }));
            subs.push_back(s.StartTimer.Add([=, this](int sec) { Log(id, "timer " + std::to_string(sec)); }));
            subs.push_back(s.ResetTimer.Add([=, this] { Log(id, "reset"); }));
            subs.push_back(s.ResumeTimer.Add([=, this](double left, double turn) {
                // Four characters, so 14 seconds read "14.0" and 9 seconds "9.00".
                Log(id, "resume " + std::to_string(left).substr(0, 4) + " of " + std::to_string(turn).substr(0, 4));
            }));
            subs.push_back(s.SkipUserAnim.Add([=, this] { Log(id, "skip"); }));
            subs.push_back(s.RoundEnd.Add([=, this](const RoundEndUserInfo& i, bool p) {
                Log(id, "round " + std::to_string(i.position) + (p ? " mine" : ""));
            }));
            subs.push_back(s.GameEnd.Add([=, this](int gold, bool p, int place) {
                Log(id, "game " + std::to_string(gold) + " place " + std::to_string(place) + (p ? " mine" : ""));
            }));
        }
    }
    void Log(int id, const std::string& line) { log.push_back(std::to_string(id) + " " + line); }
    template <WebSocketEvents Id>
    std::vector<std::string> Write(WebSocketEventBody<Id> body) {
        log.clear();
        slots.Slot<Id>().WriteValue(std::move(body));
        Frames();
        return log;
    }
    // A fixed time in milliseconds, so the time a turn has run does not depend on the machine's
    // clock.
    std::int64_t wallNow = 1'800'000'000'000;
    WebSocketEventSlots slots;
    std::map<int, std::unique_ptr<SeatController>> seats;
    // Declared after the seats and so destroyed before them, while the events subscribed to still
    // exist.
    std::vector<engine::Subscription> subs;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(SeatControllerTest, PlayedCardsDriveTimersBubblesAndTheSkip) {
    PlayedCardBody ace = Move(kMe, kRight, 15999);
    ace.sayAce = true;
    // The skipped seat is named apart from the next one: the left seat is passed over and the turn
    // goes to the right.
    ace.affectedUser = kLeft;
    PlayedCardBody tenZob = WithTooltip(Move(kLeft, kMe, 999), "10");
    tenZob.sayZob = true;
    PlayedCardBody nineZob = WithTooltip(Move(kRight, kMe), "9");
    nineZob.sayZob = true;
    struct Case {
        const char* what;
        PlayedCardBody body;
        Lines expected;
    };
    // Timeouts become whole seconds rounded down, 15999 giving 15 and 999 giving 0, and a negative
    // one counts as 0. The seat that played says the tip, except with an ace, where the skipped
    // seat says it. A nine brings no tip of its own, and the opening eight brings none because no
    // seat played it.
    const Case cases[] = {
        {"an ace skips the left seat",
         ace,
         {"7 reset", "8 reset", "8 say <gameplay-tooltip-ace> 0.2", "8 skip", "8 sound 16", "9 timer 15"}},
        {"a seven to collect two",
         WithTooltip(Move(kRight, kMe), "7", 2),
         {"7 timer 20", "8 reset", "9 reset", "9 say 7 makes you take +2 0.3"}},
        {"an eight",
         WithTooltip(Move(kMe, kLeft), "8"),
         {"7 reset", "7 say <gameplay-tooltip-eight> 0.3", "8 timer 20", "9 reset"}},
        {"a ten and the last card",
         tenZob,
         {"7 timer 0", "8 reset", "8 say <gameplay-tooltip-ten> 0.3", "8 say ZOB 0.2", "9 reset"}},
        {"a nine and the last card", nineZob, {"7 timer 20", "8 reset", "9 reset", "9 say ZOB 0.2"}},
        {"the opening card", WithTooltip(Move(std::nullopt, kLeft, -50), "8"), {"7 reset", "8 timer 0", "9 reset"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Write<WebSocketEvents::PlayedCard>(c.body), c.expected) << c.what;
}

TEST_F(SeatControllerTest, RoundAndGameResultsReachTheirSeats) {
    RoundEndBody round;
    RoundEndUserInfo mine, left;
    mine.id = kMe;
    mine.position = 1;
    left.id = kLeft;
    left.position = 2;
    round.usersInfo = {mine, left};
    // The right seat is not in the results and so stays silent.
    EXPECT_EQ(Write<WebSocketEvents::RoundEnd>(round), (Lines{"7 round 1 mine", "8 round 2"}));
    // A forced end of the round shows nothing at the seats, unlike the forced end of the game
    // below.
    round.forceEnd = true;
    EXPECT_TRUE(Write<WebSocketEvents::RoundEnd>(round).empty());

    GameEndBody game;
    game.forceEnd = true;  // the seats show it even so
    // The left seat's entry comes first, yet the lines run by seat, as each controller picks out
    // its own entry. Of the two numbers in the inner braces only the first reaches the line, as
    // gold.
    game.data = {{kLeft, true, 1, {1500, 40}}, {kMe, false, 2, {0, 10}}};
    EXPECT_EQ(Write<WebSocketEvents::GameEndData>(game), (Lines{"7 game 0 place 2 mine", "8 game 1500 place 1"}));
}

// The card that empties a hand ends the round: nobody is left to cover the eight.
TEST_F(SeatControllerTest, TheCardThatEmptiesTheHandSaysNothingOfWhatItAsksNext) {
    NewRoundBody deal;
    // Two cards in the left hand: the first eight leaves one and brings its tip, the second leaves
    // none and brings no tip. Other hands are not listed, as they do not play here.
    deal.publicInfo.users = {{kLeft, 2, 2}};
    Write<WebSocketEvents::NewRound>(deal);
    EXPECT_EQ(Write<WebSocketEvents::PlayedCard>(WithTooltip(Move(kLeft, kLeft), "8")),
              (Lines{"7 reset", "8 timer 20", "8 say <gameplay-tooltip-eight> 0.3", "9 reset"}));
    EXPECT_EQ(Write<WebSocketEvents::PlayedCard>(WithTooltip(Move(kLeft, kMe), "8")),
              (Lines{"7 timer 20", "8 reset", "9 reset"}));

    ReconnectGameStateBody resumed;  // a resumed hand is counted from the state
    UserInfo right;
    right.userId = kRight;
    // With one card left, the ten played next empties the hand, so its tip is dropped although no
    // deal was written for this seat.
    right.cardsCount = 1;
    resumed.data.usersInfo = {right};
    Write<WebSocketEvents::ReconnectGameState>(resumed);
    EXPECT_EQ(Write<WebSocketEvents::PlayedCard>(WithTooltip(Move(kRight, kMe), "10")),
              (Lines{"7 timer 20", "8 reset", "9 reset"}));
}

TEST_F(SeatControllerTest, AClickOpensThePlayersProfile) {
    seats.at(kMe)->OpenUserPanel();
    seats.at(kRight)->OpenUserPanel();
    // Read without a Write, as these calls answer at once and need no frame.
    EXPECT_EQ(log, (Lines{"7 userPanel", "9 opponentPanel 9"}));
}

// A resumed turn's ring shows the time left: the turn started at handStartTime on the server's clock,
// and the state may have waited before it was read.
TEST_F(SeatControllerTest, AResumedTurnRunsOnFromWhenItStarted) {
    auto resumed = [&](std::optional<std::int64_t> startedAgo, int timeoutLeft) {
        ReconnectGameStateBody b;
        for (int id : {kMe, kLeft, kRight}) {
            UserInfo u;
            u.userId = id;
            // The full length of the turn, which gives the "of 20.0" in the lines; the time left
            // is told separately in nextUser.
            u.timeout = 20000;
            b.data.usersInfo.push_back(u);
        }
        b.data.nextUser.userId = kLeft;
        b.data.nextUser.timeout = timeoutLeft;
        // A negative startedAgo puts the start in the future, as when the client's clock runs
        // behind the server's.
        if (startedAgo) b.data.nextUser.handStartTime = wallNow - *startedAgo;
        return Write<WebSocketEvents::ReconnectGameState>(b);
    };
    struct Case {
        const char* what;
        std::optional<std::int64_t> startedAgo;
        int timeoutLeft;
        std::string expected;
    };
    // With a start time the rest is the turn's length less the time since then: 20 - 6 = 14 s,
    // though the state still says 16. A start 3 s ahead would give 23 and is held to the state's
    // 16; one 25 s back gives 0, not -5. Without a start time the state's own 9 s are used.
    const Case cases[] = {
        {"started 6 s ago, counted 2 s ago", 6000, 16000, "8 resume 14.0 of 20.0"},
        {"the client's clock behind the server's", -3000, 16000, "8 resume 16.0 of 20.0"},
        {"long over", 25000, 0, "8 resume 0.00 of 20.0"},
        {"no start time", std::nullopt, 9000, "8 resume 9.00 of 20.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resumed(c.startedAgo, c.timeoutLeft), (Lines{"7 reset", c.expected, "9 reset"})) << c.what;
}

}  // namespace
