/*
 * Drives the lobby screen controller through fake collaborators that write what they are asked to
 * do into one shared text log. A test sets the fixture's state, calls Start, writes a server event
 * into a slot or calls a controller method, and then compares the drained log, so the order of
 * effects is checked as well as their content. Callbacks handed to popups, the waiting panel and
 * channel subscriptions are stored, and the test runs them when it wants the player or the network
 * to act. The lobby and its item controllers share one find-room gate and one hand-moved clock, so
 * an answer seen by the lobby can free a tap on an item.
 */
#include "lobby/LobbyScreenController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lobby/FindRoomGate.h"
#include "lobby/LobbyItemController.h"
#include "support/SteppedEngine.h"

namespace zob {
namespace {

using engine::Vec2;
using Callback = std::function<void()>;

// The lobby controller with every collaborator recorded: what it sent, showed and changed.
class LobbyControllerTest : public testing::SteppedEngine {
protected:
    // Wires the collaborators but builds no controller, so a test can still change the fixture's
    // data or replace a collaborator before it calls Start.
    LobbyControllerTest() {
        rooms["duel"] = Room("duel", 100, 1, 2);
        rooms["party"] = Room("party", 200, 1, 4);
        rooms["classic"] = Room("classic", 500, 5, 2);
        // The gate reads the fixture's clock through this lambda, so adding to the clock is enough
        // to make a pending request expire.
        gate = std::make_unique<FindRoomGate>([this] { return clock; });

        auto& c = collaborators;
        c.mainThread = &engine.Queue();
        c.slots = &slots;
        c.sendSayHello = [this](const SayHelloSendBody& b) { Log("hello " + b.roomId.value_or("null")); };
        c.sendUserLeave = [this](const UserLeaveSendBody& b) { Log("leave " + b.roomId.value_or("null")); };
        // The acknowledgement is stored instead of run, which lets a test look at the state
        // between subscribing and being subscribed, or deliver the acknowledgement too late.
        c.subscribeRoomChannel = [this](const std::string& id, Callback ack) {
            Log("subscribe " + id);
            acks.push_back(std::move(ack));
        };
        c.closeRoomChannels = [this] { Log("closeRoomChannels"); };
        c.disconnectSocket = [this] { Log("disconnect"); };
        // Answers inside the call, and only when the test has set notifications. Left unset, it
        // acts like a request whose answer has not come.
        c.checkNotifications = [this](auto done) {
            Log("checkNotifications");
            if (notifications) done(*notifications);
        };
        // Answers inside the call with levelUps, so its popups follow the request directly in the
        // log.
        c.checkLevelUp = [this](auto done) {
            Log("checkLevelUp");
            done(levelUps);
        };
        c.localUserId = [] { return 7; };
        c.startUpBonuses = [this] { return startUpBonuses; };
        // A type missing from the map gives nullopt, which is how the permission test reaches the
        // controller's fallback for the stake and the number of players.
        c.lobbyEntry = [this](const std::string& t) -> std::optional<LobbyItemBody> {
            auto it = rooms.find(t);
            return it == rooms.end() ? std::nullopt : std::optional(it->second);
        };
        c.gold = [this] { return gold; };
        // Takes the new balance, not the difference: a claim of 500 on 1000 gold has to arrive
        // here as 1500.
        c.updateUserCoins = [this](int g) { gold = g; };
        c.setRoomType = [this](const std::string& t) { Log("roomType " + t); };
        c.setRoomId = [this](const std::string& id) { Log("roomId " + id); };
        c.lobbyIsCurrent = [this] { return inLobby; };
        c.lobbyToStoreTransition = [this] { Log("toStore"); };
        c.lobbyToGameTransition = [this] { Log("toGame"); };
        c.gameToLobbyTransition = [this] { Log("toLobby"); };
        c.showSettingsPanel = [this] { Log("settings"); };
        // Seconds are cut to whole numbers and slide is logged as 0 or 1. The cancel callback is
        // kept so that a test can press cancel itself.
        c.showWaitingPlayersPanel = [this](bool slide, Callback cancel, float s, int bet, int players) {
            Log("waiting slide=" + std::to_string(slide) + " " + std::to_string(int(s)) + "s bet " +
                std::to_string(bet) + " players " + std::to_string(players));
            cancelWaiting = std::move(cancel);
        };
        c.hideWaitingPlayersPanel = [this] { Log("hideWaiting"); };
        c.hideWantToReplayPanel = [this] { Log("hideReplay"); };
        // The duration is logged in tenths, so 1.5 seconds reads 15/10s. The callback parameter is
        // dropped and never runs, so the gold checks pass only if crediting does not wait for the
        // flight to end.
        c.showCoinsAnimation = [this](Vec2 from, Vec2 to, int count, float s, Callback) {
            Log("coins " + std::to_string(count) + " from " + P(from) + " to " + P(to) + " in " +
                std::to_string(int(s * 10)) + "/10s");
        };
        c.coinDisplayPosition = [this] { return coinDisplay; };
        c.screenSize = [] { return Vec2{1080, 1920}; };
        // Bonus claims, level-up claims and the earn button of the gold popup all go into claims,
        // so an index there is the order in which those popups were shown.
        c.showClaimRewardPopup = [this](const std::string& title, int coins, Callback claim) {
            Log("claimPopup " + title + " " + std::to_string(coins));
            claims.push_back(std::move(claim));
        };
        c.showLevelUpPopup = [this](int level, int coins, Callback claim) {
            Log("levelUpPopup " + std::to_string(level) + " " + std::to_string(coins));
            claims.push_back(std::move(claim));
        };
        c.showRateUsPopup = [this](std::function<void(int)> rate, Callback) {
            Log("rateUsPopup");
            onRate = std::move(rate);
        };
        c.showNotEnoughGoldPopup = [this](Callback earn, Callback) {
            Log("notEnoughGold");
            claims.push_back(std::move(earn));
        };
        c.showServerWorksPopup = [this] { Log("serverWorks"); };
        c.showMessagePopup = [this](const std::string& text, Callback, const std::string& button) {
            Log("message " + text + " [" + button + "]");
        };
        c.hidePopup = [this] { Log("hidePopup"); };
        c.localize = [](const std::string& key) { return "<" + key + ">"; };
        c.playSfx = [this](int id) { Log("sfx " + std::to_string(id)); };
        c.sendAnalyticsLog = [this](const std::string& e) { Log("analytics " + e); };
        c.openStorePage = [this] { Log("storePage"); };
        c.observeFocus = [this](std::function<void(bool)> f) { return focus.Add(std::move(f)); };
        c.now = [this] { return clock; };
        c.reloadScene = [this] { Log("reload"); };
        // This is the same gate the item controllers get below. With separate gates, an answer
        // reaching the lobby could not release a tap made on an item.
        c.findRoomGate = gate.get();

        // Item controllers are created by the tests that need them, each from this one set, so
        // they share the gate and write to the same log.
        LobbyItemController::Collaborators ic;
        ic.sendFindRoom = [this](const FindRoomSendBody& b) { Log("findRoom " + b.roomType.value_or("null")); };
        ic.localUserId = [] { return 7; };
        ic.lobbyToStoreTransition = [this] { Log("toStore"); };
        ic.findRoomGate = gate.get();
        itemCollaborators = ic;
    }

