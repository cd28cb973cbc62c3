// Free coins, lucky cards, the offers bar and the leaderboard against the real sandbox server.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/support/StoreWorld.h"
#include "engine/input/Keys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "leaderboard/LeaderboardItem.h"
#include "leaderboard/LeaderboardPanel.h"
#include "leaderboard/LeaderboardPanelController.h"
#include "store/FreeStoreItem.h"
#include "store/LuckyCardItem.h"
#include "store/LuckyCardPanel.h"
#include "store/LuckyCardsViewController.h"
#include "store/OffersPanel.h"
#include "store/OffersPanelController.h"
#include "store/StorePages.h"
#include "store/StoreScreen.h"
#include "ui/CircleScrollView.h"
#include "ui/popups/ClaimRewardPopup.h"
#include "ui/popups/MessagePopup.h"
#include "ui/popups/RewardedVideoPopup.h"

namespace zob::test {
namespace {

// Helpers shared by the reward tests: finding an offer on the free page, reading the draw straight
// from the server, and waiting for a popup of a given type. The tests here that take a Picture
// call UseOffscreen before signing in.
class Rewards : public StoreWorld {
protected:
    // Walks the free page's scroll collection and returns the first FreeStoreItem whose data has
    // this type; items of other classes are skipped by the cast. It gives null while no such item
    // is there, so the tests poll it before they use the result.
    FreeStoreItem* Offer(StoreScreen& store, const std::string& type) {
        for (auto* item : store._freePage->_scrollView->Collection())
            if (auto* offer = dynamic_cast<FreeStoreItem*>(item); offer && offer->Data().type == type) return offer;
        return nullptr;
    }
    // Appends the prizes to the caller's vector and returns the vector's size, so the vector
    // should come in empty. An error reply also ends the wait but adds nothing, which the caller
    // sees as a count of 0.
    int ServerLuckyPrizes(std::vector<int>& prizes) {
        bool done = false;
        Net().GetMagicCardData(
            [&](const MagicCardsResponse& r) {
                // The rows are flattened in order: {{a, b}, {c}} becomes a, b, c. The lucky cards
                // test compares its first, second and third tap with exactly this sequence.
                for (const auto& row : r)
                    for (const auto& c : row) prizes.push_back(c.value);
                done = true;
            },
            [&](int, const std::string&) { done = true; });
        EXPECT_TRUE(Until([&] { return done; }));
        return static_cast<int>(prizes.size());
    }
    // Waits until the current popup is a T that has finished animating. The result of the wait is
    // dropped: after a time-out the pointer is whatever the last poll found, null if the current
    // popup is of another type or there is none, so callers assert on it.
    template <class T>
    T* PopupShown() {
        T* shown = nullptr;
        Until([&] {
            // Assigned afresh on each poll, so a popup that has since been replaced is not
            // returned.
            shown = dynamic_cast<T*>(popups->CurrentPopup());
            return shown && !shown->IsAnimating();
        });
        return shown;
    }
};

TEST_F(Rewards, AVideoCreditsCoinsThenItsCoolDownShowsAndATapDuringItSendsNothing) {
    UseOffscreen();
    SignIn("video-watcher");
    Screens().LobbyToStoreTransition();
    auto* store = dynamic_cast<StoreScreen*>(Screens().StoreScreen());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Until([&] { return Offer(*store, "watch") != nullptr; }));
    Seconds(1);
    FreeStoreItem* video = Offer(*store, "watch");
    ASSERT_TRUE(video->IsReady());
    // Taken from the server rather than from the client's display, so the later comparison
    // measures what was really credited.
    const int before = ServerBalance();
    Tap(video->_actionButton->GetNode());
    // The video plays (0.2 s here), the server credits it and answers with the cool-down.
    ASSERT_TRUE(Until([&] { return !video->IsReady(); })) << server->Log();
    // Read only after the cool-down shows, when the server has answered. The client's own coin
    // counter may lag behind, so it is polled until it reaches this value.
    const int after = ServerBalance();
    EXPECT_GT(after, before);
    EXPECT_TRUE(Until([&] { return User().Coins().Value() == after; }));
    // Thirty minutes by default, rounded up: 00:29:59 at once.
    EXPECT_EQ(video->TimerText().substr(0, 4), "00:2") << video->TimerText();
    EXPECT_FALSE(video->_actionButton->Interactable());
    Picture("store-free-cooling-down");
    // The button is already disabled, yet the tap is still made. The second that follows leaves
    // time for a wrongly sent request to reach the server and change the balance.
    Tap(video->_actionButton->GetNode());
    Seconds(1);
    EXPECT_EQ(ServerBalance(), after) << "a tap during the cool-down sends nothing";
}

// The server still cools the video down (taken on another device) while the page shows it ready:
// the refusal (429) says so and the page takes the server's cool-down, which also holds when the
// client starts again.
TEST_F(Rewards, AVideoTheServerRefusesSaysSoAndItsCoolDownHoldsAcrossARestart) {
    SignIn("video-early");
    Screens().LobbyToStoreTransition();
    auto* store = dynamic_cast<StoreScreen*>(Screens().StoreScreen());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Until([&] { return Offer(*store, "watch") != nullptr; }));
    Seconds(1);
    FreeStoreItem* video = Offer(*store, "watch");
    ASSERT_TRUE(video->IsReady());
    bool elsewhere = false;
    // Reports a view directly to the server, past the store page, so the page is not told and goes
    // on showing the video as ready. The error callback does nothing: a failed call leaves the
    // flag false and the next assertion fails when its wait ends.
    Net().VideoViewed([&](const VideoViewedData&) { elsewhere = true; }, [](int, const std::string&) {});
    ASSERT_TRUE(Until([&] { return elsewhere; }));
    // Taken after the direct view was credited, so the refused second view must leave exactly this
    // amount.
    const int balance = ServerBalance();
    Tap(video->_actionButton->GetNode());
    auto* refused = PopupShown<MessagePopup>();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Message()->GetText(), "The next video is not ready yet. Please come back later.");
    // The same item is polled as before the tap, so the test also relies on the page updating that
    // item in place rather than building a new one.
    EXPECT_TRUE(Until([&] { return !video->IsReady(); })) << "the server's cool-down, from the catalogue";
    EXPECT_EQ(ServerBalance(), balance);
    Tap(refused->MainButton()->GetNode());
    Screens().StoreToLobbyTransition();
    // Waiting for the screen to be gone makes sure that the store found after the next sign-in is
    // a new one, not the old screen still closing.
    ASSERT_TRUE(Until([&] { return Screens().StoreScreen() == nullptr; }));

    // A restart: a new sign-in and a new store show the cool-down at once.
    SignIn("video-early");
    Screens().LobbyToStoreTransition();
    // The earlier pointer belonged to the store that was closed, so both the screen and its offer
    // are looked up again from here on.
    store = dynamic_cast<StoreScreen*>(Screens().StoreScreen());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Until([&] { return Offer(*store, "watch") != nullptr; }));
    Seconds(0.5);
    EXPECT_FALSE(Offer(*store, "watch")->IsReady());
    // Four characters leave a margin for a slow run: 00:29:59 down to 00:20:00 all begin with
    // "00:2", while 00:30:00 or 00:19:59 would fail.
    EXPECT_EQ(Offer(*store, "watch")->TimerText().substr(0, 4), "00:2") << Offer(*store, "watch")->TimerText();
}

