// What the real sandbox server says during a whole game, read with the client's own records.
// A node script (tests/e2e/fixtures/capture-game.js) plays a duel the way the client does and
// records every answer and frame; these tests decode all of it with the client's readers and
// check that what they read makes sense as a game.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "e2e/support/SandboxServer.h"
#include "e2e/support/WireChecks.h"
#include "net/SocketBodyDecoder.h"
#include "net/WebSocketEvents.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/json/JsonText.h"
#include "net/socket/WebsocketConverter.h"
#include "net/socket/WebsocketMessage.h"

namespace zob::test {
namespace {

using Json = nlohmann::json;
using E = WebSocketEvents;

// Filled once by SetUpTestSuite and only read by the tests after that. ok turns true as the last
// step of filling, so a run that stopped halfway is never used as a complete capture; problem then
// carries the reason.
struct Capture {
    bool ok = false;
    std::string problem;
    int userId = 0;
    std::string roomId;
    int moves = 0;
    int games = 0;  // games played; the last one is the dropped and resumed one
    // A name recorded twice keeps its later answer. The names have to match those listed in
    // AnswerCases, because that is how the tests look answers up.
    std::map<std::string, std::string> rest;  // request name -> answer text
    struct Frame {
        // 1 is the socket the player first connects with; the tests treat any other number as the
        // one opened after the mid-game drop.
        int socket = 0;
        std::string text;
    };
    std::vector<Frame> frames;
};

// Runs the sandbox server and the scripted game once for the whole suite, since playing is slow,
// and lets each test walk the same recording from its start. The tests keep their own running
// state in locals, so they can run in any order or alone.
class ProtocolCapture : public ::testing::Test {
protected:
    // Starts the server, lets the node script play against it, then copies the script's JSON file
    // into capture. Nothing is asserted here: each failure stores its cause in problem and
    // returns, and SetUp reports that cause for each test.
    static void SetUpTestSuite() {
        // Allocated before anything can go wrong, because the early returns below write their
        // reason into it.
        capture = std::make_unique<Capture>();
        // A long turn time: the game waits for the script while its socket is being replaced.
        SandboxServer server({.botDelayMs = 5,
                              .turnTimeoutMs = 20000,
                              .waitForPlayersMs = 50,
                              .pollMs = 50,
                              .extraArgs = {},
                              .configJson = {}});
        if (!server.Running()) {
            capture->problem = "the sandbox server did not start:\n" + server.Log();
            return;
        }
        // Stays in scope until the output file has been read below. The server also lives to the
        // end of this function, so its log is still there for the failure message.
        TempDir dir("zob-e2e-capture-");
        auto out = dir.Path() / "capture.json";
        NodeRun run = RunNodeFixture(
            "capture-game.js",
            {"--port", std::to_string(server.Port()), "--data", server.DataDir().string(), "--out", out.string()},
            std::chrono::seconds(100));
        // Both conditions matter: a script that ran out of time is reported as timed out, one that
        // ended with a non-zero status as failed. The server log is added because the cause may be
        // on that side.
        if (!run.finished || run.exitCode != 0) {
            capture->problem =
                fmt::format("capture script {} (status {}):\n{}\nserver log:\n{}",
                            run.finished ? "failed" : "timed out", run.exitCode, run.stderrText, server.Log());
            return;
        }
        // With exceptions off, bad text gives a discarded value instead of throwing. is_object is
        // false for that value and also for valid JSON of another kind, such as a list, so one
        // test covers both.
        Json doc = Json::parse(ReadFile(out), nullptr, false);
        if (!doc.is_object()) {
            capture->problem = "the capture file is not JSON";
            return;
        }
        // value falls back to the given default when the key is absent, so a missing userId
        // becomes 0 and shows up in the later comparisons rather than here.
        capture->userId = doc.value("userId", 0);
        capture->roomId = doc.value("roomId", "");
        capture->moves = doc.value("moves", 0);
        capture->games = doc.value("games", 0);
        // If "rest" or "frames" is absent, operator[] adds a null that loops zero times. The gap
        // then surfaces in the tests as an answer not recorded or an event never received.
        for (const auto& r : doc["rest"]) capture->rest[r["name"].get<std::string>()] = r["text"].get<std::string>();
        // The order of the list is kept, since the tests read the frames as a story in arrival
        // order.
        for (const auto& f : doc["frames"])
            capture->frames.push_back({f["socket"].get<int>(), f["text"].get<std::string>()});
        // Must stay the last step: an exception thrown while copying leaves ok false.
        capture->ok = true;
    }
    static void TearDownTestSuite() { capture.reset(); }

    // A fatal failure in SetUp makes gtest skip the test body, which is why the bodies can
    // dereference capture without checking it. The message guards against a null capture itself.
    void SetUp() override { ASSERT_TRUE(capture && capture->ok) << (capture ? capture->problem : ""); }

    // Returns a reference, so the "not found" result has to be a static string that outlives the
    // call. Callers take an empty text to mean that no answer was recorded under that name.
    static const std::string& Rest(const std::string& name) {
        static const std::string none;
        auto it = capture->rest.find(name);
        return it == capture->rest.end() ? none : it->second;
    }