    static LobbyItemBody Room(std::string type, int bet, int minLevel, int players) {
        LobbyItemBody b;
        b.type = std::move(type);
        b.bet = bet;
        b.minLevel = minLevel;
        b.playersCount = players;
        return b;
    }
    // Cuts the coordinates to whole numbers, so expected log lines need no float formatting.
    static std::string P(Vec2 v) { return "(" + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + ")"; }
    // The currency type is fixed to gold, which leaves the gift type as the field that decides the
    // popup title.
    static BonusData Bonus(std::string giftType, int amount) {
        BonusData b;
        b.giftType = std::move(giftType);
        b.amount = amount;
        b.type = "gold";
        return b;
    }

    void Log(std::string s) { log.push_back(std::move(s)); }
    // Hands over the log and empties it, so each expectation covers only what happened since the
    // previous call. The explicit clear is needed because a moved-from vector has no guaranteed
    // content.
    std::vector<std::string> Take() {
        auto out = std::move(log);
        log.clear();
        return out;
    }

    // Creates and initializes the controller, then steps one frame. Tests that replace a
    // collaborator or fill startUpBonuses do so before this call.
    LobbyScreenController& Start() {
        controller = std::make_unique<LobbyScreenController>(collaborators);
        controller->Initialize();
        Frames(1);
        return *controller;
    }
    // Publishes a body in its event slot and steps one frame, so the controller's reaction is
    // already in the log when this returns.
    template <WebSocketEvents Id>
    void Write(std::shared_ptr<const WebSocketEventBody<Id>> body) {
        slots.Slot<Id>().Write(std::move(body));
        Frames(1);
    }
    // Plays the server's answer to a find-room request. The defaults grant the play; the message
    // code matters to the tests that refuse it.
    void Allow(std::string type, bool allow = true, int message = 0, bool replay = false) {
        auto b = std::make_shared<AllowPlayBody>();
        b->allowPlay = allow;
        b->roomType = std::move(type);
        b->message = message;
        b->replay = replay;
        Write<WebSocketEvents::AllowPlay>(b);
    }
    void Join(std::string roomId) {
        auto b = std::make_shared<JoinRoomBody>();
        b->roomId = std::move(roomId);
        b->roomType = "duel";
        Write<WebSocketEvents::JoinRoom>(b);
    }

