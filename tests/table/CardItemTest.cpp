/*
 * Exercises a single table card on the stepped clock: its click callback, its rise and return, its
 * picture and its marker node. Each test instantiates a card from a template under the fixture's
 * table, initializes it with catalogue data, then lets frames pass so that the movements finish
 * before positions are read. EnableCard lifts a card relative to where it is, while DisableCard
 * sends it to the marker's position, so the order of the two calls decides where it ends up.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/CountDownCard.h"
#include "table/CardItem.h"
#include "table/HandsFixture.h"

using namespace zob;
using namespace zob::engine;

namespace {

struct CardItemTest : zob::testing::HandsFixture {
    CardItem& Make(const char* templ = "CardItem") { return Templates::Of(engine).Instantiate<CardItem>(templ, table); }
    Node& table = Table();
};

TEST_F(CardItemTest, ClicksReachTheCallbackOnlyWhenEnabled) {
    CardItem& card = Make();
    std::vector<const CardData*> clicked;
    card.Initialize(&Data("k"), [&](const CardData* d) { clicked.push_back(d); });
    EXPECT_EQ(card.cardData, &Data("k"));
    Frames();

    Tap(card.GetNode());  // a fresh card waits for an offer
    EXPECT_TRUE(clicked.empty());

    card.EnableCard();
    // Lets the rise finish, so the tap aims at the card's resting place.
    Seconds(0.4);
    Tap(card.GetNode());
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], &Data("k"));

    CardItem& mute = Make();
    mute.Initialize(&Data("a"));
    mute.EnableCard();
    mute.cardButton->Click();  // no callback: nothing happens, nothing breaks
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(CardItemTest, EnableRisesFromWhereItIsAndDisableReturnsToTheMarker) {
    CardItem& card = Make();
    card.Initialize(&Data("a"));
    card.GetNode().Transform().SetPosition({300, 400, 0});
    card.CardFinalTransform().Transform().SetPosition({320, 380, 0});

    card.EnableCard();
    // The rise is 50 units straight up: y goes from 400 to 450 and x stays at 300.
    Seconds(0.3);
    EXPECT_NEAR(card.Transform().Position().x, 300, 0.01);
    EXPECT_NEAR(card.Transform().Position().y, 450, 0.01);
    EXPECT_TRUE(card.IsEnabled());
    EXPECT_FALSE(card.IsGray());

    card.EnableCard();  // a second rise adds to the first: callers lower cards first
    Seconds(0.3);
    EXPECT_NEAR(card.Transform().Position().y, 500, 0.01);

    // The way back ignores how far the card rose: from (300, 500) it goes to the marker at (320,
    // 380), not down by 50. The argument true also grays the card, which halves its colour.
    card.DisableCard(true);
    Seconds(0.2);
    EXPECT_NEAR(card.Transform().Position().x, 320, 0.01);
    EXPECT_NEAR(card.Transform().Position().y, 380, 0.01);
    EXPECT_FALSE(card.IsEnabled());
    EXPECT_TRUE(card.IsGray());
    EXPECT_EQ(card.cardImage->GetColor().r, 0.5f);

    // Disabling again with false takes the gray off a card that is already disabled.
    card.DisableCard(false);
    EXPECT_EQ(card.cardImage->GetColor().r, 1.0f);
    EXPECT_FALSE(card.IsGray());
}

TEST_F(CardItemTest, DestroyingTheCardDestroysItsMarkerWhereverItWent) {
    CardItem& card = Make();
    card.Initialize(&Data("b"));
    Node& elsewhere = Root("Elsewhere");
    Node& marker = card.CardFinalTransform();
    // Under another parent the marker is no longer part of the card's subtree, so destroying the
    // card's node alone would leave it behind.
    marker.SetParent(elsewhere, true);
    Ref<Node> markerRef(&marker);
    engine.Destroy(card.GetNode());
    Frames();
    EXPECT_FALSE(markerRef);
}

TEST_F(CardItemTest, BacksKeepTheirPictureAndFacesShowTheirCard) {
    CardItem& back = Make("CardBack");
    // Null data means a face-down card, so the sprite the template came with is remembered to show
    // that Initialize leaves it alone.
    auto picture = back.cardImage->GetSprite();
    back.Initialize(nullptr);
    EXPECT_EQ(back.cardData, nullptr);
    EXPECT_EQ(back.cardImage->GetSprite(), picture);

    CardItem& face = Make();
    face.Initialize(&Data("I"));  // clubs king
    // The test holds with or without the card pictures: lacking the sprite, the face must show its
    // value and suit as text.
    const bool hasArt = Resources::Of(engine).GetSprite("cards/clubs_king") != nullptr;
    if (hasArt) EXPECT_EQ(face.cardImage->GetSprite()->Name(), "cards/clubs_king");
    else EXPECT_EQ(face.cardLabel->GetText(), "K\u2663");
}

TEST_F(CardItemTest, CountDownCardShowsItsNumber) {
    auto& card = Templates::Of(engine).Instantiate<CountDownCard>("CountDownCard", table);
    card.Init(7);
    EXPECT_EQ(card.countText->GetText(), "7");
}

}  // namespace
