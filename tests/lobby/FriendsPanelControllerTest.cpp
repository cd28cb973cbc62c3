/*
 * Drives the friends panel's controller with no view: the tests call it as a panel would, then
 * look at its step, message, code and room. Requests to the server land as short strings in a log,
 * and the server's side is played by writing bodies into the FriendRoom slot and stepping the
 * engine once. The controller can be rebuilt in mid-test while the slots and the log live on,
 * which is how a panel opened after an earlier game is covered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "lobby/FriendsPanelController.h"

namespace zob {
namespace {

using Step = FriendsPanelController::Step;
using Strings = std::vector<std::string>;

// Four seats make the room the party table at 250, any other number the duel at 100, the same
// stakes as in the fixture's rooms. hostId is the first player whatever isHost says: isHost speaks
// of the receiver, so Open({17, 21}, 2, false) is a guest's view of 17's room.
FriendRoomBody Open(std::vector<int> players, int seats = 2, bool isHost = true, std::string code = "042917") {
    FriendRoomBody b;
    b.status = "open";
    b.roomCode = std::move(code);
    b.baseRoomType = seats == 4 ? "party" : "duel";
    b.seats = seats;
    b.bet = seats == 4 ? 250 : 100;
    b.isHost = isHost;
    b.hostId = players.empty() ? 0 : players.front();
    for (int id : players) b.players.push_back(FriendRoomPlayer{id, "P" + std::to_string(id), "1"});
    return b;
}

FriendRoomBody Status(std::string status, std::string reason = {}, int request = 0) {
    FriendRoomBody b;
    b.status = std::move(status);
    b.reason = std::move(reason);
    b.request = request;
    return b;
}

// The controller on a stepped engine, with the server's answers written into the real slots and what
// it sends recorded as a log.
class FriendsPanelTest : public ::testing::Test {
protected:
    FriendsPanelTest() { Make(); }

    // Replaces the controller and counts Finished from zero again. The slots keep their last value
    // and the sent log is not cleared, so a test that rebuilds after sending must drain the log
    // itself before comparing it.
    void Make(std::optional<FriendRoomBody> open = std::nullopt) {
        FriendsPanelController::Collaborators c;
        c.mainThread = &engine.Queue();
        c.slots = &slots;
        c.sendCreateFriendRoom = [this](const CreateFriendGameBody& b) {
            sent.push_back("create " + b.baseRoomType.value_or("-"));
        };
        c.sendJoinFriendRoom = [this](const JoinFriendGameBody& b) {
            sent.push_back("join " + b.roomCode.value_or("-"));
        };
        c.sendLeaveFriendRoom = [this](const GetFriendGameBody& b) {
            sent.push_back("leave " + std::to_string(b.evnt));
        };
        c.sendStartFriendRoom = [this](const StartFriendGameBody& b) {
            sent.push_back(std::string("start") + (b.fillWithBots ? " bots" : ""));
        };
        // The numbers tell the possible orders of Tables() apart: by bet alone it would be duel,
        // party, classic, while the expected order puts both two-seat tables first and the party
        // at 250 after the classic at 500. The store entry, with no seats and no bet, is there to
        // be left out.
        c.rooms = [] {
            RoomsResponse rooms;
            rooms["classic"] = LobbyItemBody{"classic", 500, "gold", 10, 10, 2, true, 2};
            rooms["duel"] = LobbyItemBody{"duel", 100, "gold", 10, 10, 1, true, 2};
            rooms["party"] = LobbyItemBody{"party", 250, "gold", 10, 10, 1, true, 4};
            rooms["store"] = LobbyItemBody{"store", 0, "gold", 0, 0, 0, true, 0};
            return rooms;
        };
        c.setClipboardText = [this](const std::string& text) { clipboard = text; };
        controller = std::make_unique<FriendsPanelController>(std::move(c));
        finished = 0;
        subs.clear();
        // Subscribed before Initialize, so a Finished raised by Initialize or by the step after it
        // is counted too. Expecting 0 after a rebuild would prove nothing otherwise.
        subs.push_back(controller->Finished.Add([this] { ++finished; }));
        controller->Initialize(open);
        engine.Step(1.0 / 60);
    }

    void Answer(FriendRoomBody body) {
        body.evt = static_cast<int>(WebSocketEvents::FriendRoom);
        slots.Slot<WebSocketEvents::FriendRoom>().WriteValue(std::move(body));
        engine.Step(1.0 / 60);
    }
    void Type(const std::string& keys) {
        for (char k : keys) controller->TypeDigit(k);
    }
    // Returns the log and empties it, so each comparison sees only the requests made since the
    // last call. Called for that effect alone, it drops a setup's requests.
    Strings Sent() { return std::exchange(sent, {}); }

    // The controller holds plain pointers to the engine's queue and to the slots. Both are
    // declared before it and are therefore destroyed after it.
    engine::Engine engine;
    WebSocketEventSlots slots;
    std::unique_ptr<FriendsPanelController> controller;
    std::vector<engine::Subscription> subs;
    Strings sent;
    std::string clipboard;
    int finished = 0;
};

TEST_F(FriendsPanelTest, TheHostCreatesAtAChosenTableWaitsForTheSeatsAndStarts) {
    std::vector<std::string> tables;
    for (const auto& t : controller->Tables())
        tables.push_back(t.type + " " + std::to_string(t.seats) + " " + std::to_string(t.bet));
    EXPECT_EQ(tables, (Strings{"duel 2 100", "classic 2 500", "party 4 250"})) << "the store is no table";

    controller->Create("party");
    EXPECT_TRUE(Sent().empty()) << "a table is chosen after the create choice only";
    controller->ChooseCreate();
    controller->Create("party");
    EXPECT_EQ(Sent(), Strings{"create party"});
    EXPECT_EQ(controller->CurrentStep(), Step::Creating);

    // Who may start, and how, as the four seats fill.
    struct Case {
        std::vector<int> players;
        bool canStart, canFillWithBots;
    };
    // The rows run on one controller, each answer replacing the room before. With four seats a
    // start without bots needs two or four humans, and a start with bots needs two or three: one
    // is too few, and at four there is no seat left to fill.
    const Case cases[] = {
        {{17}, false, false},
        {{17, 21}, true, true},  // two humans may play as a two-seat game
        {{17, 21, 30}, false, true},
        {{17, 21, 30, 41}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players.size());
        Answer(Open(c.players, 4));
        ASSERT_TRUE(controller->CurrentRoom());
        EXPECT_EQ(controller->CurrentStep(), Step::Waiting);
        EXPECT_EQ(controller->CurrentRoom()->code, "042917");
        EXPECT_EQ(controller->CurrentRoom()->players.size(), c.players.size());
        EXPECT_EQ(controller->CurrentRoom()->canStart, c.canStart);
        EXPECT_EQ(controller->CurrentRoom()->canFillWithBots, c.canFillWithBots);
    }

    Answer(Open({17, 21, 30}, 4));
    controller->Start(false);
    EXPECT_TRUE(Sent().empty()) << "three humans cannot start without bots";
    controller->Start(true);
    EXPECT_EQ(Sent(), Strings{"start bots"});
    controller->CopyCode();
    EXPECT_EQ(clipboard, "042917");
    Answer(Status("started"));
    EXPECT_EQ(finished, 1);
    controller->Leave();
    EXPECT_TRUE(Sent().empty()) << "the started game is the table's: nothing is left";
}

TEST_F(FriendsPanelTest, AGuestTypesTheCodeAndJoins) {
    // The letter is dropped, leaving 042, which is too short to send. Of 9177 the first three
    // digits fit, giving 042917; Backspace and 8 then make it 042918. The leading zero must
    // survive all of this, so the code is compared as text.
    Type("0a42");
    EXPECT_EQ(controller->CurrentStep(), Step::EnterCode) << "a digit on the choices starts the code";
    EXPECT_EQ(controller->Code(), "042");
    controller->SubmitCode();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(controller->Message(), "The code has six digits.");
    Type("9177");
    EXPECT_EQ(controller->Code(), "042917") << "no seventh digit";
    controller->Backspace();
    Type("8");
    controller->SubmitCode();
    EXPECT_EQ(Sent(), Strings{"join 042918"});
    EXPECT_EQ(controller->CurrentStep(), Step::Joining);

    // Both seats are taken, so a lack of players cannot be what keeps canStart false for the
    // guest.
    Answer(Open({17, 21}, 2, false, "042918"));
    EXPECT_EQ(controller->CurrentStep(), Step::Waiting);
    EXPECT_FALSE(controller->CurrentRoom()->isHost);
    EXPECT_FALSE(controller->CurrentRoom()->canStart) << "only the host starts";
    controller->Start(false);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(FriendsPanelTest, EveryRefusalIsSaidInWordsAndLeavesThePlayerWhereTheyWere) {
    const int create = 43, join = 44, start = 57;
    struct Case {
        const char* name;
        std::function<void()> reach;  // brings the controller to the refused request
        FriendRoomBody refusal;
        Step after;
        std::string message;
    };
    auto creating = [this] {
        controller->ChooseCreate();
        controller->Create("duel");
    };
    auto joining = [this] {
        Type("123456");
        controller->SubmitCode();
    };
    auto starting = [this, creating] {
        creating();
        Answer(Open({17, 21}));
        controller->Start(false);
    };
    auto joined = [this, joining] {
        joining();
        Answer(Open({17, 21}, 2, false));
    };
    // 3500 ms has to be shown as 4 s; cutting off the fraction would tell the player 3 s, which is
    // too early to try again.
    FriendRoomBody tries = Status("refused", "tooManyTries", join);
    tries.retryAfterMs = 3500;
    // A refused create goes back to the tables and a refused join to the code. A refused start
    // keeps the room when players are lacking but loses it when gold is: that case uses a guest,
    // who sent no start and is still put back to the choices. A closed room ends at the choices
    // too, and an unknown reason gets a general sentence.
    const Case cases[] = {
        {"gold", creating, Status("refused", "notEnoughGold", create), Step::ChooseTable,
         "You do not have enough gold for this stake."},
        {"level", creating, Status("refused", "levelTooLow", create), Step::ChooseTable,
         "Your level is too low for this table."},
        {"maintenance", creating, Status("refused", "maintenance", create), Step::ChooseTable,
         "The server is under maintenance. Try again later."},
        {"wrong code", joining, Status("refused", "wrongCode", join), Step::EnterCode, "No room has this code."},
        {"expired", joining, Status("refused", "expired", join), Step::EnterCode, "This code has expired."},
        {"full", joining, Status("refused", "full", join), Step::EnterCode, "This room is full."},
        {"too many tries", joining, tries, Step::EnterCode, "Too many wrong codes. Try again in 4 s."},
        {"unknown reason", joining, Status("refused", "sunspots", join), Step::EnterCode, "The server refused."},
        {"players", starting, Status("refused", "notEnoughPlayers", start), Step::Waiting,
         "Wait for more players to sit down."},
        {"dropped at the start", joined, Status("refused", "notEnoughGold", start), Step::Choice,
         "You do not have enough gold for this stake."},
        {"host left", joined, Status("closed", "hostLeft"), Step::Choice, "The host left: the room is closed."},
        {"room expired", starting, Status("closed", "expired"), Step::Choice, "The room expired."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller for each row. The slot still holds the refusal of the row before,
        // which the new controller must not take for its own.
        Make();
        c.reach();
        // Drops the requests made on the way, so that the last check of the row shows the refusal
        // itself makes the controller send nothing.
        Sent();
        Answer(c.refusal);
        EXPECT_EQ(controller->CurrentStep(), c.after);
        EXPECT_EQ(controller->Message(), c.message);
        if (c.after == Step::EnterCode) {
            EXPECT_EQ(controller->Code(), "123456") << "the code stays to be mended";
        }
        if (c.after == Step::Choice) {
            EXPECT_FALSE(controller->CurrentRoom());
        }
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(FriendsPanelTest, LeavingThePanelLeavesTheRoomOnlyWhenInOne) {
    controller->Leave();
    Type("12");
    controller->Leave();
    EXPECT_TRUE(Sent().empty()) << "neither the choices nor a code being typed are a room";

    controller->Back();
    controller->ChooseCreate();
    controller->Create("duel");
    controller->Leave();
    EXPECT_EQ(Sent(), (Strings{"create duel", "leave 46"})) << "a room being made is left too";

    Make();
    controller->ChooseCreate();
    controller->Create("duel");
    Answer(Open({17}));
    Sent();
    controller->Back();
    EXPECT_EQ(Sent(), Strings{"leave 46"});
    EXPECT_EQ(controller->CurrentStep(), Step::Waiting) << "the server's word takes the player out";
    Answer(Status("left"));
    EXPECT_EQ(controller->CurrentStep(), Step::Choice);
    EXPECT_FALSE(controller->CurrentRoom());
}

TEST_F(FriendsPanelTest, AnEarlierAnswerInTheSlotIsNotReadAndAnOpenRoomHandedOverIsShown) {
    Answer(Status("started"));
    Make();
    EXPECT_EQ(finished, 0) << "the last game's start does not close a new panel";
    EXPECT_EQ(controller->CurrentStep(), Step::Choice);

    Answer(Open({17, 21}, 2, false, "555000"));
    // The controller of the moment has read this answer already; the new one gets it only by being
    // handed the slot's current value. The closing that follows shows it still listens to the slot
    // afterwards.
    Make(*slots.Slot<WebSocketEvents::FriendRoom>().Current());
    EXPECT_EQ(controller->CurrentStep(), Step::Waiting);
    EXPECT_EQ(controller->CurrentRoom()->code, "555000");
    Answer(Status("closed", "hostLeft"));
    EXPECT_EQ(controller->CurrentStep(), Step::Choice);
}

}  // namespace
}  // namespace zob