    std::map<std::string, LobbyItemBody> rooms;
    WebSocketEventSlots slots;
    // The gate and the slots are declared before the controller, so they are destroyed after it
    // and the raw pointers it was given stay valid for its whole life.
    std::unique_ptr<FindRoomGate> gate;
    LobbyScreenController::Collaborators collaborators;
    LobbyItemController::Collaborators itemCollaborators;
    std::unique_ptr<LobbyScreenController> controller;
    std::vector<std::string> log;
    // Both lists only grow during a test, so indexes stay stable and a callback can be run long
    // after its popup was shown.
    std::vector<Callback> acks, claims;
    std::function<void(int)> onRate;
    Callback cancelWaiting;
    engine::Event<bool> focus;
    std::vector<BonusData> startUpBonuses;
    std::optional<CheckNotificationsData> notifications;
    LevelUpResponse levelUps;
    // Empty means that no coin display exists yet, in which case a claim must credit the gold
    // without a coin flight.
    std::optional<Vec2> coinDisplay = Vec2{200, 1800};
    // Seconds, moved only by the tests. Stepping frames does not advance it, so timeouts never
    // pass by accident.
    double clock = 0;
    int gold = 1000;
    bool inLobby = true;
};

TEST_F(LobbyControllerTest, PermissionToPlayOpensTheWaitOrTheRefusalPopup) {
    struct Case {
        const char* type;
        bool allow;
        int message;
        bool replay;
        std::vector<std::string> expected;
    };
    // With permission, the replay flag turns the panel's slide off: replay true logs slide=0. With
    // a refusal, the message code picks the popup: 1 for missing gold, -2 for server works, and 3
    // shows nothing.
    const std::vector<Case> cases = {
        {"duel", true, 0, false, {"hideReplay", "roomType duel", "waiting slide=1 10s bet 100 players 2", "toGame"}},
        {"party", true, 0, true, {"hideReplay", "roomType party", "waiting slide=0 10s bet 200 players 4", "toGame"}},
        // A type the rooms data does not hold still gets its wait, with no stake to show.
        {"tournament",
         true,
         0,
         false,
         {"hideReplay", "roomType tournament", "waiting slide=1 10s bet 0 players 2", "toGame"}},
        {"duel", false, 1, false, {"notEnoughGold"}},
        {"duel", false, -2, false, {"serverWorks"}},
        {"duel", false, 3, false, {}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " message " + std::to_string(c.message));
        // Drops what start-up or the previous case logged, so a failure points at its own case.
        Take();
        Allow(c.type, c.allow, c.message, c.replay);
        EXPECT_EQ(Take(), c.expected);
    }
    // The not-enough-gold popup's earn button goes to the store, then closes.
    Allow("duel", false, 1);
    Take();
    // The refusal case in the table has already stored an earn callback, so the newest one is at
    // the back, not at index 0.
    claims.back()();
    EXPECT_EQ(Take(), (std::vector<std::string>{"toStore", "hidePopup"}));
}

TEST_F(LobbyControllerTest, ASecondTapBeforeTheAnswerSendsNothing) {
    Start();
    // Two controllers stand for two lobby items. The shared gate is what makes a tap on one block
    // the other.
    LobbyItemController duel(itemCollaborators), party(itemCollaborators);
    duel.ButtonHandler(LobbyItemType::duel);
    duel.ButtonHandler(LobbyItemType::duel);
    party.ButtonHandler(LobbyItemType::party);
    EXPECT_EQ(Take(), (std::vector<std::string>{"findRoom duel"}));

    Allow("duel", false, 1);  // a refusal is an answer too
    Take();
    party.ButtonHandler(LobbyItemType::party);
    EXPECT_EQ(Take(), (std::vector<std::string>{"findRoom party"}));

    // The party request made at time 0 is still unanswered. Six seconds later the gate has given
    // up on it and lets the duel request through.
    clock += 6;  // an answer that never comes does not lock the lobby
    duel.ButtonHandler(LobbyItemType::duel);
    EXPECT_EQ(Take(), (std::vector<std::string>{"findRoom duel"}));

    // The duel request just sent still holds the gate, so this also shows that the store button
    // does not ask the gate.
    duel.ButtonHandler(LobbyItemType::store);  // the store is no table request
    EXPECT_EQ(Take(), (std::vector<std::string>{"toStore"}));
}

TEST_F(LobbyControllerTest, TheRoomIsGreetedOnceItsChannelIsSubscribed) {
    Start();
    Join("r42");
    // The room id is stored before the subscription is requested, and no hello goes out yet.
    EXPECT_EQ(Take(), (std::vector<std::string>{"roomId r42", "subscribe r42"}));
    ASSERT_EQ(acks.size(), 1u);
    // An extra frame without an acknowledgement shows that the hello waits for the subscription,
    // not for time to pass.
    Frames(1);
    EXPECT_TRUE(Take().empty());
    acks[0]();  // the network service acknowledges on the main thread
    EXPECT_EQ(Take(), (std::vector<std::string>{"hello r42"}));
}

// Cancelling has to undo the join completely: an acknowledgement still under way for r42 must not
// greet a room the player has left.
TEST_F(LobbyControllerTest, CancellingTheWaitLeavesClosesTheRoomChannelsAndIgnoresALateAcknowledgement) {
    Start();
    Allow("duel");
    Join("r42");
    Take();
    // Calling an empty std::function throws, so the test stops here if the waiting panel was never
    // given its cancel callback.
    ASSERT_TRUE(cancelWaiting);
    cancelWaiting();
    // The leave message carries no room id although r42 was joined; the fake prints an absent id
    // as null.
    EXPECT_EQ(Take(), (std::vector<std::string>{"leave null", "closeRoomChannels", "hideWaiting", "toLobby"}));
    acks[0]();
    Frames(1);
    EXPECT_TRUE(Take().empty());  // no hello to the abandoned table
}

TEST_F(LobbyControllerTest, BonusesGetTheirTitlesAndTheirClaimCreditsTheAmount) {
    // The first four gift types have titles of their own. An unknown type and an empty one both
    // fall back to the general bonus title, so a new kind of gift still gets a popup.
    startUpBonuses = {
        Bonus("registration", 1000),         Bonus("adminGift", 500),   Bonus("leaderboardWeeklyReward", 30),
        Bonus("leaderboardDailyReward", 20), Bonus("somethingNew", 70), Bonus("", 5)};
    Start();
    EXPECT_EQ(Take(), (std::vector<std::string>{"claimPopup <new-user-reward> 1000", "claimPopup <you-got-reward> 500",
                                                "claimPopup <weekly-leaderboard-reward> 30",
                                                "claimPopup <daily-leaderboard-reward> 20",
                                                "claimPopup <bonus-reward> 70", "claimPopup <bonus-reward> 5"}));
    // The second popup is the adminGift of 500, so 1000 gold becomes 1500. The coins land at
    // (220,1830), which is the display's (200,1800) moved by (20,30).
    claims[1]();
    EXPECT_EQ(Take(), (std::vector<std::string>{"coins 20 from (600,500) to (220,1830) in 15/10s", "hidePopup"}));
    EXPECT_EQ(gold, 1500);

    coinDisplay.reset();  // claimed before the coin display exists: no flight, still credited
    // The registration bonus of 1000 brings 1500 to 2500 with no coins line in the log: the
    // missing display skips the animation, not the credit.
    claims[0]();
    EXPECT_EQ(Take(), (std::vector<std::string>{"hidePopup"}));
    EXPECT_EQ(gold, 2500);
}

TEST_F(LobbyControllerTest, ChargesAreFetchedOnlyWhileTheLobbyIsCurrent) {
    notifications = CheckNotificationsData{true, {Bonus("adminGift", 500)}};
    Start();
    // An event that arrives away from the lobby is dropped, not postponed: after the return, the
    // second event causes exactly one request.
    inLobby = false;
    Write<WebSocketEvents::ChargeUser>(std::make_shared<WebSocketEventBody<WebSocketEvents::ChargeUser>>());
    EXPECT_TRUE(Take().empty());
    inLobby = true;
    Write<WebSocketEvents::ChargeUser>(std::make_shared<WebSocketEventBody<WebSocketEvents::ChargeUser>>());
    EXPECT_EQ(Take(), (std::vector<std::string>{"checkNotifications", "claimPopup <you-got-reward> 500"}));
}

TEST_F(LobbyControllerTest, LevelUpsShowTheirPopupsAndLevelThreeAsksForARating) {
    // Only the gold_bonus prize counts as coins, so the popup shows 300 and the xp entry adds
    // nothing.
    LevelUpResponseBody two{2, {{"xp", 10}, {"gold_bonus", 300}}};
    LevelUpResponseBody three{3, {}};  // no gold prize: shown, nothing credited
    levelUps = {two, three};
    Start().CheckLevelUp();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"checkLevelUp", "levelUpPopup 2 300", "levelUpPopup 3 0", "rateUsPopup"}));
    // Here the popup closes before the coins fly, the reverse of a bonus claim. They start at
    // (540,960), the middle of the 1080 by 1920 screen, and end on the display without an offset.
    // Gold goes from 1000 to 1300.
    claims[0]();
    EXPECT_EQ(Take(), (std::vector<std::string>{"hidePopup", "coins 25 from (540,960) to (200,1800) in 7/10s"}));
    EXPECT_EQ(gold, 1300);
    claims[1]();
    EXPECT_EQ(Take(), (std::vector<std::string>{"hidePopup"}));
    EXPECT_EQ(gold, 1300);

    // Three stars get a thank-you message, while five open the store page. Both close the popup
    // and report the number of stars.
    onRate(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"message <thanks-for-review> [<ok-button>]", "hidePopup",
                                                "analytics rate_star_3"}));
    onRate(5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"storePage", "hidePopup", "analytics rate_star_5"}));
}

