// The client's NetworkService on a stepped engine against the real sandbox server: login, the
// realtime channel, a whole duel played the way the controllers play it, the replay, and the
// return of a player whose socket dropped mid-game. Waiting on the server is done by stepping
// frames until the awaited body has been delivered, under a generous wall-clock cap.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "e2e/support/SandboxServer.h"
#include "e2e/support/WireChecks.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "engine/routines/Scheduler.h"
#include "net/Lumbermill.h"
#include "net/NetworkService.h"
#include "net/bodies/SendBodies.h"
#include "support/LogCapture.h"

namespace zob::test {
namespace {

using E = WebSocketEvents;
using Body = std::shared_ptr<const BaseSocketReceive>;

// One start of the client: a NetworkService, every slot observed on the main thread the way the
// controllers observe them, and the hand controller's answer to every offer.
struct ClientRun {
    std::unique_ptr<NetworkService> net;
    std::map<E, std::vector<Body>> got;  // every non-empty body delivered, per slot, in order
    std::vector<engine::Subscription> subscriptions;
    bool offThread = false;  // a delivery ran on another thread than the test's
    bool answerOffers = true;
    AuthResponseBody auth;
    bool authed = false;
    bool authRefused = false;
    std::vector<std::string> hand;  // as the hand controller tracks it: dealt cards less played ones

    template <class T>
    std::shared_ptr<const T> Last(E id) const {
        auto it = got.find(id);
        return it == got.end() || it->second.empty() ? nullptr : BodyAs<T>(it->second.back());
    }
    std::size_t Count(E id) const {
        auto it = got.find(id);
        return it == got.end() ? 0 : it->second.size();
    }
};

// The client's network layer on a stepped engine, against a sandbox server started per test.
class ClientAgainstServer : public ::testing::Test {
protected:
    ClientAgainstServer() : prefsDir("zob-e2e-prefs-"), prefs(prefsDir.Path() / "preferences.json") {}

    // A long turn time: the table waits for the test while it steps, drops and reconnects.
    // The seed makes every run deal the same game.
    virtual SandboxOptions Options() {
        return {.botDelayMs = 5,
                .turnTimeoutMs = 20000,
                .waitForPlayersMs = 50,
                .pollMs = 50,
                .extraArgs = {"--seed", "20261223"},
                .configJson = {}};
    }

    void SetUp() override {
        server = std::make_unique<SandboxServer>(Options());
        ASSERT_TRUE(server->Running()) << server->Log();
        Lumbermill::Bind(&prefs);
        Lumbermill::SetEnabled(true);  // frames are logged too, so a leaked token would show
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        runs.clear();
        Lumbermill::Bind(nullptr);
        if (HasFailure() && server) std::cerr << "server log:\n" << server->Log() << "\n";
    }

    ClientRun& Start() {
        auto run = std::make_unique<ClientRun>();
        NetworkSettings settings;
        settings.apiBaseUrl = server->ApiUrl();
        settings.socketUrl = server->SocketUrl();
        NetworkPlatform platform{.currentPlatform = "default",
                                 .isAndroid = false,
                                 .applicationVersion = "1.0.0",
                                 .operatingSystem = "Debian GNU/Linux 12",
                                 .deviceName = "e2e",
                                 .deviceModel = "loopback"};
        run->net = std::make_unique<NetworkService>(
            std::move(settings), std::move(platform), prefs, http, engine.Queue(),
            [this](double s, std::function<void()> fn) { engine.Routines().After(s, std::move(fn)); });
        ClientRun* r = run.get();
        ForEachDecodedWebSocketEvent([&]<class Entry>(Entry) {
            using T = typename Entry::Type;
            run->subscriptions.push_back(run->net->Observe<Entry::id>([this, r](const T& typed) {
                if (std::this_thread::get_id() != mainThread) r->offThread = true;
                Body body = std::make_shared<const T>(typed);
                r->got[Entry::id].push_back(body);
                Track(*r, Entry::id, body);
                if constexpr (Entry::id == E::ValidCards) {
                    if (r->answerOffers) Answer(*r, typed);
                }
            }));
        });
        runs.push_back(std::move(run));
        return *r;
    }

