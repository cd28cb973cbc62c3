/*
 * Checks rectangle layout against positions worked out by hand: anchors, pivot, offset and size
 * delta give a rectangle in the parent's space, which the parent's scale and rotation then carry
 * to the canvas. Most layout tests start from the same 400x200 parent made by MakeParent, varying
 * only its rotation and scale. Further tests cover setters that take world values, reparenting
 * with or without keeping the world layout, and the order of siblings.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace zob::engine {
namespace {

// Compares x and y only and ignores z; the tolerance absorbs float rounding from rotation and
// scale.
void ExpectNear(Vec3 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// A 400x200 parent whose pivot sits at canvas pixel (640, 1010).
Node& MakeParent(Engine& engine, float rotation, float scale) {
    Node& parent = engine.GetScene().CreateRoot("parent");
    RectTransform& t = parent.Transform();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta({400, 200});
    // The anchors sit at the canvas centre, which is therefore (540, 960): adding (100, 50) gives
    // the pivot's (640, 1010).
    t.SetAnchoredPosition({100, 50});
    t.SetLocalRotation(rotation);
    t.SetLocalScale({scale, scale, 1});
    return parent;
}

TEST(RectTransform, WorldLayoutUnderScaledAndRotatedParents) {
    struct Case {
        const char* name;
        float parentRotation, parentScale;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec2 position;
        std::array<Vec2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
    };
    // In the first case the parent's bottom-left corner is (640 - 200, 1010 - 100) = (440, 910),
    // and the offset (10, 20) gives (450, 930). Seen from the parent's pivot that is (-190, -80).
    // Scale 2 makes it (-380, -160), so (260, 850); a turn of 90 counter-clockwise makes it (80,
    // -190), so (720, 820). In the stretched case the size is 400 - 20 by 200 - 20, halved to 190
    // by 90.
    const Case cases[] = {
        {"bottom-left anchored",
         0,
         1,
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 60},
         {450, 930},
         {{{450, 930}, {450, 990}, {500, 990}, {500, 930}}}},
        {"parent scaled 2",
         0,
         2,
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 60},
         {260, 850},
         {{{260, 850}, {260, 970}, {360, 970}, {360, 850}}}},
        {"parent rotated 90",
         90,
         1,
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 60},
         {720, 820},
         {{{720, 820}, {660, 820}, {660, 870}, {720, 870}}}},
        {"stretched, parent scaled 0.5",
         0,
         0.5f,
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {640, 1010},
         {{{545, 965}, {545, 1055}, {735, 1055}, {735, 965}}}},
        {"top-right anchored, parent rotated 180",
         180,
         1,
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {40, 40},
         {450, 920},
         {{{490, 960}, {490, 920}, {450, 920}, {450, 960}}}},
        {"centre, parent rotated 90 and scaled 2",
         90,
         2,
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 0},
         {10, 10},
         {640, 1030},
         {{{650, 1020}, {630, 1020}, {630, 1040}, {650, 1040}}}},
    };
    for (const auto& c : cases) {
        Engine engine;
        Node& parent = MakeParent(engine, c.parentRotation, c.parentScale);
        Node& child = parent.AddChild("child");
        RectTransform& t = child.Transform();
        t.SetAnchors(c.anchorMin, c.anchorMax);
        t.SetPivot(c.pivot);
        t.SetAnchoredPosition(c.anchoredPosition);
        t.SetSizeDelta(c.sizeDelta);
        ExpectNear(t.Position(), c.position, c.name);
        const auto corners = t.WorldCorners();
        // Corners keep the rectangle's own order when it turns: under 180 degrees the one named
        // bottom-left, (490, 960), is at the top right on the canvas.
        for (int i = 0; i < 4; ++i) ExpectNear(corners[i], c.corners[i], c.name);
        const Vec2 probe{3, -7};
        // Going to world space and back must return the same point, so the two conversions have to
        // be inverses under each parent.
        const Vec2 back = t.WorldToLocal(t.LocalToWorld(probe));
        EXPECT_NEAR(back.x, probe.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, probe.y, 1e-3) << c.name;
        // The child has no rotation or scale of its own, so its world values are the parent's.
        EXPECT_NEAR(t.Rotation(), c.parentRotation, 1e-4) << c.name;
        EXPECT_NEAR(t.LossyScale().x, c.parentScale, 1e-5) << c.name;
    }
}

TEST(RectTransform, RectFollowsAnchorsAndParentSize) {
    Engine engine;
    Node& parent = MakeParent(engine, 0, 1);
    Node& child = parent.AddChild("bar");
    RectTransform& t = child.Transform();
    t.SetAnchors({0, 0}, {1, 0});  // stretched horizontally along the bottom edge
    t.SetPivot({0.5f, 0});
    t.SetSizeDelta({-40, 30});
    t.SetAnchoredPosition({0, 5});
    // The anchors span the parent's 400 and the size delta takes off 40, leaving 360. With the
    // pivot halfway across and at the bottom, the rectangle starts at (-180, 0).
    EXPECT_EQ(t.Rect(), (Rect{-180, 0, 360, 30}));
    // Local position is measured from the parent's pivot: the bottom edge lies at -100, and the
    // offset of 5 gives -95.
    EXPECT_EQ(t.LocalPosition(), (Vec3{0, -95, 0}));
    parent.Transform().SetSizeDelta({600, 200});
    // The stretched width follows the parent: 600 - 40 = 560.
    EXPECT_EQ(t.Rect().width, 560);
    t.SetLocalPosition({12, -90, 0});
    // The setter works backwards from the anchor: -90 lies 10 above the bottom edge at -100.
    EXPECT_EQ(t.AnchoredPosition(), (Vec2{12, 10}));
    // Axis 0 is the width. The anchors still span 600, so a width of 100 needs a size delta of
    // -500.
    t.SetSizeWithCurrentAnchors(0, 100);
    EXPECT_EQ(t.Rect().width, 100);
}

TEST(RectTransform, ReparentingKeepsWorldOrLocalLayout) {
    Engine engine;
    Node& a = MakeParent(engine, 30, 2);
    Node& b = engine.GetScene().CreateRoot("b");
    b.Transform().SetAnchors({0, 0}, {0, 0});
    b.Transform().SetSizeDelta({300, 300});
    b.Transform().SetAnchoredPosition({200, 300});
    b.Transform().SetLocalRotation(-45);
    // Both parents are scaled evenly on x and y, so a turned child can keep its exact shape when
    // it moves between them.
    b.Transform().SetLocalScale({0.5f, 0.5f, 1});

    Node& card = a.AddChild("card");
    RectTransform& t = card.Transform();
    t.SetSizeDelta({80, 120});
    t.SetAnchoredPosition({40, -30});
    t.SetLocalRotation(10);
    const auto corners = t.WorldCorners();
    const float rotation = t.Rotation();
    const Vec3 scale = t.LossyScale();

    // With true the world layout stays and the local values are recomputed. The world rotation of
    // 40 becomes 85 under b's -45, and the world scale of 2 becomes a local 4 under b's 0.5.
    card.SetParent(b, true);
    EXPECT_EQ(card.Parent(), &b);
    const auto moved = t.WorldCorners();
    for (int i = 0; i < 4; ++i) ExpectNear(moved[i], corners[i].XY(), "world layout kept");
    EXPECT_NEAR(t.Rotation(), rotation, 1e-4);
    EXPECT_NEAR(t.LossyScale().x, scale.x, 1e-5);
    // The change of parent goes into the local scale; the size itself is left alone.
    EXPECT_EQ(t.SizeDelta(), (Vec2{80, 120}));

    const Vec2 anchored = t.AnchoredPosition();
    const float localRotation = t.LocalRotation();
    // With false the local numbers stay as they were under b, so the card moves and turns on the
    // canvas.
    card.SetParent(a, false);
    EXPECT_EQ(t.AnchoredPosition(), anchored);
    EXPECT_EQ(t.LocalRotation(), localRotation);
}

TEST(RectTransform, WorldPositionSetterUnderRotatedParent) {
    Engine engine;
    Node& parent = MakeParent(engine, 90, 2);
    Node& coin = parent.AddChild("coin");
    coin.Transform().SetPosition({100, 200, 0});
    ExpectNear(coin.Transform().Position(), {100, 200}, "set world position");
    coin.Transform().SetRotation(0);
    // World rotation 0 under a parent turned by 90 needs a local rotation of -90.
    EXPECT_NEAR(coin.Transform().LocalRotation(), -90, 1e-4);
}

TEST(Node, SiblingOrderAndReparentingRules) {
    Engine engine;
    Node& root = engine.GetScene().CreateRoot("root");
    Node& a = root.AddChild("a");
    Node& b = root.AddChild("b");
    Node& c = root.AddChild("c");
    auto names = [&] {
        std::string s;
        for (const auto& child : root.Children()) s += child->Name();
        return s;
    };
    c.SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    c.SetAsLastSibling();
    EXPECT_EQ(names(), "abc");
    // The index is the place the node ends up in: a leaves "abc" and is put back at 1, giving
    // "bac".
    a.SetSiblingIndex(1);
    EXPECT_EQ(names(), "bac");
    EXPECT_EQ(c.SiblingIndex(), 2u);
    EXPECT_EQ(root.Find("a"), &a);

    Node& grandchild = a.AddChild("leaf");
    EXPECT_EQ(root.Find("a/leaf"), &grandchild);
    a.SetParent(grandchild);  // refused: would make a cycle
    EXPECT_EQ(a.Parent(), &root);
    grandchild.SetParent(b);
    // Only the leaf changed parent, so the root's own children keep their order.
    EXPECT_EQ(names(), "bac");
    EXPECT_EQ(b.Find("leaf"), &grandchild);
}

}  // namespace
}  // namespace zob::engine
