/*
 * Drives the player's hand view with dealt cards, offers, played cards, taps and keys, and checks
 * what it holds, raises and sends. Cards and offers take effect only once the deal is over, so the
 * tests open the gates first unless the waiting itself is tested. Changes on screen take time to
 * run, so most checks follow a Settle. An offer allows one move, after which the hand stays locked
 * until the server answers by accepting the card or by offering again.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "table/HandViewFixture.h"

using namespace zob;
using namespace zob::engine;

namespace {

using Codes = std::vector<std::string>;

struct PlayerHandViewTest : zob::testing::HandViewFixture {
    // Raised cards, after the offer's lowering and rise have run.
    Codes Raised() { return playerHand->RaisedCodes(); }
    // Checked without this wait, cards and the suit panel could still be on their way to their
    // places.
    void Settle() { Seconds(0.6); }
};

TEST_F(PlayerHandViewTest, FanSpreadsSymmetricallyAboutThePivot) {
    struct Case {
        int n;
        std::vector<float> angles;
    };
    // Three, four and ten cards split the 60 degrees from 30 to -30 into equal parts and stand in
    // the middle of them: four cards get 15 degrees each, so the first is at 30 - 7.5 = 22.5. Two
    // cards stand closer than that rule would put them, 22.5 degrees apart instead of 30.
    const Case cases[] = {
        {1, {0}},
        {2, {11.25f, -11.25f}},
        {3, {20, 0, -20}},
        {4, {22.5f, 7.5f, -7.5f, -22.5f}},
        {10, {27, 21, 15, 9, 3, -3, -9, -15, -21, -27}},
    };
    const std::string codes = "abcdefghij";
    playerHand->startTwist = 30;  // the default spread
    playerHand->endTwist = -30;
    OpenGates();
    for (const auto& c : cases) {
        // Empties the hand, so that each case deals from nothing and does not add to the cards of
        // the case before.
        EndRound();
        Codes hand;
        for (int i = 0; i < c.n; ++i) hand.push_back(codes.substr(i, 1));
        GiveCards(hand, hand);
        Settle();
        ASSERT_EQ(playerHand->items.size(), std::size_t(c.n));
        // Left of any card, so the first comparison passes.
        float lastX = -1e9f;
        for (int i = 0; i < c.n; ++i) {
            CardItem& card = *playerHand->items[i];
            EXPECT_NEAR(card.Transform().LocalRotation(), c.angles[i], 0.01) << c.n << " cards, card " << i;
            EXPECT_GT(card.Transform().Position().x, lastX);  // leftmost first
            lastX = card.Transform().Position().x;
            // Index 0 among the siblings must belong to something other than a card.
            EXPECT_EQ(card.GetNode().SiblingIndex() > 0, true);
        }
        // Later cards are drawn over earlier ones.
        for (int i = 1; i < c.n; ++i)
            EXPECT_GT(playerHand->items[i]->GetNode().SiblingIndex(),
                      playerHand->items[i - 1]->GetNode().SiblingIndex());
    }
}

TEST_F(PlayerHandViewTest, CardsAndOffersWaitForTheDealAndRaiseOnlyValidCards) {
    // Both events come before the deal is over and must keep their order while they wait: an offer
    // that ran first would find no cards to raise.
    GiveCards({"a", "k", "z"}, {"a", "k", "z"});
    Offer({"k", "z"});
    Settle();
    EXPECT_TRUE(playerHand->items.empty());  // the deal is still running
    EXPECT_TRUE(Raised().empty());

    // Only the flag changes and no event follows, so the view has to notice it by itself as the
    // frames run.
    playerData->isFirstHandDealt = true;
    Settle();
    EXPECT_EQ(playerHand->HandCodes(), (Codes{"a", "k", "z"}));
    EXPECT_EQ(Raised(), (Codes{"k", "z"}));
    EXPECT_TRUE(HandCard("a")->IsGray());
    EXPECT_FALSE(HandCard("k")->IsGray());
    // Measured against the card's own resting place, as the height of that place can differ along
    // the fan.
    EXPECT_NEAR(HandCard("k")->Transform().Position().y - HandCard("k")->CardFinalTransform().Transform().Position().y,
                50, 0.5);

    Tap(HandCard("a")->GetNode());  // grey cards do nothing
    EXPECT_TRUE(sent.empty());
}

TEST_F(PlayerHandViewTest, OneMovePerOfferAndARefusedCardReturnsFromThePile) {
    OpenGates();
    GiveCards({"a", "k", "z"}, {"a", "k", "z"});
    Offer({"k", "z"});
    Settle();

    Tap(HandCard("k")->GetNode());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].card, "k");
    // The card leaves the hand for the pile at the tap, before any answer from the server.
    EXPECT_EQ(playerHand->HandCodes(), (Codes{"a", "z"}));
    EXPECT_EQ(PileCards().size(), 1u);
    Settle();
    Tap(HandCard("z")->GetNode());  // the other raised card is locked until the server answers
    PressKey(Key::T);
    Frames(2);
    EXPECT_EQ(sent.size(), 1u);

    Offer({"z"}, 3);  // refused: the server offers again, still holding "k"
    Settle();
    EXPECT_EQ(playerHand->HandCodes(), (Codes{"a", "k", "z"}));
    EXPECT_TRUE(PileCards().empty());
    EXPECT_EQ(Raised(), (Codes{"z"}));

    Tap(HandCard("z")->GetNode());
    // The local player's own id with the same code confirms the move, so "z" stays on the pile
    // while the "k" that came back remains in the hand.
    Played(kMe, "z", kOpponent);  // accepted
    Settle();
    EXPECT_EQ(playerHand->HandCodes(), (Codes{"a", "k"}));
    ASSERT_EQ(PileCards().size(), 1u);
    EXPECT_EQ(PileCards()[0]->cardData->cardCode, "z");
    EXPECT_TRUE(Raised().empty());
    // One move for "k" and one for "z"; the tap and the key during the lock added none.
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(PlayerHandViewTest, AHandTheServerDescribesDifferentlyIsRebuilt) {
    OpenGates();
    GiveCards({"a", "k"}, {"a", "k"});
    // The first list is the whole hand and the second the new cards. Adding only "c" would leave
    // the hand one short of the whole list, and the whole list wins.
    GiveCards({"a", "c", "k", "m"}, {"c"});  // "m" never arrived as a new card
    Settle();
    EXPECT_EQ(playerHand->HandCodes(), (Codes{"a", "c", "k", "m"}));
}

TEST_F(PlayerHandViewTest, HidingTheOfferCancelsAPendingRaise) {
    OpenGates();
    GiveCards({"a", "k"}, {"a", "k"});
    Settle();
    Offer({"a", "k"});
    // There must be no wait between the offer and this pass, or the raise would be over and no
    // longer pending.
    Played(kMe, "false", kOpponent, 3);  // the turn timed out and the server passed, before the raise
    Settle();
    EXPECT_TRUE(Raised().empty());
    for (auto& item : playerHand->items) EXPECT_FALSE(item->IsEnabled());
}

TEST_F(PlayerHandViewTest, ActionButtonAndSuitPanelFollowTheOffer) {
    OpenGates();
    GiveCards({"a"}, {"a"});
    struct Case {
        int action;
        int collected;
        std::string label;
        std::string sprite;
        bool button;
    };
    // Action 2 offers to take, and a count above zero changes both label and picture; action 3
    // offers to pass; action 4 hides the button and opens the suit panel instead.
    const Case cases[] = {
        {2, 0, "gameplay-i-take", "table/button_take", true},
        {2, 3, "Take +3", "table/button_take_red", true},
        {3, 0, "gameplay-pass", "table/button_pass", true},
        {4, 0, "", "", false},
    };
    for (const auto& c : cases) {
        Offer({}, c.action, c.collected);
        Settle();
        EXPECT_EQ(playerHand->actionButton->GetNode().ActiveSelf(), c.button) << c.action;
        if (c.button) {
            EXPECT_EQ(playerHand->actionButtonText->GetText(), c.label);
            EXPECT_EQ(playerHand->actionButtonImage->GetSprite()->Name(), c.sprite);
        }
        // None of these offers names a card, so the only card in the hand stays grey throughout.
        EXPECT_TRUE(HandCard("a")->IsGray());
        // The panel opens and closes by its scale, so 1 means shown and 0 hidden.
        EXPECT_NEAR(playerHand->selectSuitPanel->Transform().LocalScale().x, c.action == 4 ? 1 : 0, 0.01);
    }
    // Relies on the last case having been action 4, which left the suit panel open; a case with
    // another action added after it would close the panel before this tap.
    Tap(*playerHand->spadesSuitButton->GetNode().Parent()->FindChild("SpadesButton"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 4);
    EXPECT_EQ(sent[0].card, "false");
    EXPECT_EQ(sent[0].wishSuit, 1);
    EXPECT_EQ(wished, (std::vector<int>{1}));
    Settle();
    EXPECT_NEAR(playerHand->selectSuitPanel->Transform().LocalScale().x, 0, 0.01);
}

TEST_F(PlayerHandViewTest, KeysMoveTheFocusOverRaisedCardsAndChoose) {
    OpenGates();
    GiveCards({"a", "k", "z"}, {"a", "k", "z"});
    Offer({"a", "z"}, 2);
    Settle();
    PressKey(Key::Right);
    Frames(2);
    EXPECT_EQ(playerHand->FocusedCode(), "a");
    // The "k" between them was not offered, so the focus steps over it from "a" to "z".
    PressKey(Key::Right);
    Frames(2);
    PressKey(Key::Right);  // stays on the last raised card
    Frames(2);
    EXPECT_EQ(playerHand->FocusedCode(), "z");
    // Looked up before the card is played and read again afterwards, so the card's node has to
    // live on after the move.
    Node* ring = HandCard("z")->GetNode().FindChild("Focus");
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->ActiveInHierarchy());  // the focus shows on the card
    PressKey(Key::Return);
    Frames(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].card, "z");
    EXPECT_FALSE(ring->ActiveSelf());

    Offer({}, 2);
    Settle();
    // With no card to play, the key sends the action on offer, here 2.
    PressKey(Key::T);
    Frames(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, 2);

    Offer({}, 4);
    Settle();
    // The keys count the suits from one and the sent wish from zero, so key 3 sends suit 2.
    PressKey(Key::Num3);
    Frames(2);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].wishSuit, 2);
}

TEST_F(PlayerHandViewTest, TheNextRoundsCardsSurviveTheOldRoundsClose) {
    OpenGates();
    GiveCards({"a", "k", "z"}, {"a", "k", "z"});
    Offer({"k"});
    Settle();
    Tap(HandCard("k")->GetNode());  // flying to the pile
    EndRound();
    EXPECT_TRUE(playerHand->items.empty());
    Frames(3);  // 50 ms later the next round deals
    GiveCards({"b", "c"}, {"b", "c"});
    // Long enough for the old card's flight to end, so a late clean-up that reached into the new
    // hand would show below.
    Seconds(3);
    EXPECT_EQ(playerHand->HandCodes(), (Codes{"b", "c"}));
    for (auto& item : playerHand->items) EXPECT_TRUE(item.Get());
}

TEST_F(PlayerHandViewTest, HostileValuesAreSkipped) {
    OpenGates();
    // "?" stands in both lists and "Q" only among the new cards; neither may reach the hand.
    GiveCards({"a", "?", "k"}, {"a", "?", "k", "Q"});
    // "x" and "z" are not in the hand, and action 99 has no button, so raising "k" is all that is
    // left of this offer.
    Offer({"k", "x", "z"}, 99, -5);
    Settle();
    EXPECT_EQ(playerHand->HandCodes(), (Codes{"a", "k"}));
    EXPECT_EQ(Raised(), (Codes{"k"}));
    EXPECT_FALSE(playerHand->actionButton->GetNode().ActiveSelf());
    playerHand->OnSuiteChoose(7);  // no suit offered, and no such suit
    EXPECT_TRUE(sent.empty());
}

}  // namespace

namespace {

// Each way the autoplayer acts: by tapping what is visible, by the keys, and by calling the move.
TEST_F(PlayerHandViewTest, AutoplayPlaysOnlyWhatTheServerOffered) {
    OpenGates();
    GiveCards({"a", "b", "k", "z"}, {"a", "b", "k", "z"});
    struct Case {
        std::vector<std::string> cards;
        int action;
        std::string card;
        int type;
        std::optional<int> suit;
    };
    const Case cases[] = {
        {{"k", "z"}, 2, "k", 1, std::nullopt},  // the first raised card
        {{}, 2, "false", 2, std::nullopt},  // nothing to play: take
        {{}, 3, "false", 3, std::nullopt},  // or pass
        {{}, 4, "false", 4, 0},  // hearts, the suit held most
    };
    // Falling back to a direct move is logged; through the input nothing may fall back.
    zob::testing::LogCapture log;
    using Way = Autoplay::InputWay;
    // The same cases must give the same moves whichever way the autoplayer acts.
    for (const Way way : {Way::Mouse, Way::Keys, Way::Direct}) {
        SCOPED_TRACE(static_cast<int>(way));
        playerHand->SetAutoplay({}, way);
        for (const auto& c : cases) {
            sent.clear();
            Offer(c.cards, c.action);
            for (int i = 0; i < 30; ++i) {  // half a second: still looking
                playerHand->AutoplayStep(1.0 / 60);
                Frames();
            }
            EXPECT_TRUE(sent.empty());
            // Another second, 1.5 s in all, within which exactly one move must go out; a repeated
            // move would fail the count.
            for (int i = 0; i < 60; ++i) {
                playerHand->AutoplayStep(1.0 / 60);
                Frames();
            }
            ASSERT_EQ(sent.size(), 1u) << c.action;
            EXPECT_EQ(sent[0].card, c.card);
            EXPECT_EQ(sent[0].type, c.type);
            EXPECT_EQ(sent[0].wishSuit, c.suit);
            if (c.type == 1) {
                // The played "k" has left the hand, so the full hand is dealt again with "k" as
                // its only new card.
                GiveCards({"a", "b", "k", "z"}, {"k"});  // back in hand for the next case
                Settle();
            }
        }
        // Longer than the whole wait above, so a leftover offer would be acted on; the one move
        // still counted is that of the last case.
        playerHand->AutoplayStep(5);  // no offer: nothing
        EXPECT_EQ(sent.size(), 1u);
    }
    EXPECT_EQ(log.Count("could not be reached"), 0);
}

}  // namespace