    // Deliveries keep the socket's write order across slots, so the hand can be followed as it changes.
    static void Track(ClientRun& r, E id, const Body& body) {
        if (id == E::GetCards) r.hand = BodyAs<GetCardsBody>(body)->cards;
        if (id == E::ReconnectGameState) r.hand = BodyAs<ReconnectGameStateBody>(body)->data.userCards;
        if (id == E::PlayedCard) {
            auto p = BodyAs<PlayedCardBody>(body);
            if (p->userId == r.auth.userId && p->type == 1)
                r.hand.erase(std::remove(r.hand.begin(), r.hand.end(), p->card), r.hand.end());
        }
    }

    // As the hand controller: the first valid card, else the offered wish, take or pass.
    void Answer(ClientRun& r, const ValidCardsBody& offer) {
        PlaySendBody play;
        play.userId = r.auth.userId;
        play.roomId = r.net->RoomId();
        if (!offer.cards.empty()) {
            play.card = offer.cards.front();
            play.type = 1;
        } else if (offer.action == 4) {
            play.card = "false";
            play.type = 4;
            play.wishSuit = 0;
        } else {
            play.card = "false";
            play.type = offer.action;
        }
        r.net->SendRoomChannelEvent(play);
    }

    // Steps frames until `done` holds; the server works in real time, so frames are paced lightly.
    bool StepUntil(const std::function<bool()>& done, std::chrono::seconds cap = std::chrono::seconds(60)) {
        auto deadline = std::chrono::steady_clock::now() + cap;
        while (std::chrono::steady_clock::now() < deadline) {
            engine.Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Start-up as the loading screen runs it: login, then the socket with the session token.
    void Login(ClientRun& r, const std::string& uid) {
        AuthRequestBody body;
        body.name = "E2E Player";
        body.uid = uid;
        r.net->UserAuth(
            body,
            [&r](const AuthResponseBody& a) {
                r.auth = a;
                r.authed = true;
            },
            [&r](int, const std::string&) { r.authRefused = true; });
        ASSERT_TRUE(StepUntil([&] { return r.authed || r.authRefused; }));
        ASSERT_TRUE(r.authed) << "login refused";
        ASSERT_GT(r.auth.userId, 0);
        r.net->StartSocket(r.auth.jwt, r.auth.userId);
    }

    // As the lobby controller on a room assignment: subscribe the room, then greet it.
    template <class Hello>
    void JoinRoom(ClientRun& r, const std::string& roomId) {
        auto* net = r.net.get();
        int userId = r.auth.userId;
        acknowledged = false;
        net->SubscribeRoomChannel(roomId, [this, net, userId, roomId] {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "acknowledgements arrive on the main thread";
            Hello hello;
            hello.roomId = roomId;
            hello.userId = userId;
            net->SendRoomChannelEvent(hello);
            acknowledged = true;
        });
        ASSERT_TRUE(StepUntil([&] { return acknowledged.load(); })) << "the room subscription was never acknowledged";
    }

    std::unique_ptr<SandboxServer> server;
    TempDir prefsDir;
    engine::Preferences prefs;  // the device's preferences: they outlive a client start
    engine::Engine engine;
    engine::HttpClient http;
    engine::Subscription hook = http.DriveFrom(engine);
    zob::testing::LogCapture logs;
    std::vector<std::unique_ptr<ClientRun>> runs;
    std::thread::id mainThread;
    std::atomic<bool> acknowledged{false};
};

using NetworkServiceGame = ClientAgainstServer;

TEST_F(NetworkServiceGame, AWholeDuelFromLoginToReplay) {
    ClientRun& r = Start();
    ASSERT_NO_FATAL_FAILURE(Login(r, "e2e-whole-duel"));
    const int me = r.auth.userId;

    // Start-up requests, as the loading screen makes them once the socket is started.
    RoomsResponse rooms;
    StoreItemsResponse store;
    bool roomsOk = false, storeOk = false;
    r.net->GetRooms([&](const RoomsResponse& a) { rooms = a, roomsOk = true; }, {});
    r.net->GetStoreItems([&](const StoreItemsResponse& a) { store = a, storeOk = true; }, {});
    ASSERT_TRUE(StepUntil([&] { return roomsOk && storeOk; })) << "rooms or store list never arrived";
    ASSERT_TRUE(rooms.count("duel"));
    EXPECT_FALSE(store.gold.empty());

    // The server sets the auth token, the client stores it and publishes the welcome.
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::WelcomeUserCb) > 0; })) << "no welcome answer";
    EXPECT_FALSE(r.Last<WelcomeUserCallbackBody>(E::WelcomeUserCb)->data.has_value()) << "nothing to resume";
    EXPECT_FALSE(prefs.GetString(NetworkService::AuthTokenKey).empty())
        << "the socket's token is kept for the next start";