// The prizes are read first and the panel is then opened directly, without the offers bar. The
// test taps cards in a scattered order and expects the prizes in the order of the taps, whatever
// the position of each card.
TEST_F(Rewards, TheLuckyCardsShowTheServersPrizesInTouchOrderAndTheClaimTakesTheServersBalance) {
    UseOffscreen();
    SignIn("lucky-player");
    std::vector<int> prizes;
    ASSERT_GT(ServerLuckyPrizes(prizes), 0);
    const int before = ServerBalance();
    // Optional, so that a callback which was never called can be told from one that reported 0
    // seconds.
    std::optional<int> coolDown;
    std::vector<MagicCardData> cards;
    for (int v : prizes) cards.push_back({"gold", v});
    LuckyCardPanel* panel = LuckyCardPanel::Open(*panels, cards, [&](int remaining) { coolDown = remaining; });
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Until([&] { return panel->Cards().size() == 9; }));
    Seconds(0.6);
    Picture("lucky-cards");
    // A permutation of the nine card positions. The first tap goes to card 8 and must show
    // prizes[0], the second to card 0 and must show prizes[1]. The loop runs once per prize, so
    // this array must hold at least as many entries as there are prizes.
    const int order[] = {8, 0, 4, 2, 6, 1, 3, 5, 7};
    int sum = 0;
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        Tap(panel->Cards()[order[i]]->_cardButton->GetNode());
        EXPECT_EQ(panel->Cards()[order[i]]->Value(), prizes[i]) << "card " << i;
        sum += prizes[i];
    }
    auto* claim = PopupShown<ClaimRewardPopup>();
    ASSERT_NE(claim, nullptr) << "shown once the server recorded the draw";
    EXPECT_TRUE(Until([&] { return coolDown.has_value(); }));
    EXPECT_GT(*coolDown, 0);
    Picture("lucky-cards-claim");
    // Read before the claim button is tapped: the server has already credited the draw at this
    // point. With 1000 coins before and prizes of 100, 200 and 300 it must be 1600. The tap that
    // follows only has to bring the client's counter to the same value.
    const int credited = ServerBalance();
    EXPECT_EQ(credited, before + sum);
    Tap(claim->MainButton()->GetNode());
    EXPECT_TRUE(Until([&] { return User().Coins().Value() == credited; }));
    EXPECT_TRUE(Until([&] { return panels->CurrentPanel() == nullptr; }));
}

