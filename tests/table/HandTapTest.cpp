#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "table/HandViewFixture.h"

using namespace zob;
using namespace zob::engine;

namespace {

struct HandTapTest : zob::testing::HandViewFixture {
    // The card whose node the pointer lands on, as the event system finds it.
    CardItem* HitAt(Vec2 p) {
        for (Node* n = EventSystem::Of(engine).Raycast(p); n; n = n->Parent())
            if (auto* card = n->GetComponent<CardItem>()) return card;
        return nullptr;
    }
    // The card drawn on top at p: the last in drawing order whose rectangle holds it.
    CardItem* DrawnAt(Vec2 p) {
        CardItem* top = nullptr;
        for (const auto& ref : playerHand->items) {
            CardItem* card = ref.Get();
            if (!card) continue;
            const auto& t = card->GetNode().Transform();
            if (t.Rect().Contains(t.WorldToLocal(p))) top = card;
        }
        return top;
    }
};

// Over a raised card in a fan, every point goes to the card drawn there: the raised one where its
// edge shows, its neighbour where the neighbour lies over it.
TEST_F(HandTapTest, ATapGoesToTheCardDrawnOnTop) {
    OpenGates();
    GiveCards({"a", "d", "m", "u", "F"}, {"a", "d", "m", "u", "F"});
    Offer({"m"});
    Seconds(0.8);
    CardItem* raised = HandCard("m");
    ASSERT_NE(raised, nullptr);
    const Rect area = raised->GetNode().Transform().WorldBounds();
    Vec2 edge{};
    int onRaised = 0;
    for (int i = 0; i <= 24; ++i)
        for (int j = 0; j <= 24; ++j) {
            const Vec2 p{area.x + area.width * i / 24, area.y + area.height * j / 24};
            CardItem* drawn = DrawnAt(p);
            if (!drawn) continue;
            EXPECT_EQ(HitAt(p), drawn) << "at " << p.x << "," << p.y;
            if (drawn == raised) {
                ++onRaised;
                edge = p;
            }
        }
    ASSERT_GT(onRaised, 0);
    TapAt(edge);
    Frames(2);
    ASSERT_EQ(sent.size(), 1u) << "the tap on the raised card's edge plays it";
    EXPECT_EQ(sent[0].card, "m");
}

}  // namespace