    FindRoomSendBody find;
    find.userId = me;
    find.roomType = "duel";
    r.net->SendUserChannelEvent(find);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::AllowPlay) > 0 && r.Count(E::JoinRoom) > 0; }));
    auto allow = r.Last<AllowPlayBody>(E::AllowPlay);
    EXPECT_TRUE(allow->allowPlay);
    EXPECT_FALSE(allow->replay);
    EXPECT_EQ(allow->roomType, "duel");
    const std::string roomId = r.Last<JoinRoomBody>(E::JoinRoom)->roomId;
    ASSERT_FALSE(roomId.empty());

    ASSERT_NO_FATAL_FAILURE(JoinRoom<SayHelloSendBody>(r, roomId));
    EXPECT_EQ(r.net->RoomId(), roomId);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::GameEndData) > 0; }, std::chrono::seconds(90)))
        << "the game never ended";

    // The table's events all came, and the player's own moves were taken by the server.
    for (E id : {E::PlayersInfo, E::UserRates, E::NewRound, E::GetCards, E::PlayedCard, E::ValidCards, E::RoundEnd,
                 E::UserCardsValueTotal})
        EXPECT_GT(r.Count(id), 0u) << WebSocketEventName(id);
    auto players = r.Last<PlayersInfoBody>(E::PlayersInfo);
    EXPECT_EQ(players->roomId, roomId);
    ASSERT_EQ(players->data.usersInfo.size(), 2u);
    EXPECT_EQ(r.Last<UserRatesBody>(E::UserRates)->userRate, rooms.at("duel").bet);
    int mine = 0, refusedAgain = 0;
    for (const auto& b : r.got[E::PlayedCard]) {
        auto played = BodyAs<PlayedCardBody>(b);
        if (played->userId == me) {
            ++mine;
            EXPECT_FALSE(played->isBot) << "the server played my seat for me";
        }
    }
    refusedAgain = static_cast<int>(r.Count(E::ValidCards)) - mine;
    EXPECT_GT(mine, 0);
    EXPECT_EQ(refusedAgain, 0) << "every move the client sent was accepted at once";
    auto end = r.Last<GameEndBody>(E::GameEndData);
    EXPECT_FALSE(end->forceEnd);
    EXPECT_EQ(std::count_if(end->data.begin(), end->data.end(), [&](const auto& d) { return d.userId == me; }), 1);

    // The game flow controller closes the room: the room slots empty, the others keep their body.
    r.net->CloseRoomChannels();
    for (E id : NetworkService::RoomSlots()) EXPECT_FALSE(r.net->HasEvent(id)) << WebSocketEventName(id);
    EXPECT_TRUE(r.net->HasEvent(E::JoinRoom));
    EXPECT_TRUE(r.net->HasEvent(E::AllowPlay));

    // The result is on the account.
    UserUpdateResponseBody after;
    bool updated = false;
    r.net->UpdateUserInfo([&](const UserUpdateResponseBody& a) { after = a, updated = true; }, {});
    ASSERT_TRUE(StepUntil([&] { return updated; }));
    EXPECT_EQ(after.wins + after.loses, 1);

    // Replay: a new permission marked as one, and a new room.
    ReplayGameSendBody replay;
    replay.userId = me;
    replay.roomType = "duel";
    replay.roomId = roomId;
    r.net->SendUserChannelEvent(replay);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::AllowPlay) > 1 && r.Count(E::JoinRoom) > 1; }));
    EXPECT_TRUE(r.Last<AllowPlayBody>(E::AllowPlay)->replay);
    EXPECT_NE(r.Last<JoinRoomBody>(E::JoinRoom)->roomId, roomId);

    // Leaving the wait from the lobby, with no room named.
    UserLeaveSendBody leave;
    leave.userId = me;
    r.net->SendUserChannelEvent(leave);
    r.net->DisconnectSocket();
    engine.Step(1.0 / 60);

    EXPECT_FALSE(r.offThread) << "a slot delivered off the main thread";
    const std::string socketToken = prefs.GetString(NetworkService::AuthTokenKey);
    ASSERT_FALSE(socketToken.empty());
    for (const auto& [level, line] : logs.Lines()) {
        EXPECT_EQ(line.find("unexpected type"), std::string::npos) << line;
        EXPECT_EQ(line.find(r.auth.jwt), std::string::npos) << "the session token was logged";
        EXPECT_EQ(line.find(socketToken), std::string::npos) << "the socket token was logged";
    }
}