// The level check is asked for as the lobby shows; under load its answer can come back after the
// player has gone on to a table, where a popup would cover the hand while the turn runs.
TEST_F(LobbyControllerTest, PopupsAnsweredAfterTheLobbyWasLeftWaitForItsNextShow) {
    std::function<void(const LevelUpResponse&)> levelAnswer;
    // Keeps the answer callback instead of calling it, so the test can deliver the result after
    // the player has left. This replacement logs nothing, which is why no checkLevelUp line is
    // expected below.
    collaborators.checkLevelUp = [&](auto done) { levelAnswer = std::move(done); };
    notifications = CheckNotificationsData{true, {Bonus("adminGift", 500)}};
    std::function<void(const CheckNotificationsData&)> bonusAnswer;
    collaborators.checkNotifications = [&](auto done) { bonusAnswer = std::move(done); };
    auto& c = Start();
    c.CheckLevelUp();
    c.CheckForBonuses();
    inLobby = false;
    levelAnswer(LevelUpResponse{LevelUpResponseBody{3, {{"gold_bonus", 300}}}});
    bonusAnswer(*notifications);
    EXPECT_TRUE(Take().empty());

    inLobby = true;
    // The new request has no answer yet, so what appears here comes from the held popups. They
    // keep their order of arrival: level-up, rating, then bonus.
    c.CheckLevelUp();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"levelUpPopup 3 300", "rateUsPopup", "claimPopup <you-got-reward> 500"}));
    // An empty answer adds no popup, so the check that follows would reveal any held popup that
    // was shown a second time.
    levelAnswer(LevelUpResponse{});
    c.CheckLevelUp();
    EXPECT_TRUE(Take().empty()) << "each held popup shows once";
}

