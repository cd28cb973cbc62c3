/*
 * Steps an engine through two timed animations: copies that fly from one point to another, and a
 * background that scrolls to centre a chosen page. Checks fall in the middle of a movement as well
 * as after it, so both the path and the end state are pinned. Both are also interrupted, the
 * flight by destroying its container and the scroll by starting another.
 */
#include <gtest/gtest.h>

#include "support/SteppedEngine.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "ui/CustomBgScroll.h"
#include "ui/TrailAnimation.h"

using namespace zob;
using namespace zob::engine;

namespace {

// TEST_F takes the suite name from the fixture class, so each subject needs a class of its own.
class CustomBgScrollTest : public zob::testing::SteppedEngine {};
class TrailAnimationTest : public zob::testing::SteppedEngine {};

TEST_F(TrailAnimationTest, FliesEachCopyThenDestroysItAndCompletesAfterTheLastWait) {
    Node& container = engine.GetScene().CreateRoot("Trail");
    int made = 0;
    TrailAnimation trail([&](Node& parent) -> Node& { return parent.AddChild("Coin " + std::to_string(made++)); },
                         container, TrailAnimation::Scale::ShrinkOnArrival);
    double doneAt = -1;
    // Five copies over 1 s leave 0.2 s apart and each flies for 0.2 s. The last leaves at 0.8 s
    // and lands at about 1.0 s, when the callback is due.
    trail.StartTrailAnimation({100, 100, 0}, {500, 900, 0}, 5, 1.0f, [&] { doneAt = engine.Time(); });
    EXPECT_EQ(made, 1);  // the first copy leaves at once
    ASSERT_EQ(container.Children().size(), 1u);
    Node& first = *container.Children()[0];
    // Tracks the node's lifetime; the plain reference must not be used once the copy has arrived.
    Ref<Node> firstRef(first);
    EXPECT_FLOAT_EQ(first.Transform().Position().x, 100);
    Seconds(0.1);
    EXPECT_NEAR(first.Transform().Position().x, 300, 10);  // linear: half way at half time
    EXPECT_NEAR(first.Transform().LocalScale().x, 0.7f, 0.05f);
    Seconds(0.15);
    EXPECT_FALSE(firstRef);  // arrived and destroyed
    Seconds(0.8);
    EXPECT_EQ(made, 5);
    Seconds(0.3);
    EXPECT_NEAR(doneAt, 1.0, 2 * kFrame);
    EXPECT_TRUE(container.Children().empty());
}

TEST_F(TrailAnimationTest, StopsWithItsContainer) {
    Node& container = engine.GetScene().CreateRoot("Trail");
    int made = 0;
    bool done = false;
    TrailAnimation trail(
        [&](Node& parent) -> Node& {
            ++made;
            return parent.AddChild("Coin");
        },
        container, TrailAnimation::Scale::Keep);
    // Ten copies in 1 s leave 0.1 s apart, so about three have left after 0.25 s. The 1.5 s that
    // follow outlast the full run, so a surviving routine would show up in both checks.
    trail.StartTrailAnimation({0, 0, 0}, {10, 10, 0}, 10, 1.0f, [&] { done = true; });
    Seconds(0.25);
    engine.Destroy(container);
    Seconds(1.5);
    EXPECT_FALSE(done);
    EXPECT_LT(made, 5);
}

TEST_F(CustomBgScrollTest, CentresTheChosenPageAndIgnoresUnknownPages) {
    Node& root = engine.GetScene().CreateRoot("Screen");
    Node& bg = root.AddChild("Bg");
    bg.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    bg.Transform().SetSizeDelta({3000, 1920});
    bg.Transform().SetAnchoredPosition({250, 0});
    auto& scroll = root.AddComponent<CustomBgScroll>();
    scroll._bgRectTransform = bg;
    for (float x : {-1000.0f, 0.0f, 1000.0f}) {
        Node& page = bg.AddChild("Page");
        page.Transform().SetAnchoredPosition({x, 0});
        scroll._pagesList.emplace_back(page);
    }
    scroll._scrollSeconds = 0.5f;
    scroll.ScrollToPage(2);
    Seconds(0.6);
    // The pivot is the page's distance from the left edge as a share of the width: the edge is at
    // -1500, so page 2 at x 1000 gives 2500 / 3000, about 0.833.
    EXPECT_NEAR(bg.Transform().Pivot().x, (1000 + 1500) / 3000.0f, 1e-4);
    EXPECT_NEAR(bg.Transform().AnchoredPosition().x, 0, 1e-3);
    scroll.ScrollToPage(0);
    // Only 0.2 s of the 0.5 s scroll, so it is still running when the next one starts.
    Seconds(0.2);
    scroll.ScrollToPage(1);  // replaces the running scroll
    Seconds(0.6);
    EXPECT_NEAR(bg.Transform().Pivot().x, 0.5f, 1e-4);
    scroll.ScrollToPage(7);
    scroll.ScrollToPage(-1);
    Seconds(0.6);
    EXPECT_NEAR(bg.Transform().Pivot().x, 0.5f, 1e-4);
}

}  // namespace