TEST_F(NetworkServiceGame, ADroppedSocketComesBackToTheSameGame) {
    const std::string uid = "e2e-dropped";
    ClientRun& first = Start();
    ASSERT_NO_FATAL_FAILURE(Login(first, uid));
    const int me = first.auth.userId;
    ASSERT_TRUE(StepUntil([&] { return first.Count(E::WelcomeUserCb) > 0; }));
    FindRoomSendBody find;
    find.userId = me;
    find.roomType = "duel";
    first.net->SendUserChannelEvent(find);
    ASSERT_TRUE(StepUntil([&] { return first.Count(E::JoinRoom) > 0; }));
    const std::string roomId = first.Last<JoinRoomBody>(E::JoinRoom)->roomId;
    ASSERT_NO_FATAL_FAILURE(JoinRoom<SayHelloSendBody>(first, roomId));

    // Play one move, then hold the next offer and drop the connection while it is the player's turn.
    auto myMoves = [&](const ClientRun& r) {
        int n = 0;
        for (const auto& b : r.got.count(E::PlayedCard) ? r.got.at(E::PlayedCard) : std::vector<Body>{})
            if (BodyAs<PlayedCardBody>(b)->userId == me) ++n;
        return n;
    };
    ASSERT_TRUE(StepUntil([&] { return myMoves(first) >= 1 || first.Count(E::GameEndData) > 0; }));
    first.answerOffers = false;
    const std::size_t offers = first.Count(E::ValidCards);
    ASSERT_TRUE(StepUntil([&] { return first.Count(E::ValidCards) > offers || first.Count(E::GameEndData) > 0; }));
    ASSERT_EQ(first.Count(E::GameEndData), 0u) << "the seeded game ended before the drop";
    const std::string storedToken = prefs.GetString(NetworkService::AuthTokenKey);
    ASSERT_FALSE(storedToken.empty());
    const std::vector<std::string> hand = first.hand;
    auto pendingOffer = first.Last<ValidCardsBody>(E::ValidCards);
    first.net->DisconnectSocket();
    engine.Step(1.0 / 60);

    // A fresh start (the scene reload): a new service over the same preferences, a new login.
    ClientRun& second = Start();
    second.answerOffers = false;
    ASSERT_NO_FATAL_FAILURE(Login(second, uid));
    ASSERT_EQ(second.auth.userId, me);
    ASSERT_TRUE(StepUntil([&] { return second.Count(E::WelcomeUserCb) > 0; })) << "no welcome after the drop";
    auto welcome = second.Last<WelcomeUserCallbackBody>(E::WelcomeUserCb);
    ASSERT_TRUE(welcome->data.has_value()) << "the welcome does not name the running game";
    EXPECT_EQ(welcome->data->roomId, roomId);
    EXPECT_EQ(welcome->data->roomType, "duel");

    ASSERT_NO_FATAL_FAILURE(JoinRoom<SayHelloReconnectBody>(second, roomId));
    ASSERT_TRUE(StepUntil([&] { return second.Count(E::ReconnectGameState) > 0; })) << "no game state after the hello";
    const auto& state = BodyAs<ReconnectGameStateBody>(second.got[E::ReconnectGameState].back())->data;
    EXPECT_EQ(state.nextUser.userId, me) << "the table waited for the player";
    EXPECT_TRUE(state.validCards.myTurn);
    EXPECT_EQ(state.validCards.cards, pendingOffer->cards) << "the same choices as before the drop";
    EXPECT_EQ(state.validCards.action, pendingOffer->action);
    ASSERT_FALSE(state.cards.empty());
    EXPECT_EQ(CodeOf(state.lastCard), state.cards.back());
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(state.userCards), sorted(hand)) << "the hand the client held at the drop";
    std::vector<int> seats;
    for (const auto& u : state.usersInfo) seats.push_back(u.userId);
    EXPECT_EQ(seats, state.users);
    EXPECT_NE(std::find(seats.begin(), seats.end(), me), seats.end());

    // The game goes on with the new connection to its end, starting with the offer that follows the state.
    ASSERT_TRUE(StepUntil([&] { return second.Count(E::ValidCards) > 0; })) << "no offer after the game state";
    second.answerOffers = true;
    Answer(second, *second.Last<ValidCardsBody>(E::ValidCards));
    ASSERT_TRUE(StepUntil([&] { return second.Count(E::GameEndData) > 0; }, std::chrono::seconds(90)))
        << "the resumed game never ended";
    EXPECT_GT(myMoves(second), 0);
    EXPECT_FALSE(first.offThread || second.offThread);
}

