/*
 * Lays out boxes and asks the event system which node is hit at a point, covering draw order,
 * transforms, masks and the switches that stop a node from taking the pointer. Box positions are
 * centres measured from the parent's lower-left corner, so the expected hits can be worked out by
 * hand. Most checks look only at the front node through Hit; the last test also reads the full
 * list behind it.
 */
#include "support/SteppedEngine.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace zob::engine::testing {
namespace {

class HitTesting : public zob::testing::SteppedEngine {
protected:
    HitTesting() : SteppedEngine({FixtureFolder("engine/fixtures"), Vec2{200, 300}}) {}
    // Gives the frontmost node that accepts the point, or null when there is none.
    Node* Hit(Vec2 p) { return Events().Raycast(p); }
};

// Back covers x from 50 to 150 and Front covers 100 to 140, so x = 120 lies in both and x = 70
// only in Back.
TEST_F(HitTesting, LaterSiblingIsOnTopAndMissesFallThrough) {
    Node& screen = Root("Screen");
    SolidBox(screen, "Back", {100, 100}, {100, 100}, {1, 1, 1, 1});
    SolidBox(screen, "Front", {120, 100}, {40, 40}, {1, 1, 1, 1});
    EXPECT_EQ(Hit({120, 100})->Name(), "Front");
    EXPECT_EQ(Hit({70, 100})->Name(), "Back");
    EXPECT_EQ(Hit({10, 10}), nullptr);
}

TEST_F(HitTesting, CanvasSortOrderAndLayerBeatTreeOrder) {
    Node& high = Root("High");
    high.AddComponent<Canvas>().SetSortingOrder(5);
    SolidBox(high, "InHigh", {100, 100}, {50, 50}, {1, 1, 1, 1});
    // Created after High, so tree order alone would put it in front; sorting order 5 against 1 has
    // to win.
    Node& low = Root("Low");
    low.AddComponent<Canvas>().SetSortingOrder(1);
    SolidBox(low, "InLow", {100, 100}, {50, 50}, {1, 1, 1, 1});
    EXPECT_EQ(Hit({100, 100})->Name(), "InHigh");

    Node& popup = Root("Popup", SceneLayer::Popups);
    // Even -10, below both other canvases, comes out in front because the layer is compared before
    // the sorting order.
    popup.AddComponent<Canvas>().SetSortingOrder(-10);
    SolidBox(popup, "InPopup", {100, 100}, {50, 50}, {1, 1, 1, 1});
    EXPECT_EQ(Hit({100, 100})->Name(), "InPopup");

    popup.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Hit({100, 100})->Name(), "InHigh");
}

// The bar spans 0 to 40 along and -5 to 5 across in pivot space. Doubled and turned upwards, it
// covers x 90 to 110 and y 150 to 230. The point 8 to the side is a hit only because of the scale,
// and y = 235 is just past the end.
TEST_F(HitTesting, FollowsRotatedAndScaledParents) {
    Node& screen = Root("Screen");
    Node& pivot = Box(screen, "Pivot", {100, 150}, {0, 0});
    pivot.Transform().SetLocalRotation(90);
    pivot.Transform().SetLocalScale({2, 2, 1});
    // A 40x10 bar pointing right in local space: after rotation it points up and is twice as big.
    Node& bar = pivot.AddChild("Bar");
    bar.Transform().SetAnchoredPosition({20, 0});
    bar.Transform().SetSizeDelta({40, 10});
    bar.AddComponent<Image>();
    EXPECT_EQ(Hit({100, 150 + 70}), &bar);
    EXPECT_EQ(Hit({100 + 8, 150 + 40}), &bar);
    EXPECT_EQ(Hit({100 + 40, 150}), nullptr);  // where it would be unrotated
    EXPECT_EQ(Hit({100, 150 + 85}), nullptr);  // past its scaled end
}

// Each switch is turned off, checked and turned back on before the next, so every check tests one
// blocker alone.
TEST_F(HitTesting, BlockersLetThePointerThroughToWhatIsBelow) {
    Node& screen = Root("Screen");
    SolidBox(screen, "Below", {100, 100}, {100, 100}, {1, 1, 1, 1});
    Node& overlay = Box(screen, "Overlay", {100, 100}, {100, 100});
    // Position {50, 50} inside the 100 by 100 overlay puts Top's centre at {100, 100}, exactly
    // over Below.
    Image& top = SolidBox(overlay, "Top", {50, 50}, {100, 100}, {1, 1, 1, 1});
    ASSERT_EQ(Hit({100, 100})->Name(), "Top");

    auto& group = overlay.AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(Hit({100, 100})->Name(), "Below");
    group.SetBlocksRaycasts(true);

    auto& raycaster = overlay.AddComponent<Raycaster>();
    raycaster.SetEnabled(false);
    EXPECT_EQ(Hit({100, 100})->Name(), "Below");
    raycaster.SetEnabled(true);

    top.SetRaycastTarget(false);
    EXPECT_EQ(Hit({100, 100})->Name(), "Below");
    top.SetRaycastTarget(true);

    overlay.SetActive(false);
    EXPECT_EQ(Hit({100, 100})->Name(), "Below");
}

TEST_F(HitTesting, DisabledRaycasterOnACanvasStopsAllItsEvents) {
    Node& screen = Root("Screen");
    screen.AddComponent<Canvas>();
    auto& raycaster = screen.AddComponent<Raycaster>();
    SolidBox(screen, "Item", {100, 100}, {50, 50}, {1, 1, 1, 1});
    raycaster.SetEnabled(false);
    EXPECT_EQ(Hit({100, 100}), nullptr);
}

// The mask spans x 70 to 130 while the content spans 0 to 200, so 125 is a hit and 150 is clipped.
// Window has no image of its own, so the clipped point finds nothing.
TEST_F(HitTesting, RectMaskClipsChildren) {
    Node& screen = Root("Screen");
    Node& window = Box(screen, "Window", {100, 100}, {60, 60});
    window.AddComponent<RectMask>();
    Node& content = window.AddChild("Content");
    content.Transform().SetSizeDelta({200, 20});  // wider than the mask, centred on it
    content.AddComponent<Image>();
    EXPECT_EQ(Hit({100, 100}), &content);
    EXPECT_EQ(Hit({125, 100}), &content);
    EXPECT_EQ(Hit({150, 100}), nullptr);  // inside the content, outside the mask
}

TEST_F(HitTesting, TextOverAButtonTakesTheHit) {
    Node& screen = Root("Screen");
    Node& button = Box(screen, "Button", {100, 100}, {80, 40});
    button.AddComponent<Image>();
    Node& label = button.AddChild("Label");
    label.AddComponent<Text>("OK");
    EXPECT_EQ(Hit({100, 100}), &label);
    auto all = Events().RaycastAll({100, 100});
    ASSERT_EQ(all.size(), 2u);
    // RaycastAll lists hits from front to back, so the button follows its label.
    EXPECT_EQ(all[1].node, &button);
}

}  // namespace
}  // namespace zob::engine::testing
