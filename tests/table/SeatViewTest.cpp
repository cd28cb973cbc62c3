/*
 * Puts single SeatViews at a stepped table and checks what they draw as turns, round ends and game
 * ends reach them. A turn takes the long way, through the PlayedCard slot that the seat's
 * controller was given, and the deal comes from an event the fixture owns; round ends, game ends,
 * messages and resumed timers are called on the view itself. An expectation holds for the moment
 * reached by adding up the Seconds and Frames stepped before it. The seats of one test share the
 * slots and the deal event, so a turn or a deal concerns them all.
 */
#include <gtest/gtest.h>

#include "engine/reactive/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "table/CardItem.h"
#include "table/HandsFixture.h"
#include "table/SeatController.h"
#include "table/SeatView.h"
#include "ui/Utils.h"

using namespace zob;
using namespace zob::engine;

namespace {

constexpr int kMe = 7, kOther = 8;

struct SeatViewTest : zob::testing::HandsFixture {
    // Construct comes before Initialize: the seat gets its controller and collaborators first and
    // then the player to show.
    SeatView& MakeSeat(int id, std::string name = "anna") {
        SeatView& seat = Templates::Of(engine).Instantiate<SeatView>("SeatView", Table());
        SeatController::Collaborators c;
        c.mainThread = &engine.Queue();
        c.slots = &slots;
        c.localUserId = [] { return kMe; };
        // The key comes back as its own text, so tests can compare labels with keys such as
        // "game-end-reward" and need no language data.
        c.localize = [](std::string_view key) { return std::string(key); };
        SeatView::Collaborators v;
        // The seat's callback goes into the test's own event, so the deal happens when a test
        // invokes firstCardDealt and not before.
        v.observeFirstCardDealt = [this](std::function<void()> f) { return firstCardDealt.Add(std::move(f)); };
        v.localize = c.localize;
        seat.Construct(std::make_unique<SeatController>(std::move(c)), std::move(v), deck);
        UserInfo u;
        u.userId = id;
        u.name = std::move(name);
        u.level = 12;
        seat.Initialize(u);
        return seat;
    }
    // The timeout is in milliseconds: 10000 gives a ring of ten seconds. The controller works over
    // the engine's queue, so the engine is stepped after the write before a test looks at the
    // ring.
    void Turn(int next, int timeoutMs) {
        PlayedCardBody b;
        b.nextUser = next;
        b.timeout = timeoutMs;
        slots.Slot<WebSocketEvents::PlayedCard>().WriteValue(b);
        Frames();
    }
    float Fill(SeatView& s) { return s.timerImage->FillAmount(); }