// The home button's way out of a running game: leave naming the room, close its channels and
// refresh the player. The abandoned game counts as left, the table goes on without the player,
// and a new table can be asked for at once.
TEST_F(NetworkServiceGame, LeavingARunningGameFreesThePlayer) {
    ClientRun& r = Start();
    r.answerOffers = false;
    ASSERT_NO_FATAL_FAILURE(Login(r, "e2e-leaver"));
    const int me = r.auth.userId;
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::WelcomeUserCb) > 0; }));
    auto fetchPlayer = [&] {
        UserUpdateResponseBody answer;
        bool done = false;
        r.net->UpdateUserInfo([&](const UserUpdateResponseBody& a) { answer = a, done = true; }, {});
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return answer;
    };
    const UserUpdateResponseBody before = fetchPlayer();
    FindRoomSendBody find;
    find.userId = me;
    find.roomType = "duel";
    r.net->SendUserChannelEvent(find);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::JoinRoom) > 0; }));
    const std::string roomId = r.Last<JoinRoomBody>(E::JoinRoom)->roomId;
    ASSERT_NO_FATAL_FAILURE(JoinRoom<SayHelloSendBody>(r, roomId));
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::ValidCards) > 0; })) << "the game never offered a move";
    ASSERT_GT(r.Count(E::UserRates), 0u);
    const int stake = r.Last<UserRatesBody>(E::UserRates)->userRate;

    UserLeaveSendBody leave;
    leave.userId = me;
    leave.roomId = r.net->RoomId();
    r.net->SendUserChannelEvent(leave);
    r.net->CloseRoomChannels();
    // The leave and this request travel apart; ask until the server has counted the game.
    UserUpdateResponseBody after = fetchPlayer();
    for (int attempt = 0; attempt < 50 && after.outs == 0; ++attempt) after = fetchPlayer();
    EXPECT_EQ(after.outs, 1) << "the abandoned game counts as left";
    EXPECT_EQ(after.wins + after.loses, 0);
    EXPECT_GT(stake, 0);
    EXPECT_EQ(after.gold, before.gold - stake) << "the stake stays in the pot";

    const std::size_t allows = r.Count(E::AllowPlay);
    const std::size_t joins = r.Count(E::JoinRoom);
    r.net->SendUserChannelEvent(find);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::AllowPlay) > allows; }));
    EXPECT_TRUE(r.Last<AllowPlayBody>(E::AllowPlay)->allowPlay) << "the player is no longer held by the old table";
    // The room assignment is its own publish after the permission.
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::JoinRoom) > joins; }));
    EXPECT_NE(r.Last<JoinRoomBody>(E::JoinRoom)->roomId, roomId);
}

// A stored socket token the server will not take (damaged, or another account's on a shared
// device) must not lock the player out: the server hands out a fresh one and the welcome follows.
TEST_F(NetworkServiceGame, AStoredTokenTheServerRefusesIsReplaced) {
    ClientRun& other = Start();
    ASSERT_NO_FATAL_FAILURE(Login(other, "e2e-other-account"));
    ASSERT_TRUE(StepUntil([&] { return other.Count(E::WelcomeUserCb) > 0; }));
    const std::string othersToken = prefs.GetString(NetworkService::AuthTokenKey);
    other.net->DisconnectSocket();

    for (const std::string& stored : {othersToken, std::string("not-a-token")}) {
        SCOPED_TRACE(stored == othersToken ? "another account's token" : "a damaged token");
        prefs.SetString(NetworkService::AuthTokenKey, stored);
        ClientRun& r = Start();
        ASSERT_NO_FATAL_FAILURE(Login(r, "e2e-own-account"));
        ASSERT_NE(r.auth.userId, other.auth.userId);
        ASSERT_TRUE(StepUntil([&] { return r.Count(E::WelcomeUserCb) > 0; }))
            << "no welcome with a refused stored token";
        EXPECT_NE(prefs.GetString(NetworkService::AuthTokenKey), stored) << "the fresh token is kept";

        FindRoomSendBody find;
        find.userId = r.auth.userId;
        find.roomType = "duel";
        r.net->SendUserChannelEvent(find);
        ASSERT_TRUE(StepUntil([&] { return r.Count(E::JoinRoom) > 0; })) << "the user channel does not work";
        UserLeaveSendBody leave;
        leave.userId = r.auth.userId;
        r.net->SendUserChannelEvent(leave);
        r.net->DisconnectSocket();
        engine.Step(1.0 / 60);
    }
}