TEST_F(Rewards, ANewPlayersLeaderboardButtonTriesBothBoardsThenSaysHowToUnlockThem) {
    SignIn("board-newcomer");
    OffersPanel* bar = OffersPanel::FindOrCreate(engine);
    ASSERT_NE(bar, nullptr);
    bar->ShowBar();
    // The bar fills some time after it is shown; the checks below index items 0 and 2, so all
    // three must be there first.
    ASSERT_TRUE(Until([&] { return bar->Items().size() == 3; }));
    EXPECT_EQ(bar->Items()[0]->Type(), OfferItemType::videoView);
    EXPECT_EQ(bar->Items()[2]->Type(), OfferItemType::leaderboard);
    Seconds(1);
    Tap(bar->Items()[2]->_itemButton->GetNode());
    auto* message = PopupShown<MessagePopup>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Message()->GetText(), OffersPanelController::UnlockMessage);
    // Checked only once the message has settled, so a panel opened along the way would have had
    // time to appear.
    EXPECT_EQ(panels->CurrentPanel(), nullptr);
}

// A board that fails to load leaves the one shown and the tabs usable, so a second try works; a
// tab pressed while a board loads is ignored, so the rows and the marker never disagree.
TEST_F(Rewards, TheLeaderboardRecoversFromAFailedLoadAndIgnoresTabsWhileLoading) {
    SignIn("board-retry");
    // The finished game gives this player a row, which is why the wait below expects a board with
    // exactly one item.
    ASSERT_TRUE(server->Admin({"game", std::to_string(User().UserId()), "won"}));
    OffersPanel* bar = OffersPanel::FindOrCreate(engine);
    bar->ShowBar();
    ASSERT_TRUE(Until([&] { return !bar->Items().empty(); }));
    Seconds(1);
    Tap(bar->Items().back()->_itemButton->GetNode());
    LeaderboardPanel* board = nullptr;
    ASSERT_TRUE(Until([&] {
        board = dynamic_cast<LeaderboardPanel*>(panels->CurrentPanel());
        return board && board->RowsSettled() && board->Items().size() == 1 && !board->IsAnimating();
    }));
    auto* controller = board->Controller();

    ASSERT_TRUE(server->Admin({"maintenance", "on"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server notices within its poll
    Tap(board->_weeklyButton->GetNode());
    // Checked straight after the tap without polling: the tabs must go off when the load begins,
    // not when the reply comes. Otherwise a second tap could slip in between.
    EXPECT_FALSE(board->_weeklyButton->Interactable());
    ASSERT_TRUE(Until([&] { return board->_weeklyButton->Interactable() && !board->_loader->ActiveSelf(); }))
        << "a failed load gives the tabs back";
    EXPECT_EQ(controller->State().Value(), LeaderboardPanelController::Daily);
    EXPECT_EQ(board->Items().size(), 1u) << "the daily rows stay";
    // A popup left open would stand in front of the tabs tapped next. This is a loop because
    // another popup may follow the one just closed.
    while (popups->CurrentPopup()) {  // the maintenance notice, if any
        popups->HidePopup();
        Seconds(0.3);
    }

    ASSERT_TRUE(server->Admin({"maintenance", "off"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Records the board type of each set of rows handed to the panel from here on, so the loads
    // that really took effect can be counted.
    std::vector<int> shown;
    auto rows = controller->UpdateLeaderboardItems.Add(
        [&](const LeaderboardData& d, int, std::function<void()>) { shown.push_back(d.type); });
    Tap(board->_weeklyButton->GetNode());
    Tap(board->_dailyButton->GetNode());  // while the weekly board loads
    ASSERT_TRUE(Until([&] { return board->RowsSettled() && board->_dailyButton->Interactable(); }));
    Seconds(1);
    // Exactly one entry: had the daily tap been accepted or queued, a second set of rows would
    // have followed within the extra second.
    EXPECT_EQ(shown, std::vector<int>{LeaderboardPanelController::Weekly});
    EXPECT_EQ(controller->State().Value(), LeaderboardPanelController::Weekly);
    // The marker is mirrored for the weekly tab, so its horizontal scale of -1 shows which tab it
    // marks.
    EXPECT_FLOAT_EQ(board->_tabHighlighter->Transform().LocalScale().x, -1.f);
}

// The bar's buttons slide out while an offer runs; however the offer ends, they come back.
TEST_F(Rewards, TheOffersBarShowsItsButtonsAgainHoweverAnOfferEnds) {
    SignIn("bar-player");
    ASSERT_TRUE(server->Admin({"game", std::to_string(User().UserId()), "won"}));  // the boards open
    OffersPanel* bar = OffersPanel::FindOrCreate(engine);
    ASSERT_NE(bar, nullptr);
    bar->ShowBar();
    // Finds the first item of a type, skipping empty references, and gives null if there is none.
    // The test uses it both to reach a button and, at the end, to prove that the lucky cards offer
    // has gone.
    auto item = [&](OfferItemType type) -> OfferItem* {
        for (auto& i : bar->Items())
            if (i && i->Type() == type) return i.Get();
        return nullptr;
    };
    // True only when every item rests at x = 0. An empty bar counts as false, since otherwise a
    // bar still being filled would pass. The exact comparison means that a button still sliding
    // does not count as back.
    auto allIn = [&] {
        if (bar->Items().empty()) return false;
        for (auto& i : bar->Items())
            if (!i || i->Container().Transform().AnchoredPosition().x != 0.f) return false;
        return true;
    };
    ASSERT_TRUE(Until([&] { return item(OfferItemType::magicCards) && allIn(); }));

    // A video closed before its end (Esc, as a player would) gives nothing and brings them back.
    const int before = ServerBalance();
    Tap(item(OfferItemType::videoView)->_itemButton->GetNode());
    auto* video = PopupShown<RewardedVideoPopup>();
    ASSERT_NE(video, nullptr) << "the video is a popup like the others";
    // Shows that the buttons really left; without this the later check that they are back could
    // pass even if they had never moved.
    EXPECT_FALSE(allIn());
    PressKey(engine::Key::Escape);
    EXPECT_TRUE(Until([&] { return popups->CurrentPopup() == nullptr && allIn(); }));
    EXPECT_EQ(ServerBalance(), before);

    // The leaderboard: Esc closes it through its close button, which brings the buttons back.
    Tap(item(OfferItemType::leaderboard)->_itemButton->GetNode());
    LeaderboardPanel* board = nullptr;
    ASSERT_TRUE(Until([&] {
        board = dynamic_cast<LeaderboardPanel*>(panels->CurrentPanel());
        return board && board->RowsSettled() && !board->IsAnimating();
    }));
    PressKey(engine::Key::Escape);
    EXPECT_TRUE(Until([&] { return panels->CurrentPanel() == nullptr && allIn(); }));

    // A lucky draw the server answers it did not record (opened elsewhere first): no sum is shown
    // as won, the player reads why, and the bar comes back without the offer now cooling down.
    Tap(item(OfferItemType::magicCards)->_itemButton->GetNode());
    LuckyCardPanel* lucky = nullptr;
    ASSERT_TRUE(Until([&] {
        lucky = dynamic_cast<LuckyCardPanel*>(panels->CurrentPanel());
        return lucky && lucky->Cards().size() == 9;
    }));
    bool recorded = false;
    // Records the draw on the server while the panel is already open with its cards, so the
    // panel's own report, sent after the last card is turned, comes second and is not recorded.
    Net().MagicCardsOpened([&](const MagicCardOpenedData& d) { recorded = d.success; }, [](int, const std::string&) {});
    ASSERT_TRUE(Until([&] { return recorded; }));
    Seconds(1);  // the last row's cards fly in over the first ones
    const int prizes = lucky->Controller()->PrizeCount();
    for (int i = 0; i < prizes; ++i) Tap(lucky->Cards()[i]->_cardButton->GetNode());
    bool claimShown = false;
    MessagePopup* message = nullptr;
    // The claim flag adds up over all polls: a claim popup that appeared briefly and gave way to
    // the message would be missed by a single look at the end.
    ASSERT_TRUE(Until([&] {
        claimShown = claimShown || dynamic_cast<ClaimRewardPopup*>(popups->CurrentPopup()) != nullptr;
        message = dynamic_cast<MessagePopup*>(popups->CurrentPopup());
        return message && !message->IsAnimating();
    })) << "turned "
        << lucky->Controller()->TurnedCount() << " of " << prizes;
    EXPECT_FALSE(claimShown);
    Tap(message->MainButton()->GetNode());
    EXPECT_TRUE(
        Until([&] { return panels->CurrentPanel() == nullptr && allIn() && !item(OfferItemType::magicCards); }));
}

TEST_F(Rewards, BothBoardsShowTheirRowsWithThePlayersOwnHighlightedAndTheMarkerMovesWithTheBoard) {
    UseOffscreen();
    SignIn("board-player");
    // The rivals are registered by direct calls, not through SignIn. The test relies on the
    // client's own user staying board-player, because User() is read again below.
    for (const char* rival : {"board-rival-1", "board-rival-2"}) {
        bool done = false;
        AuthRequestBody auth;
        auth.uid = rival;
        auth.name = rival;
        int id = 0;
        Net().UserAuth(
            auth,
            [&](const AuthResponseBody& a) {
                id = a.userId;
                done = true;
            },
            [&](int, const std::string&) { done = true; });
        ASSERT_TRUE(Until([&] { return done; }));
        ASSERT_TRUE(server->Admin({"game", std::to_string(id), "won"}));
    }
    // Two winners and one loser make the expected order certain: this player must be third of
    // three on the daily board.
    ASSERT_TRUE(server->Admin({"game", std::to_string(User().UserId()), "lost"}));

    OffersPanel* bar = OffersPanel::FindOrCreate(engine);
    bar->ShowBar();
    ASSERT_TRUE(Until([&] { return !bar->Items().empty(); }));
    Seconds(1);
    Tap(bar->Items().back()->_itemButton->GetNode());
    LeaderboardPanel* board = nullptr;
    ASSERT_TRUE(Until([&] {
        board = dynamic_cast<LeaderboardPanel*>(panels->CurrentPanel());
        return board && board->Items().size() == 3 && board->RowsSettled();
    }));
    auto* controller = board->Controller();
    EXPECT_EQ(controller->State().Value(), LeaderboardPanelController::Daily);
    int own = 0;
    for (auto& row : board->Items()) own += row->IsPlayer() ? 1 : 0;
    EXPECT_EQ(own, 1);
    EXPECT_EQ(board->Items().back()->Info().userId, User().UserId()) << "the loser is last";
    // Matches only the end of the rich text, the bold rank 3 followed by the total of 3, so the
    // wording and size before it may change freely.
    EXPECT_NE(board->_yourPositionText->GetText().find("<b>3</b></size> / 3"), std::string::npos)
        << board->_yourPositionText->GetText();
    Seconds(0.5);
    Picture("leaderboard-daily");

    // Weekly: the tabs are off, and the marker moves only with the weekly board.
    std::vector<std::string> order;
    // This listener and the marker's write to the same list, so their relative order can be
    // checked. The numbers are board types, and Weekly is 2: a marker that moved on the tap itself
    // would put "marker 2" first.
    auto rows = controller->UpdateLeaderboardItems.Add([&](const LeaderboardData& d, int, std::function<void()>) {
        order.push_back("rows " + std::to_string(d.type));
    });
    auto marker =
        controller->State().SubscribeChanges([&](const int& t) { order.push_back("marker " + std::to_string(t)); });
    Tap(board->_weeklyButton->GetNode());
    EXPECT_FALSE(board->_dailyButton->Interactable());
    ASSERT_TRUE(Until([&] { return controller->State().Value() == LeaderboardPanelController::Weekly; }));
    ASSERT_TRUE(Until([&] { return board->RowsSettled() && board->_dailyButton->Interactable(); }));
    Seconds(0.5);
    EXPECT_FLOAT_EQ(board->_tabHighlighter->Transform().LocalScale().x, -1.f);
    EXPECT_EQ(order, (std::vector<std::string>{"rows 2", "marker 2"}));
    EXPECT_EQ(board->Items().size(), 3u);
    // The earlier tap on the weekly tab turned the daily one off at once. Here it must stay on,
    // which shows that no load was started.
    Tap(board->_weeklyButton->GetNode());  // the board shown: nothing is asked
    EXPECT_TRUE(board->_dailyButton->Interactable());
    Picture("leaderboard-weekly");

    Tap(board->_closeButton->GetNode());
    EXPECT_TRUE(Until([&] { return panels->CurrentPanel() == nullptr; }));
}

}  // namespace
}  // namespace zob::test