    // The result of the read is not reported here; a caller has to check that the room it needs is
    // present, as the game test does for "duel".
    static RoomsResponse Rooms() {
        RoomsResponse rooms;
        FromJsonText(Rest("getRooms"), rooms);
        return rooms;
    }

    // One published event in the two forms the tests need: the record the frame reader built, and
    // the JSON text of the same body for reading it again or for failure messages.
    struct Published {
        int socket;
        std::string channel;
        int eventId;
        std::string raw;
        SocketBodyDecoder::Body body;
    };

    // Every publish frame in arrival order, decoded the way the socket thread decodes it.
    static std::vector<Published> Publishes() {
        std::vector<Published> out;
        WebsocketConverter converter;
        for (const auto& f : capture->frames) {
            WebsocketMessage m;
            // The order of the conditions matters: the ping is not a frame for the converter, and
            // m.type means something only after Read succeeded. Unreadable frames are dropped
            // quietly here because the frame test above all fails on them.
            if (f.text == "#1" || !converter.Read(f.text, m) || m.type != WebsocketMessageType::Publish) continue;
            const auto& p = std::get<SocketPublish>(m.data);
            // The event body sits two levels down, under data.data. dump writes it compactly with
            // sorted keys, so raw has the same content as the frame but not necessarily the same
            // bytes.
            const std::string raw = Json::parse(f.text)["data"]["data"].dump();
            out.push_back({f.socket, p.channel, p.eventId, raw, p.body});
        }
        return out;
    }