// Four seats and two rounds: every seat and place is told, and the second round deals afresh.
class PartyOfFour : public ClientAgainstServer {
    SandboxOptions Options() override {
        auto options = ClientAgainstServer::Options();
        options.extraArgs.insert(options.extraArgs.end(), {"--rounds-party", "2"});
        return options;
    }
};

TEST_F(PartyOfFour, TwoRoundsAtAFullTableEndWithFourPlaces) {
    ClientRun& r = Start();
    ASSERT_NO_FATAL_FAILURE(Login(r, "e2e-party"));
    const int me = r.auth.userId;
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::WelcomeUserCb) > 0; }));
    FindRoomSendBody find;
    find.userId = me;
    find.roomType = "party";
    r.net->SendUserChannelEvent(find);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::JoinRoom) > 0; }));
    ASSERT_NO_FATAL_FAILURE(JoinRoom<SayHelloSendBody>(r, r.Last<JoinRoomBody>(E::JoinRoom)->roomId));
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::GameEndData) > 0; }, std::chrono::seconds(100)))
        << "the party never ended";

    auto players = r.Last<PlayersInfoBody>(E::PlayersInfo);
    ASSERT_EQ(players->data.usersInfo.size(), 4u);
    const std::vector<int> seats = players->data.users;
    const std::set<int> everyone(seats.begin(), seats.end());
    EXPECT_EQ(everyone.size(), 4u);
    EXPECT_TRUE(everyone.count(me));

    // Two rounds, each opened by one opening card and ended with a place for every seat.
    ASSERT_EQ(r.Count(E::RoundEnd), 2u);
    int openings = 0;
    for (const auto& b : r.got[E::PlayedCard]) {
        auto p = BodyAs<PlayedCardBody>(b);
        if (!p->userId) ++openings;
        EXPECT_TRUE(everyone.count(p->nextUser));
        if (p->affectedUser) {
            EXPECT_TRUE(everyone.count(*p->affectedUser));
        }
    }
    EXPECT_EQ(openings, 2);
    for (const auto& b : r.got[E::RoundEnd]) {
        auto end = BodyAs<RoundEndBody>(b);
        std::set<int> ids, places;
        for (const auto& u : end->usersInfo) ids.insert(u.id), places.insert(u.position);
        EXPECT_EQ(ids, everyone);
        EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4}));
    }
    EXPECT_FALSE(BodyAs<RoundEndBody>(r.got[E::RoundEnd].front())->gameEnded);
    EXPECT_TRUE(BodyAs<RoundEndBody>(r.got[E::RoundEnd].back())->gameEnded);

    // A full deal to all four at the start of each round, then draws one player at a time.
    int fullDeals = 0;
    for (const auto& b : r.got[E::NewRound]) {
        const auto& info = BodyAs<NewRoundBody>(b)->publicInfo;
        if (info.users.size() == 4) ++fullDeals;
        else EXPECT_EQ(info.users.size(), 1u);
        for (const auto& h : info.users) EXPECT_TRUE(everyone.count(h.userId));
    }
    EXPECT_EQ(fullDeals, 2);

    auto game = r.Last<GameEndBody>(E::GameEndData);
    std::set<int> ids, places;
    for (const auto& d : game->data) ids.insert(d.userId), places.insert(d.position);
    EXPECT_EQ(ids, everyone);
    EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.Last<UserRatesBody>(E::UserRates)->totalRates, 4 * r.Last<UserRatesBody>(E::UserRates)->userRate);
}