TEST_F(LobbyControllerTest, ALongAbsenceRestartsTheApplication) {
    Start();
    // Absences of 80 and 90 seconds each pass without a restart, and together they make 170, so
    // time away is not added up. The 100 seconds below do restart, which puts the limit between 90
    // and 100.
    for (double away : {80.0, 90.0}) {
        focus.Invoke(false);
        clock += away;
        focus.Invoke(true);
    }
    EXPECT_TRUE(Take().empty());
    focus.Invoke(false);
    clock += 100;
    focus.Invoke(true);
    // The socket is disconnected before the scene is reloaded.
    EXPECT_EQ(Take(), (std::vector<std::string>{"disconnect", "reload"}));
}

// On arrival the lobby asks for the player's friends room: an open one brings the panel back; a
// friends table that starts waits and seats as its room said.
TEST_F(LobbyControllerTest, AFriendsRoomIsShownAgainOnArrivalAndItsTableTakesTheRoomsSeats) {
    auto friends = [](std::string status, int seats = 4, int bet = 250) {
        auto b = std::make_shared<FriendRoomBody>();
        b->status = std::move(status);
        b->roomCode = "042917";
        b->seats = seats;
        b->bet = bet;
        return b;
    };
    // Written before the controller exists. The controller must not take this leftover as the
    // answer to a question it has not asked yet.
    slots.Slot<WebSocketEvents::FriendRoom>().Write(friends("started", 2));  // an earlier room's
    collaborators.sendGetFriendRoom = [this](const GetFriendGameBody& b) {
        Log("friendRoom " + std::to_string(b.evnt));
    };
    collaborators.showFriendsPanel = [this](const std::optional<FriendRoomBody>& open) {
        Log(open ? "friendsPanel " + open->roomCode : "friendsPanel");
    };
    collaborators.setTableSeats = [this](int seats) { Log("seats " + std::to_string(seats)); };
    auto& c = Start();
    EXPECT_TRUE(Take().empty()) << "the earlier answer in the slot is not read";
    c.CheckFriendRoom();
    EXPECT_EQ(Take(), std::vector<std::string>{"friendRoom 45"});
    Write<WebSocketEvents::FriendRoom>(friends("open"));
    EXPECT_EQ(Take(), std::vector<std::string>{"friendsPanel 042917"});
    Write<WebSocketEvents::FriendRoom>(friends("open"));
    EXPECT_TRUE(Take().empty()) << "only the answer to the lobby's own question opens the panel";

    // The rooms map has no friends entry, so the stake of 250 can only come from this started
    // room; the usual fallback would show 0. The seats are set before the waiting panel opens.
    Write<WebSocketEvents::FriendRoom>(friends("started", 2, 250));
    Allow("friends");
    EXPECT_EQ(Take(), (std::vector<std::string>{"hideReplay", "roomType friends", "seats 2",
                                                "waiting slide=1 10s bet 250 players 2", "toGame"}));
    // Opening the panel by its button passes no room, so the log line has no room code.
    c.OpenFriendsAction();
    EXPECT_EQ(Take(), (std::vector<std::string>{"sfx 2", "friendsPanel"}));
}

TEST_F(LobbyControllerTest, MenuAndStoreButtonsClickThenOpen) {
    auto& c = Start();
    c.OpenMenuAction();
    c.OpenStoreAction();
    c.OnSwipe();
    // Each button plays its click before it opens anything, and a swipe makes only its own sound.
    EXPECT_EQ(Take(), (std::vector<std::string>{"sfx 2", "settings", "sfx 2", "toStore", "sfx 1"}));
}

}  // namespace
}  // namespace zob