    static std::unique_ptr<Capture> capture;
};

// Null until SetUpTestSuite runs and again after TearDownTestSuite.
std::unique_ptr<Capture> ProtocolCapture::capture;

// ------------------------------------------------------------------ frames

TEST_F(ProtocolCapture, EveryFrameTheServerSendsIsOneTheSocketUnderstands) {
    WebsocketConverter converter;
    // Indexing a type that never arrived yields 0, so the count checks at the end fail with a
    // plain number instead of needing a lookup first.
    std::map<WebsocketMessageType, int> seen;
    for (const auto& f : capture->frames) {
        if (f.text == "#1") continue;  // the text ping, answered before any reading
        WebsocketMessage m;
        // Fatal, because the checks below read m, which is filled by a successful Read.
        ASSERT_TRUE(converter.Read(f.text, m)) << f.text;
        seen[m.type]++;
        // An unknown event only gets logged as an error by the client: the server must not send one.
        EXPECT_NE(m.type, WebsocketMessageType::Event) << f.text;
        EXPECT_NE(m.type, WebsocketMessageType::RemoveToken) << f.text;
        if (m.type == WebsocketMessageType::SetToken) {
            // std::get throws if the variant holds another alternative, so this also relies on the
            // converter setting type and data together. The type test has to come first.
            EXPECT_FALSE(std::get<SocketSetToken>(m.data).token.empty());
        }
        if (m.type == WebsocketMessageType::IsAuthenticated) {
            EXPECT_FALSE(std::get<SocketAuthentication>(m.data).id.empty());
        }
    }
    // Both sockets got their handshake answer and their token.
    EXPECT_EQ(seen[WebsocketMessageType::IsAuthenticated], 2);
    EXPECT_EQ(seen[WebsocketMessageType::SetToken], 2);
    EXPECT_GT(seen[WebsocketMessageType::AckReceive], 0);
    EXPECT_GT(seen[WebsocketMessageType::Publish], 20);
}

// Compares three decodings of each body: the one made while reading the frame, and two made from
// raw, one per reader. The records are compared through the text they write, which covers the
// fields their type info describes.
TEST_F(ProtocolCapture, EveryPublishedBodyDecodesWithBothReaders) {
    std::set<int> ids;
    for (const auto& p : Publishes()) {
        // Collected for the check after the loop, which asks that each event of a full game was
        // seen at least once.
        ids.insert(p.eventId);
        // Every id this server publishes is one the client keeps a body for.
        ASSERT_TRUE(SocketBodyDecoder::Handles(p.eventId)) << "event " << p.eventId << ": " << p.raw;
        ASSERT_TRUE(p.body) << "fast reader refused event " << p.eventId << ": " << p.raw;
        // The event number stands both in the frame and in the body; the two have to agree.
        EXPECT_EQ(p.body->evt, p.eventId);
        auto tree = SocketBodyDecoder::Decode(p.eventId, p.raw, zob::json::Reader::Tree);
        ASSERT_TRUE(tree) << "tree reader refused event " << p.eventId << ": " << p.raw;
        auto fast = SocketBodyDecoder::Decode(p.eventId, p.raw, zob::json::Reader::Fast);
        ASSERT_TRUE(fast) << p.raw;
        // Every reader agrees with the frame reader: the same record writes the same text.
        const auto& type = SocketBodyDecoder::Kind(p.eventId)->type();
        // Kind is dereferenced here, which relies on the Handles assertion at the top of the loop.
        // The frame reader's record serves as the reference for both others.
        const std::string expected = zob::json::WriteText(type, p.body.get());
        EXPECT_EQ(zob::json::WriteText(type, tree.get()), expected) << p.raw;
        EXPECT_EQ(zob::json::WriteText(type, fast.get()), expected) << p.raw;
    }
    // The whole game went through: every event a played, resumed and replayed duel brings.
    for (E id : {E::JoinRoom, E::GetCards, E::ValidCards, E::RoundEnd, E::PlayedCard, E::NewRound, E::WelcomeUserCb,
                 E::PlayersInfo, E::UserCardsValueTotal, E::AllowPlay, E::GameEndData, E::ChargeUser,
                 E::ReconnectGameState, E::UserRates})
        EXPECT_TRUE(ids.count(static_cast<int>(id))) << "never received " << WebSocketEventName(id);
}

// The set of allowed channels grows as the game goes on. For user 7 and room "ab" these are
// "user_7_client" and, once the join has arrived, "room_ab_client".
TEST_F(ProtocolCapture, ChannelsAreThePlayersOwnAndTheJoinedRooms) {
    const std::string mine = fmt::format("user_{}_client", capture->userId);
    std::set<std::string> rooms;
    for (const auto& p : Publishes()) {
        // The room is added before the channel is checked, and frames are taken in arrival order.
        // A message on a room channel that comes before the join for that room therefore fails.
        if (auto join = BodyAs<JoinRoomBody>(p.body)) rooms.insert("room_" + join->roomId + "_client");
        EXPECT_TRUE(p.channel == mine || rooms.count(p.channel)) << p.channel << ": " << p.raw;
    }
}

// Follows the game as the client's controllers would and checks that each body fits the story so far.
TEST_F(ProtocolCapture, TheDecodedGameHangsTogether) {
    const int me = capture->userId;
    // The stake and the seat count are taken from the server's own lobby answer, so the checks
    // below follow its configuration: a bet of 100 with 2 players means a pot of 200.
    const auto rooms = Rooms();
    ASSERT_TRUE(rooms.count("duel"));
    const LobbyItemBody duel = rooms.at("duel");

    std::vector<int> users;  // seat order of the current game
    std::vector<std::string> hand;
    // -1 equals no hand size, so a hand that arrives before any announcement naming me fails the
    // comparison.
    int myLastCount = -1;  // my card count from the last deal announcement
    int welcomes = 0, openings = 0, roundEnds = 0, gameEnds = 0, resumes = 0, stakes = 0;
    // started is true from the players info to the game end and so guards against a second
    // opening. ended is set by the first game end and never cleared, because any later duel
    // permission counts as a replay.
    bool started = false, ended = false;
    std::set<std::string> joined;
    std::string room;  // the last room assigned
    // Both helpers capture by reference, so they look at the seats and the hand as they are at the
    // moment of the call, not as they were at the start.
    auto isUser = [&](int id) { return std::find(users.begin(), users.end(), id) != users.end(); };
    auto inHand = [&](const std::string& c) { return std::find(hand.begin(), hand.end(), c) != hand.end(); };

    for (const auto& p : Publishes()) {
        // Adds the body text to any failure in this iteration, including those inside the nested
        // loops.
        SCOPED_TRACE(p.raw);
        ASSERT_TRUE(p.body);
        switch (static_cast<E>(p.eventId)) {
            case E::WelcomeUserCb: {
                auto b = BodyAs<WelcomeUserCallbackBody>(p.body);
                ++welcomes;
                // The socket number tells the two welcomes apart: the first connection happens
                // before any game, the second in the middle of one.
                if (p.socket == 1) {
                    EXPECT_FALSE(b->data.has_value()) << "a new player has no game to resume";
                } else {
                    ASSERT_TRUE(b->data.has_value()) << "a player dropped mid-game is told the room";
                    EXPECT_EQ(b->data->roomId, capture->roomId);
                    EXPECT_EQ(b->data->roomType, "duel");
                }
                break;
            }
            case E::AllowPlay: {
                auto b = BodyAs<AllowPlayBody>(p.body);
                // The duel is the one room type this player may enter; a permission for any other
                // type has to say no.
                EXPECT_EQ(b->allowPlay, b->roomType == "duel");
                // The replay is the permission that comes after the game end.
                EXPECT_EQ(b->replay, ended && b->roomType == "duel");
                break;
            }
            case E::JoinRoom: {
                auto b = BodyAs<JoinRoomBody>(p.body);
                EXPECT_FALSE(b->roomId.empty());
                EXPECT_EQ(b->roomType, "duel");
                // insert reports false for an id that is already there. Each new game, the replay
                // included, must therefore come with a fresh room id.
                EXPECT_TRUE(joined.insert(b->roomId).second) << "a room is handed out once";
                room = b->roomId;
                break;
            }
            case E::PlayersInfo: {
                auto b = BodyAs<PlayersInfoBody>(p.body);
                // The flag is cleared by the game end, so this fails if seats are announced twice
                // in one game or a new game starts before the old one has ended.
                EXPECT_FALSE(started) << "players info opens a game, once";
                started = true;
                // A new game takes a new stake, so the next UserRates must again be treated as the
                // first.
                stakes = 0;
                EXPECT_EQ(b->roomId, room);
                EXPECT_EQ(b->roomType, "duel");
                ASSERT_EQ(static_cast<int>(b->data.usersInfo.size()), duel.playersCount);
                // Rebuilt for each game. The later cases judge all user ids against this list, and
                // the resume case also checks its order.
                users.clear();
                for (const auto& u : b->data.usersInfo) {
                    users.push_back(u.userId);
                    EXPECT_FALSE(u.name.empty());
                    // The script plays the one human seat; whoever else sits at the table has to
                    // be marked as a bot.
                    EXPECT_EQ(u.isBot, u.userId != me);
                }
                EXPECT_EQ(b->data.users, users) << "ids in seat order";
                EXPECT_EQ(std::count(users.begin(), users.end(), me), 1);
                break;
            }
            case E::UserRates: {
                auto b = BodyAs<UserRatesBody>(p.body);
                EXPECT_TRUE(started);
                EXPECT_EQ(b->totalRates, duel.bet * duel.playersCount);
                // The first announcement takes the stake; the one after a resume only shows the pot.
                EXPECT_EQ(b->userRate, stakes++ == 0 ? duel.bet : 0);
                break;
            }
            case E::NewRound: {
                auto b = BodyAs<NewRoundBody>(p.body);
                // Without the seats from PlayersInfo, the isUser checks below would have an empty
                // list to search.
                ASSERT_TRUE(started);
                EXPECT_GE(b->publicInfo.deckCount, 0);
                EXPECT_LE(b->publicInfo.deckCount, 36);
                EXPECT_FALSE(b->publicInfo.users.empty());
                for (const auto& h : b->publicInfo.users) {
                    EXPECT_TRUE(isUser(h.userId)) << h.userId;
                    EXPECT_GE(h.newCardCount, 0);
                    // The total includes the new cards: 6 held with 2 new is fine, 1 held with 2
                    // new is not.
                    EXPECT_GE(h.userCardsCount, h.newCardCount);
                    // Kept for the GetCards case, which compares the hand with it. If an
                    // announcement does not name me, the earlier count stays in force.
                    if (h.userId == me) myLastCount = h.userCardsCount;
                }
                break;
            }
            case E::GetCards: {
                auto b = BodyAs<GetCardsBody>(p.body);
                // A set drops duplicates, so a repeated card makes it smaller than the list and
                // the size check fails.
                std::set<std::string> distinct(b->cards.begin(), b->cards.end());
                EXPECT_EQ(distinct.size(), b->cards.size());
                for (const auto& c : b->cards) EXPECT_TRUE(IsCardCode(c)) << c;
                for (const auto& c : b->newCards)
                    EXPECT_TRUE(distinct.count(c)) << "new card " << c << " is in the hand";
                // Depends on NewRound arriving before GetCards, the same order that the opening
                // test checks.
                EXPECT_EQ(static_cast<int>(b->cards.size()), myLastCount) << "the hand matches the deal announcement";
                // The message carries the whole hand, not just the new cards, so it replaces the
                // tracked one.
                hand = b->cards;
                break;
            }
            case E::ValidCards: {
                auto b = BodyAs<ValidCardsBody>(p.body);
                // Offers come to me only on my own turn. The list may be empty, in which case the
                // loop over the cards has nothing to check.
                EXPECT_TRUE(b->myTurn);
                EXPECT_TRUE(b->action == 2 || b->action == 3 || b->action == 4) << b->action;
                EXPECT_GE(b->collectedCardsCount, 0);
                for (const auto& c : b->cards) EXPECT_TRUE(inHand(c)) << "offered card " << c << " is in the hand";
                break;
            }
            case E::PlayedCard: {
                auto b = BodyAs<PlayedCardBody>(p.body);
                EXPECT_TRUE(isUser(b->nextUser)) << b->nextUser;
                if (b->affectedUser) {
                    EXPECT_TRUE(isUser(*b->affectedUser));
                }
                // A played card without a user is the one turned up to open a round. The break
                // leaves the outer switch here, before the lines below dereference userId.
                if (!b->userId) {
                    ++openings;
                    EXPECT_TRUE(IsCardCode(b->card)) << "the opening card";
                    break;
                }
                EXPECT_TRUE(isUser(*b->userId));
                EXPECT_EQ(b->isBot, *b->userId != me);
                switch (b->type) {
                    case 1:
                        EXPECT_TRUE(IsCardCode(b->card));
                        // Only my own moves change the tracked hand; the cards the bots hold are
                        // not known here. If the card is not in the hand, the check fails and the
                        // erase removes nothing.
                        if (*b->userId == me) {
                            EXPECT_TRUE(inHand(b->card)) << "I played a card I hold";
                            hand.erase(std::remove(hand.begin(), hand.end(), b->card), hand.end());
                        }
                        break;
                    case 2:
                    // Moves that put no card down carry the text "false" in the card field, so it
                    // must not be read as a card code.
                    case 3: EXPECT_EQ(b->card, "false"); break;
                    case 4:
                        // Fatal, because the next two lines dereference the wish. The card itself
                        // is not checked for this kind of move.
                        ASSERT_TRUE(b->wishSuit.has_value());
                        EXPECT_GE(*b->wishSuit, 0);
                        EXPECT_LE(*b->wishSuit, 3);
                        break;
                    default: ADD_FAILURE() << "move type " << b->type;
                }
                break;
            }
            case E::UserCardsValueTotal: EXPECT_GE(BodyAs<UserCardsValueBody>(p.body)->userCardsValue, 0); break;
            // The snapshot a returning player gets. It is checked within itself and against the
            // seats seen before the drop, then taken over as the new starting point.
            case E::ReconnectGameState: {
                auto d = BodyAs<ReconnectGameStateBody>(p.body)->data;
                ++resumes;
                EXPECT_EQ(welcomes, 2) << "the state follows the second welcome";
                for (const auto& c : d.userCards) EXPECT_TRUE(IsCardCode(c)) << c;
                // Fatal, because back() on an empty pile would be undefined behaviour.
                ASSERT_FALSE(d.cards.empty());
                for (const auto& c : d.cards) EXPECT_TRUE(IsCardCode(c)) << c;
                EXPECT_EQ(CodeOf(d.lastCard), d.cards.back()) << "the last card is the top of the pile";
                std::vector<int> ids;
                for (const auto& u : d.usersInfo) {
                    ids.push_back(u.userId);
                    if (u.userId == me) {
                        EXPECT_EQ(u.cardsCount, static_cast<int>(d.userCards.size()));
                    }
                }
                EXPECT_EQ(ids, users) << "the same seats as the players info";
                EXPECT_EQ(d.users, users);
                EXPECT_TRUE(isUser(d.nextUser.userId));
                EXPECT_GT(d.nextUser.timeout, 0);
                EXPECT_TRUE(d.nextUser.handStartTime.has_value());
                EXPECT_EQ(d.totalRates, duel.bet * duel.playersCount);
                EXPECT_EQ(d.validCards.myTurn, d.nextUser.userId == me);
                for (const auto& c : d.validCards.cards)
                    EXPECT_NE(std::find(d.userCards.begin(), d.userCards.end(), c), d.userCards.end()) << c;
                // The tracked hand is replaced by the server's version, so the played-card and
                // round-end checks that follow start from the resumed state and not from the hand
                // before the drop.
                hand = d.userCards;
                break;
            }
            case E::RoundEnd: {
                auto b = BodyAs<RoundEndBody>(p.body);
                ++roundEnds;
                EXPECT_FALSE(b->forceEnd);
                EXPECT_EQ(b->roomType, "duel");
                ASSERT_EQ(b->usersInfo.size(), users.size());
                std::set<int> places;
                int winners = 0;
                for (const auto& u : b->usersInfo) {
                    EXPECT_TRUE(isUser(u.id));
                    places.insert(u.position);
                    if (u.winner) {
                        ++winners;
                        EXPECT_EQ(u.id, b->winner);
                    }
                    for (const auto& c : u.cards)
                        EXPECT_FALSE(CodeOf(c).empty()) << c.suit << "/" << c.value.value_or(-1);
                    if (u.id == me) {
                        // The cards left, read through the catalogue mapping, are the hand the client tracked.
                        std::vector<std::string> left;
                        for (const auto& c : u.cards) left.push_back(CodeOf(c));
                        // Sorted as a copy so that the tracked hand keeps its order. Both sides
                        // are sorted because only the content has to match, not the sequence.
                        auto mine = hand;
                        std::sort(left.begin(), left.end());
                        std::sort(mine.begin(), mine.end());
                        EXPECT_EQ(left, mine);
                    }
                }
                EXPECT_EQ(winners, 1);
                // With two players, the set holds both places only if they differ; two players
                // sharing place 1 would leave {1}.
                EXPECT_EQ(places, (std::set<int>{1, 2}));
                break;
            }
            case E::GameEndData: {
                auto b = BodyAs<GameEndBody>(p.body);
                ++gameEnds;
                ended = true;
                // Allows the next PlayersInfo. The seat list is left alone, so messages that
                // arrive between two games can still be matched to their users.
                started = false;
                // roundEnds runs over the whole capture, so this asks for at least one finished
                // round before the game end, not for a count per game.
                EXPECT_GT(roundEnds, 0) << "rounds end before the game";
                EXPECT_FALSE(b->forceEnd);
                ASSERT_EQ(b->data.size(), users.size());
                int winners = 0;
                std::set<int> places;
                for (const auto& d : b->data) {
                    EXPECT_TRUE(isUser(d.userId));
                    winners += d.winner ? 1 : 0;
                    places.insert(d.position);
                    EXPECT_EQ(d.winner, d.position == 1);
                    if (d.userId == me) {
                        EXPECT_GT(d.chipsInfo.xp, 0);
                    }
                    if (d.winner) {
                        EXPECT_GT(d.chipsInfo.gold, 0);
                    }
                }
                EXPECT_EQ(winners, 1);
                EXPECT_EQ(places, (std::set<int>{1, 2}));
                break;
            }
            case E::ChargeUser: EXPECT_EQ(p.body->evt, 36); break;
            // An event without a case fails, so a message newly sent by the server has to be given
            // its own checks here.
            default: ADD_FAILURE() << "unexpected event " << p.eventId;
        }
    }
    EXPECT_EQ(welcomes, 2);
    // Holds across all games and also guards the resume: an opening card sent again after the
    // reconnect would make the two counts differ.
    EXPECT_EQ(openings, roundEnds) << "one opening card per round";
    EXPECT_EQ(gameEnds, capture->games);
    EXPECT_EQ(resumes, 1);
    EXPECT_GT(capture->moves, 0);
}

// The order the table relies on: seats, stake, deal, opening card, then the first offer.
TEST_F(ProtocolCapture, AGameOpensInTheOrderTheTableRendersIt) {
    std::vector<int> order;
    for (const auto& p : Publishes()) {
        // Looks at the first socket alone, because the messages after a resume start in the middle
        // of a game and not with an opening.
        if (p.socket != 1) continue;
        auto id = static_cast<E>(p.eventId);
        if (id == E::PlayersInfo || id == E::UserRates || id == E::NewRound || id == E::GetCards ||
            id == E::PlayedCard || id == E::ValidCards)
            order.push_back(p.eventId);
    }
    ASSERT_GE(order.size(), 6u);
    // Gives the index of the first occurrence, so later rounds and games on the same socket do not
    // matter. An id that never came yields order.size(), which is past all real positions.
    auto first = [&](E id) { return std::find(order.begin(), order.end(), static_cast<int>(id)) - order.begin(); };
    EXPECT_EQ(first(E::PlayersInfo), 0);
    EXPECT_LT(first(E::UserRates), first(E::NewRound));
    EXPECT_LT(first(E::NewRound), first(E::GetCards));
    EXPECT_LT(first(E::GetCards), first(E::PlayedCard));
    EXPECT_LT(first(E::PlayedCard), first(E::ValidCards)) << "the opening card comes before the first offer";
}

// ------------------------------------------------------------------ answers

struct AnswerCase {
    std::string name;
    // The record type is hidden behind this function, which lets cases with different records
    // share one list.
    std::function<void(const std::string& text, const Capture& run)> check;
    // A function rather than a reference, so the shape test can ask for the type info without
    // knowing the record type.
    const zob::json::TypeInfo& (*type)();
};

// Turns a check written for one record type into an untyped case. The text is read with both
// readers, the two results are compared as written text, and the typed check then runs once, on
// the fast reader's record.
template <class T>
AnswerCase Answer(std::string name, std::function<void(const T&, const Capture& run)> check) {
    // name and check are captured by value because the returned case outlives this call.
    return {name,
            [name, check](const std::string& text, const Capture& run) {
                T fast{}, tree{};
                // A fatal failure returns from this lambda only: the typed check is skipped for
                // this answer, and the loop in the test goes on to the next case.
                ASSERT_TRUE(FromJsonText(text, fast, zob::json::Reader::Fast)) << name << " (fast): " << text;
                ASSERT_TRUE(FromJsonText(text, tree, zob::json::Reader::Tree)) << name << " (tree): " << text;
                EXPECT_EQ(ToJsonText(fast), ToJsonText(tree)) << name;
                check(fast, run);
            },
            &zob::json::TypeOf<T>};
}

// The single list of typed answers, used both for checking values and for comparing keys. Adding a
// case here covers it in both tests, provided the script records an answer under the same name.
std::vector<AnswerCase> AnswerCases() {
    auto leaderboard = [](int type) {
        // type is captured by value, since the returned check is called long after leaderboard
        // itself has returned.
        return [type](const LeaderboardData& a, const Capture&) {
            EXPECT_TRUE(a.success);
            EXPECT_EQ(a.type, type);
        };
    };
    return {
        Answer<CheckImmediatelyUpdateData>("checkImmediatelyUpdate",
                                           [](const auto& a, const Capture&) {
                                               EXPECT_FALSE(a.updateAvailable);
                                               EXPECT_FALSE(a.force);
                                           }),
        Answer<AuthResponseBody>("auth",
                                 [](const auto& a, const Capture& run) {
                                     EXPECT_FALSE(a.jwt.empty());
                                     EXPECT_EQ(a.userId, run.userId);
                                     EXPECT_EQ(a.name, "Capture Player");
                                     EXPECT_FALSE(a.lastLogin.empty());
                                     EXPECT_GE(a.playerLevel.level, 1);
                                     EXPECT_GT(a.playerLevel.edge, 0);
                                     // Fatal, because the lines after it read the first element.
                                     ASSERT_EQ(a.bonuses.size(), 1u) << "a new account gets its registration bonus";
                                     EXPECT_EQ(a.bonuses[0].giftType, "registration");
                                     EXPECT_GT(a.bonuses[0].amount, 0);
                                 }),
        Answer<RoomsResponse>("getRooms",
                              [](const auto& rooms, const Capture&) {
                                  for (const char* key : {"duel", "party", "classic"}) {
                                      // Fatal, because at() below throws for a key that is not
                                      // there.
                                      ASSERT_TRUE(rooms.count(key)) << key;
                                      EXPECT_EQ(rooms.at(key).type, key);
                                      EXPECT_GT(rooms.at(key).bet, 0);
                                      EXPECT_GE(rooms.at(key).minLevel, 0);
                                  }
                                  EXPECT_EQ(rooms.at("duel").playersCount, 2);
                                  EXPECT_EQ(rooms.at("party").playersCount, 4);
                                  // The lobby turns keys into its item types: nothing else may appear.
                                  for (const auto& [key, room] : rooms)
                                      EXPECT_TRUE(key == "duel" || key == "party" || key == "classic" || key == "store")
                                          << key;
                              }),
        Answer<StoreItemsResponse>("getStoreItems",
                                   [](const auto& a, const Capture&) {
                                       ASSERT_FALSE(a.gold.empty());
                                       for (const auto& g : a.gold) {
                                           EXPECT_FALSE(g.productId.empty());
                                           EXPECT_GT(g.price, 0.f);
                                           EXPECT_GT(g.value, 0);
                                       }
                                       EXPECT_FALSE(a.free.empty());
                                   }),
        Answer<LevelUpResponse>("checkLevelUp", [](const auto& a, const Capture&) { EXPECT_TRUE(a.empty()); }),
        Answer<CheckNotificationsData>("checkNotifications",
                                       [](const auto& a, const Capture&) {
                                           EXPECT_TRUE(a.success);
                                           EXPECT_TRUE(a.notifications.empty());
                                       }),
        Answer<CheckNotificationsData>("checkNotificationsAfterGift",
                                       [](const auto& a, const Capture&) {
                                           EXPECT_TRUE(a.success);
                                           ASSERT_EQ(a.notifications.size(), 1u);
                                           // Both values have to match the gift that is granted
                                           // during the captured run.
                                           EXPECT_EQ(a.notifications[0].giftType, "adminGift");
                                           EXPECT_EQ(a.notifications[0].amount, 500);
                                       }),
        Answer<AvailableOffersResponse>("getAvailableOffers",
                                        [](const auto& a, const Capture&) {
                                            ASSERT_FALSE(a.empty());
                                            for (const auto& o : a) EXPECT_FALSE(o.type.empty());
                                        }),
        Answer<LeaderboardData>("getLeaderboardDaily", leaderboard(1)),
        Answer<LeaderboardData>("getLeaderboardWeekly", leaderboard(2)),
        Answer<LeaderboardData>("getLeaderboardAfterGame",
                                [](const auto& a, const Capture& run) {
                                    EXPECT_TRUE(a.success);
                                    EXPECT_TRUE(std::any_of(a.users.begin(), a.users.end(), [&](const auto& u) {
                                        return u.userId == run.userId;
                                    })) << "a finished game puts the player on the board";
                                }),
        Answer<UserUpdateResponseBody>("userUpdates",
                                       [](const auto& a, const Capture&) {
                                           EXPECT_GT(a.gold, 0);
                                           EXPECT_GE(a.level, 1);
                                           EXPECT_EQ(a.fullName, "Capture Player");
                                       }),
        Answer<UserUpdateResponseBody>("userUpdatesAfterGame",
                                       [](const auto& a, const Capture& run) {
                                           // Each finished game adds one win or one loss, so the
                                           // sum is known even though the results are not: two
                                           // games give 2, whether won or lost.
                                           EXPECT_EQ(a.wins + a.loses, run.games);
                                           EXPECT_GT(a.xp, 0);
                                       }),
        Answer<LevelUpResponse>("checkLevelUpAfterGame",
                                [](const auto& a, const Capture&) {
                                    // The list may well be empty, as the game need not bring a new
                                    // level. Any level that is reported must be above the starting
                                    // one.
                                    for (const auto& l : a) EXPECT_GT(l.level, 1);
                                }),
        Answer<MagicCardsResponse>("magicCardsData",
                                   [](const auto& a, const Capture&) {
                                       // The answer is a list of lists, so the outer one has to be
                                       // checked before its first entry is touched.
                                       ASSERT_FALSE(a.empty());
                                       ASSERT_FALSE(a[0].empty());
                                       for (const auto& c : a[0]) EXPECT_GT(c.value, 0);
                                   }),
        Answer<MagicCardOpenedData>("magicCardsOpened", [](const auto& a, const Capture&) { EXPECT_TRUE(a.success); }),
        Answer<TryViewVideoData>("tryViewVideo", [](const auto&, const Capture&) {}),
        Answer<VideoViewedData>("videoViewed", [](const auto& a, const Capture&) { EXPECT_GT(a.gold, 0); }),
        Answer<PurchaseSuccessData>("buyProduct",
                                    [](const auto& a, const Capture&) {
                                        EXPECT_TRUE(a.success);
                                        EXPECT_GT(a.amount, 0);
                                        // Strictly greater, since the total also counts what the
                                        // player owned before buying: an amount of 500 with a
                                        // total of 500 would fail.
                                        EXPECT_GT(a.total, a.amount);
                                    }),
    };
}

TEST_F(ProtocolCapture, EveryAnswerReadsWithTheClientsRecords) {
    for (const auto& c : AnswerCases()) {
        SCOPED_TRACE(c.name);
        const std::string& text = Rest(c.name);
        // Ends the test at the first missing answer, whereas an answer that fails its own check
        // does not keep the remaining ones from being tried.
        ASSERT_FALSE(text.empty()) << "no answer recorded for " << c.name;
        c.check(text, *capture);
    }
    // The one untyped answer is at least JSON.
    Json offers;
    // No typed case exists for this answer, so it is read into a plain JSON value and its content
    // is not judged.
    EXPECT_TRUE(FromJsonText(Rest("getOffers"), offers));
}

// Keys the client's records declare but the server never writes read as zero on the client. Each
// one here is listed with the reason it does no harm; anything new is a drift between the two.
TEST_F(ProtocolCapture, TheServerWritesEveryKeyTheClientReads) {
    // Collects over all answers and events. Entries are paths such as "WelcomeUserCb.data.seats",
    // so a key missing from many messages is reported once.
    ShapeDiff diff;
    for (const auto& c : AnswerCases()) {
        Json tree = Json::parse(Rest(c.name), nullptr, false);
        CompareShape(c.type(), tree, c.name, diff);
    }
    for (const auto& p : Publishes()) {
        Json tree = Json::parse(p.raw, nullptr, false);
        CompareShape(
            *[&]() -> const zob::json::TypeInfo* {
                // Picks the record by event number. An event that has its own record needs a case
                // here, or it is compared with the base record alone and its other keys are not
                // checked.
                switch (static_cast<E>(p.eventId)) {
                    case E::JoinRoom: return &zob::json::TypeOf<JoinRoomBody>();
                    case E::GetCards: return &zob::json::TypeOf<GetCardsBody>();
                    case E::ValidCards: return &zob::json::TypeOf<ValidCardsBody>();
                    case E::RoundEnd: return &zob::json::TypeOf<RoundEndBody>();
                    case E::PlayedCard: return &zob::json::TypeOf<PlayedCardBody>();
                    case E::NewRound: return &zob::json::TypeOf<NewRoundBody>();
                    case E::WelcomeUserCb: return &zob::json::TypeOf<WelcomeUserCallbackBody>();
                    case E::PlayersInfo: return &zob::json::TypeOf<PlayersInfoBody>();
                    case E::UserCardsValueTotal: return &zob::json::TypeOf<UserCardsValueBody>();
                    case E::AllowPlay: return &zob::json::TypeOf<AllowPlayBody>();
                    case E::GameEndData: return &zob::json::TypeOf<GameEndBody>();
                    case E::ReconnectGameState: return &zob::json::TypeOf<ReconnectGameStateBody>();
                    case E::UserRates: return &zob::json::TypeOf<UserRatesBody>();
                    default: return &zob::json::TypeOf<BaseSocketReceive>();
                }
            }(),
            tree, std::string(WebSocketEventName(static_cast<E>(p.eventId))), diff);
    }
    std::string ignored;
    // Extra keys are printed for information and never fail the test, because the client simply
    // does not read them.
    for (const auto& k : diff.ignored) ignored += "  " + k + "\n";
    if (!ignored.empty()) std::cout << "keys the server writes and the client ignores:\n" << ignored;
    // Entries must match the reported path exactly, prefix included; the prefix is the event name
    // or the answer's name.
    const std::set<std::string> harmless = {
        // Sent for a friends table only (its room type is not in the rooms data, which gives the others' seats).
        "WelcomeUserCb.data.seats",
    };
    for (const auto& k : diff.missing) EXPECT_TRUE(harmless.count(k)) << "the server never writes " << k;
}

// The shape comparison above must be able to fail: it sees into nested records, lists and optionals.
TEST(ShapeDiff, FindsMissingAndIgnoredKeysAtTheirPaths) {
    ShapeDiff diff;
    // A made-up body with gaps and extras on purpose: nextUser is absent at the top level,
    // collectCount in the nested object and value in the list element, while surprise and extra
    // are unknown to the record.
    auto tree = Json::parse(R"({"event":7,"card":"a","tooltipObject":{"cardName":"6","extra":1},
                                "currentHand":[{"suit":1}],"surprise":true})");
    CompareShape(zob::json::TypeOf<PlayedCardBody>(), tree, "P", diff);
    EXPECT_TRUE(diff.missing.count("P.nextUser"));
    EXPECT_TRUE(diff.missing.count("P.tooltipObject.collectCount"));
    // The [] in the path stands for the elements of a list, so no index appears and equal gaps in
    // several elements share one entry.
    EXPECT_TRUE(diff.missing.count("P.currentHand[].value"));
    EXPECT_FALSE(diff.missing.count("P.card"));
    // Compared as a whole set, so the test also fails if a key the record does know, such as card
    // or suit, is reported as ignored.
    EXPECT_EQ(diff.ignored, (std::set<std::string>{"P.surprise", "P.tooltipObject.extra"}));
}

}  // namespace
}  // namespace zob::test