    WebSocketEventSlots slots;
    Event<> firstCardDealt;
};

TEST_F(SeatViewTest, SeatsTheNameLevelAndInitial) {
    // The name is written as UTF-8 bytes, and its first letter takes two of them, so both the
    // capital and the initial must be found by character. A hex escape swallows hex digits that
    // follow it: a letter from a to f straight after it would need a split literal.
    SeatView& seat = MakeSeat(kOther, "\xc3\xa9lodie");
    EXPECT_EQ(seat.nameText->GetText(), "\xc3\x89LODIE");  // every letter raised, é too
    EXPECT_EQ(seat._levelText->GetText(), "12");
    EXPECT_EQ(seat._firstChar->GetText(), "\xc3\x89");
    // The player's own colours, the same at every table.
    EXPECT_EQ(seat._firstChar->GetColor(), Utils::AvatarColorFor(kOther).fgColor);
}

TEST_F(SeatViewTest, ATurnBeforeTheDealWaitsAndAResetCancelsIt) {
    SeatView& seat = MakeSeat(kOther);
    Turn(kOther, 10000);
    Seconds(1);
    EXPECT_EQ(Fill(seat), 0);
    firstCardDealt.Invoke();
    // Five of ten seconds leave 0.5. Had the clock run from the turn itself, six would have gone
    // and the ring would show 0.4.
    Seconds(5);
    EXPECT_NEAR(Fill(seat), 0.5, 0.02);  // the full ten seconds start at the deal
    EXPECT_NEAR(seat.seatTransform->Transform().LocalScale().x, 1.2, 0.01);

    Turn(kOther, 4000);  // a second turn starts again from full
    Seconds(2);
    EXPECT_NEAR(Fill(seat), 0.5, 0.02);

    SeatView& late = MakeSeat(kMe);
    Turn(kMe, 10000);  // held: this seat has not seen the deal
    // The opponent's turn replaces the held one, so the deal finds nothing left to start on this
    // seat.
    Turn(kOther, 10000);
    firstCardDealt.Invoke();
    Seconds(1);
    EXPECT_EQ(Fill(late), 0);
}

TEST_F(SeatViewTest, AnOpponentsLeftCardsFanOutAndGo) {
    SeatView& seat = MakeSeat(kOther);
    RoundEndUserInfo info;
    info.id = kOther;
    info.position = 9;  // no such place picture: logged, the rest still shows
    info.cardsValue = 17;
    info.cards = {{0, 3}, {2, std::nullopt}, {7, 1}};  // the last names no suit
    errorLog.Clear();
    seat.RoundEnd(info, false);
    EXPECT_EQ(seat._finalCardsValue->GetText(), "17");
    Seconds(0.6);
    // The strip is sized by the cards listed, not by those drawn: three cards give 485 + 120 =
    // 605, though the third gets no view.
    EXPECT_NEAR(seat._finalScoreBg->Transform().SizeDelta().y, 485 + 3 * 40, 0.5);
    Seconds(1.5);
    // The card with a suit but no second value still gets its view; the one with suit 7 is left
    // out.
    EXPECT_EQ(seat.LeftCardCount(), 2u);
    auto cards = seat._leftCardsTransform->GetComponentsInChildren<CardItem>();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_NEAR(cards[1]->Transform().AnchoredPosition().y - cards[0]->Transform().AnchoredPosition().y, -40, 0.5);
    Seconds(4);
    EXPECT_TRUE(seat._leftCardsTransform->GetComponentsInChildren<CardItem>().empty());
    EXPECT_EQ(errorLog.Texts().size(), 2u);  // the place and the card
}

TEST_F(SeatViewTest, ARoundsPlaceAndScoreLeaveWithTheRoundButStayForTheGameEnd) {
    SeatView& seat = MakeSeat(kOther);
    SeatView& last = MakeSeat(kMe);
    RoundEndUserInfo info;
    info.id = kOther;
    info.position = 1;
    seat.RoundEnd(info, false);
    last.RoundEnd(info, true);
    last.OnGameEnd(100, true, 1);  // the last round's end is followed by the game's
    EXPECT_TRUE(seat.placeImage->GetNode().ActiveSelf());
    EXPECT_TRUE(seat._finalScore->ActiveSelf());
    Seconds(6);
    EXPECT_FALSE(seat.placeImage->GetNode().ActiveSelf());
    EXPECT_FALSE(seat._finalScore->ActiveSelf());
    EXPECT_TRUE(last.placeImage->GetNode().ActiveSelf());
}

TEST_F(SeatViewTest, GameResultsShowThePrizeOrTheLoss) {
    SeatView& winner = MakeSeat(kMe);
    SeatView& loser = MakeSeat(kOther);
    winner.OnGameEnd(1500, true, 1);
    loser.OnGameEnd(0, false, 2);
    // Prizes are grouped in thousands.
    EXPECT_EQ(winner._rewardCountText->GetText(), "1 500");
    EXPECT_EQ(winner._rewardText->GetText(), "game-end-reward");
    EXPECT_EQ(loser._rewardText->GetText(), "player");
    EXPECT_EQ(loser._rewardCountText->GetText(), "lose");
    EXPECT_EQ(loser._rewardIcon->GetSprite(), loser.noRewardSprite);
    Seconds(5);
    EXPECT_NEAR(winner._rewardTransform->Transform().LocalScale().x, 1, 0.01);
    // 7.5 seconds after the game's end the prize has shrunk away again.
    Seconds(2.5);
    EXPECT_NEAR(winner._rewardTransform->Transform().LocalScale().x, 0, 0.01);
}

TEST_F(SeatViewTest, AResumedTurnsRingStartsWithTheTimeLeft) {
    SeatView& seat = MakeSeat(kOther);
    firstCardDealt.Invoke();
    // Ten seconds left of twenty: the ring starts at 10 / 20 = 0.5, shows 5 / 20 = 0.25 five
    // seconds later, and is empty once the ten are over.
    seat.ResumeTimer(10, 20);
    Frames(1);
    EXPECT_NEAR(Fill(seat), 0.5, 0.01);
    Seconds(5);
    EXPECT_NEAR(Fill(seat), 0.25, 0.01);
    Seconds(5.1);
    EXPECT_EQ(Fill(seat), 0);
}

// At the server's pacing the game's end comes some seconds after the last round's, when the round's
// result has gone: the game's place shows all the same, and it is the game's, not the round's.
TEST_F(SeatViewTest, TheGamesPlaceShowsWithThePrizeWhateverTheLastRoundShowed) {
    SeatView& seat = MakeSeat(kOther);
    RoundEndUserInfo round;
    round.id = kOther;
    round.position = 1;
    round.cardsValue = 0;
    seat.RoundEnd(round, false);
    Seconds(7.15);  // the sandbox server's default delay from a round's end to the game's
    ASSERT_FALSE(seat.placeImage->GetNode().ActiveSelf()) << "the round's place has gone";
    seat.ShowMessage("late words", 0.3f);
    seat.OnGameEnd(0, false, 2);
    Seconds(0.5);
    EXPECT_EQ(seat.messageBubble->Transform().LocalScale().x, 0) << "no bubble over the result";
    // Adds up the frames in which the badge stands at more than half its size, so the test asks
    // how long it is seen and not at which moment it comes.
    double shown = 0;
    for (int i = 0; i < 8 * 60; ++i) {
        Frames(1);
        const auto& badge = seat.placeImage->GetNode();
        if (badge.ActiveInHierarchy() && badge.Transform().LocalScale().x > 0.5f) {
            shown += kFrame;
            // Pictures are indexed from zero: place 2 of the game is placeSprites[1], while the
            // round's place 1 would have shown placeSprites[0].
            EXPECT_EQ(seat.placeImage->GetSprite(), seat.placeSprites[1]);
        }
    }
    EXPECT_GE(shown, 1.9);
    EXPECT_GT(seat.placeImage->GetNode().SiblingIndex(), seat._rewardTransform->SiblingIndex())
        << "drawn over the prize";
}

// A game's end that follows its round's closely: the round's strip and cards make way at once.
TEST_F(SeatViewTest, TheGameEndClearsWhatIsLeftOfTheRound) {
    SeatView& seat = MakeSeat(kOther);
    RoundEndUserInfo round;
    round.id = kOther;
    round.position = 2;
    round.cardsValue = 12;
    round.cards = {{0, 3}, {1, 4}};
    seat.RoundEnd(round, false);
    Seconds(1.2);
    // Makes sure there is something to clear; without cards on show the checks below would pass
    // for nothing.
    ASSERT_GT(seat.LeftCardCount(), 0u);
    seat.OnGameEnd(0, false, 2);
    // Only 1.7 seconds have passed since the round's end, and the fan-out test still finds its
    // cards at 2.1, so what is gone here was cleared by the game's end.
    Seconds(0.5);
    EXPECT_FALSE(seat._finalScoreBg->ActiveSelf()) << "no dark strip over the table";
    EXPECT_FALSE(seat._finalScore->ActiveSelf());
    EXPECT_TRUE(seat._leftCardsTransform->GetComponentsInChildren<CardItem>().empty());
}

}  // namespace
