/*
 * Checks how the opponent's hand turns round, play and turn messages into card backs, pile cards
 * and the size of its panel. Each test writes messages through the fixture, lets time run for the
 * animations, then counts backs and pile cards.
 */
#include <gtest/gtest.h>

#include "table/HandViewFixture.h"

using namespace zob;
using namespace zob::engine;

namespace {

using OpponentHandViewTest = zob::testing::HandViewFixture;

NewRoundBody Deal(int user, int count) {
    NewRoundBody b;
    b.publicInfo.users = {{user, count, count}};
    return b;
}

// Both messages are held while the flag is off. Once it is set they run in order: five backs
// appear, then the play uses one, which leaves four and a "k" on the pile.
TEST_F(OpponentHandViewTest, BacksWaitForTheDealAndPlaysWaitBehindThem) {
    Write<WebSocketEvents::NewRound>(Deal(kOpponent, 5));
    Played(kOpponent, "k", kMe);  // announced before the deal ended
    Seconds(1);
    EXPECT_EQ(opponentHand->BackCount(), 0u);
    EXPECT_TRUE(PileCards().empty());

    opponentData->isFirstHandDealt = true;
    Seconds(1);
    EXPECT_EQ(opponentHand->BackCount(), 4u);
    ASSERT_EQ(PileCards().size(), 1u);
    EXPECT_EQ(PileCards()[0]->cardData->cardCode, "k");
    EXPECT_NEAR(PileCards()[0]->Transform().Position().y, pile->Transform().Position().y, 0.5);
}

// With no back to use up, the card is still made on the pile and the count stays at 0. Only "a"
// lands there, as "?" is not in the deck.
TEST_F(OpponentHandViewTest, APlayWithNoBacksStillReachesThePile) {
    OpenGates();
    Played(kOpponent, "a", kMe);
    Played(kOpponent, "?", kMe);  // unknown: no face to show, nothing breaks
    Seconds(1);
    EXPECT_EQ(PileCards().size(), 1u);
    EXPECT_EQ(opponentHand->BackCount(), 0u);
}

TEST_F(OpponentHandViewTest, RoundEndEmptiesTheHandAndTheNextRoundFansAfresh) {
    OpenGates();
    Write<WebSocketEvents::NewRound>(Deal(kOpponent, 3));
    Played(std::nullopt, "a", kOpponent);  // its turn: the hand grows
    Seconds(1.1);
    EXPECT_NEAR(opponentHand->handPanel->Transform().LocalScale().x, 1.4, 0.01);
    EndRound();
    EXPECT_EQ(opponentHand->BackCount(), 0u);
    // The frames let the old round's cards go. The last check counts the card items under the
    // panel, so a leftover would make it more than two.
    Frames(3);
    Write<WebSocketEvents::NewRound>(Deal(kOpponent, 2));
    Seconds(1.1);
    EXPECT_EQ(opponentHand->BackCount(), 2u);
    EXPECT_NEAR(opponentHand->handPanel->Transform().LocalScale().x, 1.0, 0.01);
    EXPECT_EQ(opponentHand->handPanel->GetComponentsInChildren<CardItem>().size(), 2u);
}

}  // namespace
