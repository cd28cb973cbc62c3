/*
 * Runs the lobby screen and its items from their real templates inside a stepped engine and checks
 * what the player would see: positions, locks, labels and play buttons. Input arrives as drags,
 * taps and key presses, or as direct scroll calls, and controllers with logging collaborators
 * record the sounds and requests that result. The screen must be injected and initialized with the
 * rooms before it is shown, which the fixture's constructor and Open take care of. Animations need
 * engine time, so tests step frames or seconds before they check where an item came to rest.
 */
#include "lobby/LobbyScreen.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Keys.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/FindRoomGate.h"
#include "lobby/LobbyItem.h"
#include "lobby/LobbyItemController.h"
#include "lobby/LobbyScreenController.h"
#include "lobby/LobbyViews.h"
#include "support/SteppedEngine.h"
#include "ui/SharedViews.h"
#include "ui/popups/PopupLayers.h"

namespace zob {
namespace {

using namespace engine;

// The authored lobby with its real template and art, its controllers recording what they send.
class LobbyScreenTest : public testing::SteppedEngine {
protected:
    LobbyScreenTest() {
        Templates& templates = Templates::Of(engine);
        // The views have to be registered before the template is instantiated below.
        RegisterPopupsViews(templates);
        RegisterSharedViews(templates);
        RegisterLobbyViews(templates);
        Node& layer = engine.GetScene().Layer(SceneLayer::Screens);
        screen = &templates.Instantiate<LobbyScreen>("LobbyScreen", layer);

        LobbyScreenController::Collaborators k;
        k.playSfx = [this](int id) { log.push_back("sfx " + std::to_string(id)); };
        // Records the request and never answers it, so no level-up popup gets in the way of these
        // tests.
        k.checkLevelUp = [this](auto) { log.push_back("checkLevelUp"); };
        // The predicate is read through the fixture, so a test can make the lobby lose its current
        // state while the screen stays up.
        screen->Inject(std::make_unique<LobbyScreenController>(std::move(k)), [this] { return current; });
        // Time stands still for this gate, so a timeout cannot reopen it: once a find-room request
        // is sent, it stays pending for the rest of the test.
        gate = std::make_unique<FindRoomGate>([] { return 0.0; });
        for (auto& item : screen->_items) {
            LobbyItemController::Collaborators ic;
            ic.sendFindRoom = [this](const FindRoomSendBody& b) { log.push_back("findRoom " + *b.roomType); };
            ic.playSfx = [this](int id) { log.push_back("sfx " + std::to_string(id)); };
            ic.lobbyToStoreTransition = [this] { log.push_back("toStore"); };
            ic.findRoomGate = gate.get();
            // Each item owns its controller but shares the gate. The level is also read through a
            // lambda, so a later change to it can reach the items.
            item->Inject(std::make_unique<LobbyItemController>(std::move(ic)), [this] { return level; });
        }
        rooms["duel"] = Room("duel", 100, 1, 2);
        rooms["party"] = Room("party", 200, 1, 4);
        rooms["classic"] = Room("classic", 500, 5, 2);
        rooms["store"] = Room("store", 0, 0, 0);
    }

    static LobbyItemBody Room(std::string type, int bet, int minLevel, int players) {
        LobbyItemBody b;
        b.type = std::move(type);
        b.bet = bet;
        b.minLevel = minLevel;
        b.playersCount = players;
        return b;
    }

    // Initializes before showing, waits for the opening animation to end, and drops the level
    // check that showing logs, so tests start from a resting screen and an empty log.
    void Open() {
        screen->Initialize(rooms);
        screen->Show();
        Seconds(1.5);
        log.clear();
    }
    LobbyItem& Item(int i) { return *screen->_items[i]; }
    // The horizontal place relative to the parent: 0 is the centre, and neighbours stand one
    // scroll step to either side.
    float X(int i) { return Item(i).RectTransform().LocalPosition().x; }
    // Checks the whole hierarchy, so a button under a hidden parent counts as not shown.
    bool PlayShown(int i) { return Item(i)._playButton->GetNode().ActiveInHierarchy(); }
    std::vector<std::string> Take() {
        auto out = std::move(log);
        log.clear();
        return out;
    }

