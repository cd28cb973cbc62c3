// The table's seating as the application composes it: the real templates, the real game flow and the
// real seating hooks over a container, fed players' information from scripted slots. Checks which
// player's hand and seat views stand at every place, for two and four seats and the local player at
// each index, and that hostile seatings are logged and skipped.

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneContext.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "localization/LocalizedText.h"
#include "net/NetworkService.h"
#include "panels/LevelFieldView.h"
#include "session/UserService.h"
#include "table/CardItem.h"
#include "table/GameEndView.h"
#include "table/GameplayScreen.h"
#include "table/GameplayScreenController.h"
#include "table/HandsFixture.h"
#include "table/OpponentHandView.h"
#include "table/PlayerHandView.h"
#include "table/SeatView.h"
#include "table/TableSeating.h"

using namespace zob;
using namespace zob::engine;

namespace {

constexpr int kMe = 7;

// The container holds what the seating hooks look up: the engine, the network service, the user
// and the deck. The tests play the server by writing to the network service's own slots and then
// read the views standing at each place.
class TableSeatingTest : public zob::testing::HandsFixture {
protected:
    TableSeatingTest() {
        // The process id keeps the preferences of test programs running side by side apart.
        folder = std::filesystem::temp_directory_path() / ("zob-seating-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        preferences = std::make_unique<Preferences>(folder / "preferences.json");
        NetworkSettings nowhere;
        nowhere.apiBaseUrl = "http://127.0.0.1:9/api";  // discard port: nothing ever answers
        nowhere.socketUrl = "ws://127.0.0.1:9/socket/socketcluster/?token=";
        // The fixture owns the engine, so the container gets a pointer whose deleter does nothing;
        // a plain shared_ptr would delete the engine a second time.
        container.Bind(std::shared_ptr<Engine>(&engine, [](Engine*) {}));
        // Delays asked for by the network service run on the engine's routines, so they pass with
        // the stepped time and not with the real clock.
        auto& net = container.Bind(std::make_shared<NetworkService>(
            nowhere, NetworkPlatform{}, *preferences, http, engine.Queue(),
            [this](double s, std::function<void()> fn) { engine.Routines().After(s, std::move(fn)); }));
        // The slots belong to the network service, which the container keeps; the pointer is good
        // until the container is cleared.
        slots = &net.EventSlots();
        auto& user = container.Bind(std::make_shared<UserService>(engine));
        AuthResponseBody auth;
        auth.userId = kMe;
        // The hooks get their user from the container, while the screen gets its id from
        // localUserId in Open. Both must name kMe, or hand and screen would disagree about who is
        // local.
        user.SetAuthData(auth);
        container.Bind(std::const_pointer_cast<DeckScriptableObject>(deck));
        RegisterSeatedViews(Templates::Of(engine));
        // Lent in the same way as the engine: the container is a member of the fixture and must
        // not be deleted through this pointer.
        engine.SetService<SceneContext>(std::shared_ptr<SceneContext>(&container, [](SceneContext*) {}));
    }
    // The order matters: the scene goes first, while the services its views were given still
    // stand, then the engine lets go of the container, and only then is the container emptied.
    ~TableSeatingTest() override {
        engine.GetScene().Clear();
        engine.SetService<SceneContext>(nullptr);
        container.Clear();
        std::filesystem::remove_all(folder);
    }

    // Each case is a new table: the room's slots start empty, as after the last table's channels closed.
    void Open(const std::string& templateName) {
        slots->Clear(WebSocketEvents::PlayersInfo);
        GameplayScreen::Collaborators h;
        h.localUserId = [] { return kMe; };
        h.seatHand = [this](Node& hand, const UserInfo& info, Node& pile, bool isPlayer) {
            SeatHand(container, hand, info, pile, isPlayer);
        };
        h.seatPlayer = [this](Node& seat, const UserInfo& info) { SeatPlayer(container, seat, info); };
        h.handDealt = HandDealt;
        // The pointer holds until the test destroys the screen's node; the next Open sets it anew.
        screen = &OpenTable(templateName, *slots, kMe, std::move(h));
    }

    // The ids are in the order the server lists the players, which is the turn order the places
    // are worked out from.
    void Seat(const std::vector<int>& ids) {
        PlayersInfoBody info;
        for (int id : ids) {
            UserInfo u;
            u.userId = id;
            u.name = "p" + std::to_string(id);
            info.data.usersInfo.push_back(u);
        }
        Write<WebSocketEvents::PlayersInfo>(std::move(info));
        Frames(1);
    }

    // The body's type follows from the event's id, so a body of the wrong kind does not compile.
    // The frame afterwards gives the table a step to take it in.
    template <WebSocketEvents Id>
    void Write(WebSocketEventBody<Id> body) {
        slots->Slot<Id>().WriteValue(std::move(body));
        Frames(1);
    }

    // Who sits at a place, read from its views: the hand's owner and the seat's player, or -1 for an
    // empty place; -2 when a place holds more than one view of a kind.
    template <class View>
    int Owner(const std::string& place) {
        Node* node = screen->GetNode().Find(place);
        // A place that the template does not have gives -3, so a wrong name cannot pass for an
        // empty place.
        if (!node) return -3;
        auto views = node->GetComponentsInChildren<View>(true);
        if (views.size() > 1) return -2;
        if (views.empty()) return -1;
        // Seats and hands keep their player in different ways, so the branch is chosen at compile
        // time. A hand that stands at its place without data counts as empty.
        if constexpr (std::is_same_v<View, SeatView>) return views[0]->GetUserInfo().userId;
        else return views[0]->Data() ? views[0]->Data()->userInfo.userId : -1;
    }
    // Every place in template order, as "hand/seat" owners.
    std::vector<std::string> Places() {
        std::vector<std::string> out;
        out.push_back(std::to_string(Owner<PlayerHandView>("PlayerHand")) + "/" +
                      std::to_string(Owner<SeatView>("PlayerSeat")));
        // The two-seat table has one opponent place and the four-seat one has three, so the result
        // has two or four entries.
        for (int i = 0; i < screen->OpponentPlaces(); ++i) {
            const std::string n = std::to_string(i);
            out.push_back(std::to_string(Owner<OpponentHandView>("OpponentHand" + n)) + "/" +
                          std::to_string(Owner<SeatView>("OpponentSeat" + n)));
        }
        return out;
    }
    bool Logged(std::string_view part) const {
        // Searches all that was logged since the last Clear, so a test that expects a message per
        // case has to clear the log before each.
        for (const auto& e : errorLog.Texts())
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path folder;
    std::unique_ptr<Preferences> preferences;
    HttpClient http;
    SceneContext container;
    WebSocketEventSlots* slots = nullptr;
    GameplayScreen* screen = nullptr;
};

using Strings = std::vector<std::string>;

// "hand/seat" owners of each place, from the players seated there.
Strings Sitting(const std::vector<int>& ids) {
    Strings out;
    for (int id : ids) out.push_back(std::to_string(id) + "/" + std::to_string(id));
    return out;
}

TEST_F(TableSeatingTest, LocalPlayerSitsAtTheBottomAndTheOthersFollowInTurnOrder) {
    struct Case {
        const char* templateName;
        std::vector<int> ids;
        std::vector<int> places;  // the player's, then the opponent places' in order
    };
    // The opponents' places are filled from the player listed after the local one, going round at
    // the end of the list: in {1, 7, 2, 3} the players after 7 are 2 and 3, then 1, which gives
    // {7, 2, 3, 1}.
    const Case cases[] = {
        {"GameplayScreen", {kMe, 3}, {kMe, 3}},
        {"GameplayScreen", {3, kMe}, {kMe, 3}},
        {"GameplayScreen4Player", {kMe, 1, 2, 3}, {kMe, 1, 2, 3}},
        {"GameplayScreen4Player", {1, kMe, 2, 3}, {kMe, 2, 3, 1}},
        {"GameplayScreen4Player", {1, 2, kMe, 3}, {kMe, 3, 1, 2}},
        {"GameplayScreen4Player", {1, 2, 3, kMe}, {kMe, 1, 2, 3}},
    };
    // Gives the opponents new ids and keeps the local player: {1, 7, 2, 3} becomes {11, 7, 12,
    // 13}. A view left over from the first game would then show its old id, or give -2 beside the
    // new one.
    const auto others = [](std::vector<int> ids) {
        for (int& id : ids)
            if (id != kMe) id += 10;
        return ids;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        Open(c.templateName);
        Seat(c.ids);
        EXPECT_EQ(Places(), Sitting(c.places));
        // The next game on the same screen seats every place afresh: one view each, the new players.
        Seat(others(c.ids));
        EXPECT_EQ(Places(), Sitting(others(c.places)));
        EXPECT_FALSE(Logged("skipped"));
        // The old table must go before the next case opens one, as it would go on reading the same
        // slots.
        engine.DestroyImmediate(screen->GetNode());
    }
}

TEST_F(TableSeatingTest, HostileSeatingsAreLoggedAndSkipped) {
    struct Case {
        const char* what;
        const char* templateName;
        std::vector<int> ids;
        Strings places;
        const char* logged;
    };
    // Without the local player there is no point to count from, so nobody is seated. In {1, 7, 2,
    // 3} at two seats the order after 7 is 2, 3, 1: player 2 gets the one place and the others are
    // logged. A repeated id is dropped without leaving a gap, so in {7, 3, 3, 4} player 4 moves up
    // to the second place and the third stays empty.
    const Case cases[] = {
        {"local player missing", "GameplayScreen", {1, 2}, {"-1/-1", "-1/-1"}, "is not among"},
        {"more players than seats", "GameplayScreen", {1, kMe, 2, 3}, {"7/7", "2/2"}, "is not on this table"},
        {"a player listed twice",
         "GameplayScreen4Player",
         {kMe, 3, 3, 4},
         {"7/7", "3/3", "4/4", "-1/-1"},
         "listed twice"},
        {"the local player listed twice", "GameplayScreen", {kMe, kMe, 3}, {"7/7", "3/3"}, "listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must log its own message; one left from the case before would satisfy the
        // check.
        errorLog.Clear();
        Open(c.templateName);
        Seat(c.ids);
        EXPECT_EQ(Places(), c.places);
        EXPECT_TRUE(Logged(c.logged));
        engine.DestroyImmediate(screen->GetNode());
    }
}

TEST_F(TableSeatingTest, OpponentPlacesOutOfRangeAreSkippedAndARepeatedPlaceIsSeatedAfresh) {
    Open("GameplayScreen");
    Seat({kMe, 3});
    UserInfo stranger;
    stranger.userId = 40;
    // This table has the single opponent place 0, so 1 is the first index past the end; the others
    // try a negative and a far one.
    for (int index : {-1, 1, 1000}) screen->SetOpponentInfo(stranger, index);
    EXPECT_EQ(Places(), (Strings{"7/7", "3/3"}));
    EXPECT_TRUE(Logged("is not on this table"));
    // The newcomer replaces player 3. Views added beside the old ones would read as -2.
    screen->SetOpponentInfo(stranger, 0);
    Frames(1);
    EXPECT_EQ(Places(), (Strings{"7/7", "40/40"}));
}

}  // namespace

namespace {

using Quad = std::array<Vec3, 4>;

// Whether the convex quads overlap: no edge of either separates them.
bool Overlap(const Quad& a, const Quad& b) {
    // The edges of both quads are tried, since the line that parts them may run along an edge of
    // either.
    for (const Quad* q : {&a, &b})
        for (int i = 0; i < 4; ++i) {
            const Vec3 p = (*q)[i], n = (*q)[(i + 1) % 4];
            // The edge turned by a right angle. It is not scaled to length one, which does no
            // harm, as the values compared on it are all scaled alike.
            const float ax = -(n.y - p.y), ay = n.x - p.x;
            float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
            for (const Vec3& v : a)
                minA = std::min(minA, v.x * ax + v.y * ay), maxA = std::max(maxA, v.x * ax + v.y * ay);
            for (const Vec3& v : b)
                minB = std::min(minB, v.x * ax + v.y * ay), maxB = std::max(maxB, v.x * ax + v.y * ay);
            // Quads that merely touch do not overlap. With one from x 0 to 1 and one from 1 to 2,
            // the left edge of the first gives the ranges -1 to 0 and -2 to -1, which meet at -1
            // and so count as parted. An edge without length puts everything at 0, so a quad
            // shrunk to nothing overlaps nothing.
            if (maxA <= minB || maxB <= minA) return false;
        }
    return true;
}

// Whether a disc overlaps a convex quad.
bool Overlap(Vec2 centre, float radius, const Quad& q) {
    bool inside = true;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = q[i].XY(), n = q[(i + 1) % 4].XY();
        const Vec2 e{n.x - p.x, n.y - p.y}, d{centre.x - p.x, centre.y - p.y};
        // Finds the point of the edge nearest to the centre, with t running from 0 at one corner
        // to 1 at the next; the clamp keeps it on the edge when the centre lies beyond a corner.
        // The squared length is the divisor, so the edges must have a length.
        const float t = std::clamp((d.x * e.x + d.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        const float dx = d.x - t * e.x, dy = d.y - t * e.y;
        // Compares squares and so needs no root. For a centre at (0, 0) and an edge from (-1, 2)
        // to (1, 2), t is 0.5 and the squared distance 4: a radius of 3 overlaps, while a radius
        // of 2 just touches and does not.
        if (dx * dx + dy * dy < radius * radius) return true;
        // A disc deep inside a large quad reaches no edge, so the side of the centre is kept as
        // well. The test asks for the centre to the right of each edge, which relies on corners
        // that run clockwise with y upwards; in the other order such a disc would go unnoticed.
        inside = inside && (e.x * d.y - e.y * d.x) <= 0;
    }
    return inside;
}

}  // namespace

// Every seat's timer ring, name plate and level badge stay clear of its hand's cards at every hand
// size: the player's with every card raised, an opponent's at its turn's size.
TEST_F(TableSeatingTest, SeatsAndTheirRingsStayClearOfTheirHands) {
    // One letter per card, 36 in all, so the cards of a hand have different codes.
    const std::string codes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    for (const char* templateName : {"GameplayScreen", "GameplayScreen4Player"}) {
        for (int n : {1, 2, 3, 6, 10, 18}) {
            SCOPED_TRACE(std::string(templateName) + " with " + std::to_string(n) + " cards");
            // The slots outlive the screen, and Open empties just the players' one. A value left
            // in the others would reach the new table as if it were its own round.
            for (auto id : {WebSocketEvents::UserRates, WebSocketEvents::NewRound, WebSocketEvents::GetCards,
                            WebSocketEvents::PlayedCard, WebSocketEvents::ValidCards, WebSocketEvents::RoundEnd,
                            WebSocketEvents::GameEndData})
                slots->Clear(id);
            Open(templateName);
            const bool four = std::string(templateName).ends_with("4Player");
            const std::vector<int> ids = four ? std::vector<int>{kMe, 1, 2, 3} : std::vector<int>{kMe, 3};
            Seat(ids);
            UserRatesBody rates;
            rates.userRate = 100;
            rates.totalRates = 100 * int(ids.size());
            Write<WebSocketEvents::UserRates>(rates);
            NewRoundBody round;
            // The deck keeps what is not in a hand, with five cards for each opponent: at four
            // seats and n = 18 that is 36 - 18 - 15 = 3.
            round.publicInfo.deckCount = 36 - n - 5 * int(ids.size() - 1);
            for (int id : ids) round.publicInfo.users.push_back({id, id == kMe ? n : 5, id == kMe ? n : 5});
            Write<WebSocketEvents::NewRound>(round);
            GetCardsBody mine;
            for (int i = 0; i < n; ++i) mine.cards.push_back(codes.substr(i, 1));
            // The whole hand is new, so all of it is dealt.
            mine.newCards = mine.cards;
            Write<WebSocketEvents::GetCards>(mine);
            Seconds(6);
            ValidCardsBody offer;
            offer.cards = mine.cards;  // every card raised: the highest the fan reaches
            offer.action = 2;
            offer.myTurn = true;
            Write<WebSocketEvents::ValidCards>(offer);
            Seconds(1.5);

            // Every opponent at its turn's size, which takes its hand closest to its seat.
            for (auto* o : screen->GetNode().GetComponentsInChildren<OpponentHandView>()) o->ScaleHand(1.4f);
            Seconds(1.2);
            auto* player = screen->GetNode().Find("PlayerHand")->GetComponentInChildren<PlayerHandView>();
            ASSERT_TRUE(player);
            // If some cards stayed down, the fan would be lower than the case means to test and
            // the checks below would prove less.
            ASSERT_EQ(player->RaisedCodes().size(), std::size_t(n));
            std::vector<std::pair<std::string, std::string>> places{{"PlayerSeat", "PlayerHand"}};
            for (int i = 0; i < screen->OpponentPlaces(); ++i)
                places.push_back({"OpponentSeat" + std::to_string(i), "OpponentHand" + std::to_string(i)});
            // Every seat against every hand: a hand at its turn's size reaches towards its neighbours too.
            for (const auto& [seatName, unused] : places) {
                auto* seat = screen->GetNode().Find(seatName)->GetComponentInChildren<SeatView>();
                ASSERT_TRUE(seat) << seatName;
                Node* ring = seat->GetNode().Find("SeatBody/Timer");
                Node* plate = seat->GetNode().Find("SeatBody/NamePlate");
                Node* badge = seat->GetNode().Find("SeatBody/LevelBadge");
                ASSERT_TRUE(ring && plate && badge);
                // Taken as the ring's centre in world space, as the cards' corners are.
                const Vec2 centre = ring->Transform().Position().XY();
                // Half the ring's own width, brought to world size by the scales of all the nodes
                // above it. The width stands for both directions, as the ring is round.
                const float radius = ring->Transform().Size().x / 2 * ring->Transform().LossyScale().x;
                for (const auto& [unusedSeat, handName] : places) {
                    auto* hand = screen->GetNode().Find(handName)->GetComponentInChildren<BaseHandView>();
                    // An empty hand would skip the loop below and pass without a single card
                    // compared.
                    ASSERT_TRUE(hand && !hand->items.empty()) << handName;
                    for (std::size_t i = 0; i < hand->items.size(); ++i) {
                        const Quad corners = hand->items[i]->Transform().WorldCorners();
                        const std::string card = handName + " card " + std::to_string(i);
                        EXPECT_FALSE(Overlap(centre, radius, corners)) << seatName << "'s timer ring over " << card;
                        EXPECT_FALSE(Overlap(plate->Transform().WorldCorners(), corners))
                            << seatName << "'s name over " << card;
                        EXPECT_FALSE(Overlap(badge->Transform().WorldCorners(), corners))
                            << seatName << "'s level over " << card;
                    }
                }
            }

            // The round ends with the hand full and the game ends at once: while the hand closes and
            // the player's seat makes its game-end moves, the seat never stands over a card.
            RoundEndBody roundEnd;
            // Just the id is given: no place, no value and no cards left, so the seats have little
            // to show and the hand simply closes.
            for (int id : ids) roundEnd.usersInfo.push_back(RoundEndUserInfo{.id = id});
            Write<WebSocketEvents::RoundEnd>(roundEnd);
            GameEndBody gameEnd;
            gameEnd.data = {{kMe, true, 1, {100, 20}}};
            Write<WebSocketEvents::GameEndData>(gameEnd);
            Node* playerSeat = screen->GetNode().Find("PlayerSeat");
            Node* playerHand = screen->GetNode().Find("PlayerHand");
            Node* ring = playerSeat->GetComponentInChildren<SeatView>()->GetNode().Find("SeatBody/Timer");
            Node* plate = playerSeat->GetComponentInChildren<SeatView>()->GetNode().Find("SeatBody/NamePlate");
            std::string crossed;
            // Eight seconds at sixty frames a second. The loop ends with the first frame that
            // crosses, so a failure names that moment once and not some hundreds of times.
            for (int frame = 0; frame < 8 * 60 && crossed.empty(); ++frame) {
                Frames(1);
                const Vec2 centre = ring->Transform().Position().XY();
                const float radius = ring->Transform().Size().x / 2 * ring->Transform().LossyScale().x;
                // The cards are looked up afresh in each frame, because the closing hand may have
                // let some go since the last one.
                for (auto* card : playerHand->GetComponentsInChildren<CardItem>())
                    if (Overlap(centre, radius, card->Transform().WorldCorners()) ||
                        Overlap(plate->Transform().WorldCorners(), card->Transform().WorldCorners()))
                        crossed = "at " + std::to_string(frame / 60.0) + " s after the game end";
            }
            EXPECT_EQ(crossed, "") << "the player's seat stood over a card";
            // The loop has then run its full eight seconds, time enough for the seat to reach its
            // end position. After a crossing the loop stops early, and this check may fail along
            // with the one above.
            EXPECT_NEAR(playerSeat->Transform().AnchoredPosition().y, GameplayScreen::PlayerSeatEnd.y, 1)
                << "the seat's last move ran";
            engine.DestroyImmediate(screen->GetNode());
        }
    }
}

// What the table shows at its top and at a round's end stays clear of the seats and the deck: the
// pot beside every seat's ring at its turn's size, every opponent's score strip and the cards left in
// its hand above the deck.
TEST_F(TableSeatingTest, ThePotAndTheRoundsScoreStripsStayClearOfSeatsAndTheDeck) {
    for (const char* templateName : {"GameplayScreen", "GameplayScreen4Player"}) {
        SCOPED_TRACE(templateName);
        // These are the slots this test writes; what the two-seat table left in them must not
        // reach the four-seat one.
        for (auto id : {WebSocketEvents::UserRates, WebSocketEvents::NewRound, WebSocketEvents::RoundEnd})
            slots->Clear(id);
        Open(templateName);
        const bool four = std::string(templateName).ends_with("4Player");
        const std::vector<int> ids = four ? std::vector<int>{kMe, 1, 2, 3} : std::vector<int>{kMe, 3};
        Seat(ids);
        UserRatesBody rates;
        rates.userRate = 250;
        rates.totalRates = 250 * int(ids.size());
        Write<WebSocketEvents::UserRates>(rates);
        NewRoundBody round;
        round.publicInfo.deckCount = 10;
        for (int id : ids) round.publicInfo.users.push_back({id, 5, 5});
        Write<WebSocketEvents::NewRound>(round);
        Seconds(6);

        Node* pot = screen->GetNode().Find("Prize/SmallPrize");
        ASSERT_TRUE(pot);
        for (auto* seat : screen->GetNode().GetComponentsInChildren<SeatView>()) {
            Node* ring = seat->GetNode().Find("SeatBody/Timer");
            ASSERT_TRUE(ring);
            // No seat needs to have the turn: the ring's unscaled width is multiplied by the
            // turn's scale, which gives the size it would grow to.
            const float radius = ring->Transform().Size().x / 2 * SeatView::TurnScale;
            EXPECT_FALSE(Overlap(ring->Transform().Position().XY(), radius, pot->Transform().WorldCorners()))
                << "the pot under the ring of user " << seat->GetUserInfo().userId << " at its turn";
        }

        // Every opponent ends the round holding ten cards: the longest strips.
        RoundEndBody end;
        for (int id : ids) {
            RoundEndUserInfo info{.id = id};
            if (id != kMe) {
                // Runs through the four suits before the second number goes up, so the ten cards
                // differ: the first is {0, 0}, the fifth {0, 1} and the last {1, 2}. At 40 for
                // each card, the strip grows to 485 + 400 = 885.
                for (int i = 0; i < 10; ++i) info.cards.push_back(Card{i % 4, i / 4});
                info.cardsValue = 60;
            }
            end.usersInfo.push_back(info);
        }
        Write<WebSocketEvents::RoundEnd>(end);
        Node* deck = screen->GetNode().Find("DeckArea/Deck");
        ASSERT_TRUE(deck);
        // Checked in each frame for five seconds and not just at the end, since the strip grows
        // and the cards move on their way.
        for (int frame = 0; frame < 5 * 60; ++frame) {
            Frames(1);
            for (auto* seat : screen->GetNode().GetComponentsInChildren<SeatView>()) {
                // The rule is for the opponents' strips; the local player's own is not held to it
                // and was given no cards.
                if (seat->GetUserInfo().userId == kMe) continue;
                Node* strip = seat->GetNode().Find("FinalScoreBg");
                ASSERT_TRUE(strip);
                // A hidden strip still has corners, so it is compared only while it shows.
                if (strip->ActiveInHierarchy()) {
                    ASSERT_FALSE(Overlap(strip->Transform().WorldCorners(), deck->Transform().WorldCorners()))
                        << "user " << seat->GetUserInfo().userId << "'s score strip over the deck at frame " << frame
                        << " strip " << strip->Transform().WorldBounds().x << "," << strip->Transform().WorldBounds().y
                        << " " << strip->Transform().WorldBounds().width << "x"
                        << strip->Transform().WorldBounds().height << " deck " << deck->Transform().WorldBounds().x
                        << "," << deck->Transform().WorldBounds().y;
                }
                // The cards left are looked for below the seat, where they are shown, and not in
                // the opponent's hand.
                for (auto* card : seat->GetNode().GetComponentsInChildren<CardItem>())
                    ASSERT_FALSE(Overlap(card->GetNode().Transform().WorldCorners(), deck->Transform().WorldCorners()))
                        << "user " << seat->GetUserInfo().userId << "'s card left over the deck at frame " << frame;
            }
        }
        // Takes the table away before the four-seat one opens on the same slots.
        engine.DestroyImmediate(screen->GetNode());
    }
}