// The server pings often and drops a socket that stays silent past its time-out.
class QuickPings : public ClientAgainstServer {
    SandboxOptions Options() override {
        auto options = ClientAgainstServer::Options();
        options.configJson = R"({"socket":{"pingIntervalMs":100,"pingTimeoutMs":600}})";
        return options;
    }
};

TEST_F(QuickPings, AnIdleConnectionAnswersThePingsAndStaysOpen) {
    ClientRun& r = Start();
    ASSERT_NO_FATAL_FAILURE(Login(r, "e2e-idle"));
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::WelcomeUserCb) > 0; }));

    // Idle for several of the server's time-outs: only the answered pings keep the socket.
    const auto idleUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    StepUntil([&] { return std::chrono::steady_clock::now() >= idleUntil; });

    FindRoomSendBody find;
    find.userId = r.auth.userId;
    find.roomType = "duel";
    r.net->SendUserChannelEvent(find);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::AllowPlay) > 0; })) << "the connection did not survive the pings";
    EXPECT_TRUE(r.Last<AllowPlayBody>(E::AllowPlay)->allowPlay);
    // The short time-out was in force, and pings came and were answered (the frame log shows them once).
    bool shortTimeout = false, pinged = false, ponged = false;
    for (const auto& [level, line] : logs.Lines()) {
        shortTimeout |= line.find(R"("pingTimeout":600)") != std::string::npos;
        pinged |= line.find("\xE2\x96\xBC </color> #1") != std::string::npos;
        ponged |= line.find("\xE2\x96\xB2 </color> #2") != std::string::npos;
    }
    EXPECT_TRUE(shortTimeout);
    EXPECT_TRUE(pinged);
    EXPECT_TRUE(ponged);
}

// A new player without coins, on a server that knows a newer version of the client.
class PoorPlayer : public ClientAgainstServer {
    SandboxOptions Options() override {
        auto options = ClientAgainstServer::Options();
        options.extraArgs = {"--registration-bonus", "0", "--latest-version", "2.0.0", "--min-version", "1.5.0"};
        return options;
    }
};

TEST_F(PoorPlayer, RefusalsAndMaintenanceArriveAsTheClientReadsThem) {
    ClientRun& r = Start();
    ASSERT_NO_FATAL_FAILURE(Login(r, "e2e-poor"));
    EXPECT_EQ(r.auth.playerCurrency.gold, 0);
    ASSERT_TRUE(StepUntil([&] { return r.Count(E::WelcomeUserCb) > 0; }));

    // The update check of the start-up: version 1.0.0 is below the minimum, so the update is forced.
    std::optional<CheckImmediatelyUpdateData> update;
    r.net->CheckImmediatelyUpdate([&](const CheckImmediatelyUpdateData& a) { update = a; }, {});
    ASSERT_TRUE(StepUntil([&] { return update.has_value(); }));
    EXPECT_TRUE(update->updateAvailable);
    EXPECT_TRUE(update->force);
    EXPECT_EQ(update->version, "2.0.0");

    auto askForDuel = [&] {
        const std::size_t before = r.Count(E::AllowPlay);
        FindRoomSendBody find;
        find.userId = r.auth.userId;
        find.roomType = "duel";
        r.net->SendUserChannelEvent(find);
        EXPECT_TRUE(StepUntil([&] { return r.Count(E::AllowPlay) > before; }));
        return r.Last<AllowPlayBody>(E::AllowPlay);
    };
    auto refusal = askForDuel();
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(refusal->allowPlay);
    EXPECT_EQ(refusal->message, 1) << "not enough gold";
    EXPECT_EQ(r.Count(E::JoinRoom), 0u);

    // Maintenance switched on while the server runs: tables are refused with -2 once it notices.
    ASSERT_TRUE(server->Admin({"maintenance", "on"}));
    int message = 0;
    for (int attempt = 0; attempt < 100 && message != -2; ++attempt) {
        auto answer = askForDuel();
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->allowPlay);
        message = answer->message;
    }
    EXPECT_EQ(message, -2);

    // And the API answers 503 with its reason phrase to the failure callback.
    std::optional<std::pair<int, std::string>> failure;
    r.net->CheckImmediatelyUpdate({}, [&](int status, const std::string& reason) { failure = {status, reason}; });
    ASSERT_TRUE(StepUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->first, 503);
    EXPECT_EQ(failure->second, "Service Unavailable");
}

}  // namespace
}  // namespace zob::test