    LobbyScreen* screen = nullptr;
    RoomsResponse rooms;
    std::vector<std::string> log;
    std::unique_ptr<FindRoomGate> gate;  // the lobby items' shared gate
    int level = 1;
    bool current = true;
};

TEST_F(LobbyScreenTest, OpensOnTheSecondItemWithItsNeighboursAtTheEdges) {
    Open();
    EXPECT_EQ(screen->ActiveItemIndex(), 1);
    const float step = screen->_scrollStep;
    EXPECT_FLOAT_EQ(step, 540);
    // With item 1 active and a step of 540, the four items stand at -540, 0, 540 and 1080.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(X(i), step * float(i - 1), 0.01) << i;
    EXPECT_TRUE(PlayShown(1));
    EXPECT_FALSE(PlayShown(0));
    EXPECT_EQ(Item(1)._betText->GetText(), "200");
    EXPECT_TRUE(Item(1)._fourPlayersLabel->GetNode().ActiveSelf());
    EXPECT_FALSE(Item(1)._twoPlayersLabel->GetNode().ActiveSelf());
    // The classic room is locked at level 1: lock, locked label and unlock level, also at the side.
    EXPECT_TRUE(Item(2).IsLocked());
    EXPECT_TRUE(Item(2)._lockOverlay->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(Item(2)._levelInfo->ActiveInHierarchy());
    EXPECT_EQ(Item(2)._unlockLevelText->GetText(), "5");
    EXPECT_EQ(Item(2)._twoPlayersLabel->GetSprite(), Item(2)._lockedTwoPlayersSprite);
    // The store shows neither stake nor players.
    EXPECT_FALSE(Item(3)._playPart->ActiveInHierarchy());
}

TEST_F(LobbyScreenTest, SwipesAndKeysStepOnceEachAndNeverPastAnEnd) {
    Open();
    struct Case {
        const char* what;
        Vec2 from, to;
        int expected;
    };
    // The cases build on each other, starting from item 1. The first drag moves 20 across and 400
    // up or down, so it is no swipe; the second moves only 6 across and 1 down, yet it counts and
    // leads to item 2.
    const std::vector<Case> swipes = {
        {"mostly up", {540, 900}, {560, 1300}, 1}, {"a tiny flick left", {540, 900}, {534, 901}, 2},
        {"left", {540, 900}, {200, 950}, 3},       {"left on the last", {540, 900}, {200, 950}, 3},
        {"right", {300, 900}, {800, 880}, 2},
    };
    for (const auto& s : swipes) {
        SCOPED_TRACE(s.what);
        Drag(s.from, s.to, 3);
        Seconds(0.5);
        EXPECT_EQ(screen->ActiveItemIndex(), s.expected);
    }
    Take();
    // An arrow brings the item on its side to the centre.
    PressKey(Key::Left);
    Frames(3);
    PressKey(Key::Left);
    Frames(3);
    PressKey(Key::Left);  // on the first: nothing, and no sound
    Seconds(0.5);
    EXPECT_EQ(screen->ActiveItemIndex(), 0);
    EXPECT_NEAR(X(1), 540, 0.01) << "the left neighbour came to the centre, so the items moved right";
    EXPECT_EQ(Take(), (std::vector<std::string>{"sfx 1", "sfx 1"}));
    PressKey(Key::Right);
    Seconds(0.5);
    EXPECT_EQ(screen->ActiveItemIndex(), 1);

    // Neither the key nor the drag may move the index, which stays at 1.
    current = false;  // at the table or in the store the lobby ignores both
    PressKey(Key::Left);
    Drag({540, 900}, {200, 950}, 3);
    Seconds(0.5);
    EXPECT_EQ(screen->ActiveItemIndex(), 1);
}

TEST_F(LobbyScreenTest, AStepDuringAStepLeavesEveryItemOnItsSlotWithThePlayButtonOnTheCentre) {
    Open();
    // Scrolling left moves the items left and so raises the index. The three calls lead from 1 to
    // 2, back to 1 and on to 0, each interrupting the step before it.
    screen->OnScrollLeft();
    Frames(4);  // halfway
    screen->OnScrollRight();
    Frames(2);
    screen->OnScrollRight();
    Seconds(1.0);
    EXPECT_EQ(screen->ActiveItemIndex(), 0);
    // With item 0 active the slots are 0, 540, 1080 and 1620. A step that simply moved the items
    // on from where the interrupted one had left them would miss these places.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(X(i), 540.0f * float(i), 0.01) << i;
    // The disable of item 0 started a moment before it was centred again: its play button stays.
    EXPECT_TRUE(PlayShown(0));
    EXPECT_NEAR(Item(0)._playButton->GetNode().Transform().LocalPosition().y, -500, 0.01);
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(PlayShown(i)) << i;
}

TEST_F(LobbyScreenTest, TapsPlayTheCentredItemAndALockedOneOnlyShakes) {
    Open();
    Tap(Item(1)._playButton->GetNode());
    EXPECT_EQ(Take(), (std::vector<std::string>{"sfx 2", "findRoom party"}));

    screen->OnScrollLeft();
    Seconds(0.6);
    Take();
    // The resting place is noted before the tap, so the test can show both that the lock moves and
    // that it returns exactly there.
    const Vec3 lockAt = Item(2)._lockOverlay->GetNode().Transform().LocalPosition();
    Tap(Item(2)._mainImage->GetNode());
    Frames(3);
    EXPECT_NE(Item(2)._lockOverlay->GetNode().Transform().LocalPosition(), lockAt);  // shaking
    EXPECT_EQ(Take(), (std::vector<std::string>{"sfx 15"}));  // nothing sent
    Seconds(0.6);
    EXPECT_EQ(Item(2)._lockOverlay->GetNode().Transform().LocalPosition(), lockAt);

    // A tap on a side item's picture brings it to the centre and asks for nothing.
    Tap(Item(1)._mainImage->GetNode());
    Seconds(0.6);
    EXPECT_EQ(screen->ActiveItemIndex(), 1);
    EXPECT_NEAR(X(1), 0, 0.01);
    EXPECT_TRUE(PlayShown(1));
    EXPECT_EQ(Take(), (std::vector<std::string>{"sfx 1"}));  // the swipe sound, no find-room
}

TEST_F(LobbyScreenTest, EveryShowChecksLevelUpsAndAppliesTheLockStatesAgain) {
    Open();
    screen->Hide();
    Seconds(1.0);
    // Level 5 equals the classic room's minimum, so this also checks that reaching the minimum is
    // enough to unlock it. The rooms are not initialized again; showing alone must refresh the
    // locks.
    level = 5;
    screen->Show();
    // Two frames are far shorter than the opening animation, so the level check must be requested
    // as the show begins.
    Frames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"checkLevelUp"}));
    Seconds(1.0);
    EXPECT_FALSE(Item(2).IsLocked());
    EXPECT_FALSE(Item(2)._lockOverlay->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(Item(2)._levelInfo->ActiveInHierarchy());
    screen->OnScrollLeft();
    Seconds(0.6);
    // Return acts like a tap on the centred item's play button: a click, then the request for the
    // room that has just been unlocked.
    PressKey(Key::Return);
    Frames(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"sfx 1", "sfx 2", "findRoom classic"}));
}

}  // namespace
}  // namespace zob
