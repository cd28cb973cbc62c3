/*
 * Runs the Tweens helpers on nodes and components of a stepped engine and checks what the scene
 * holds afterwards. Each helper adds a tween to the engine's own manager, keyed by the node or
 * component it moves, and Frames then advances the engine. Time is counted in frames of 1/60 s, so
 * a tween of 0.3 s is done after 18. Since tweens hang on their key, destroying or killing that
 * object is what ends them early.
 */
#include "engine/anim/Tweens.h"

#include <gtest/gtest.h>

#include "support/SteppedEngine.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zob::engine {
namespace {

// Shaped like the UI's graphics: a colour, and a fill amount.
struct Swatch : Component {
    // Swatch and Group declare no common interface for fading. FadeTo works on either through the
    // accessors it offers, a colour's alpha in one and a plain alpha in the other, so these method
    // names matter.
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float FillAmount() const { return fill; }
    void SetFillAmount(float f) { fill = f; }
    Color color{1, 1, 1, 1};
    float fill = 1;
};

// Shaped like a canvas group: an alpha of its own.
struct Group : Component {
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    float alpha = 1;
};

class TweensTest : public zob::testing::SteppedEngine {
protected:
    // The base class is constructed first, so engine is ready when this initializer asks it for a
    // root node.
    Node& node = engine.GetScene().CreateRoot("n");
};

// MoveTo aims at a world position: the child must end at (0, 50, 0) although its parent stands at
// x = 100. Taken as a local position, the same numbers would put it at (100, 50, 0).
TEST_F(TweensTest, TransformTweensReachTheirEndOnTheLastFrame) {
    Node& parent = engine.GetScene().CreateRoot("parent");
    Node& child = parent.AddChild("child");
    parent.Transform().SetLocalPosition({100, 0, 0});
    int done = 0;
    Tweens::MoveTo(child, Vec3(0, 50, 0), 0.3).OnComplete([&] { ++done; });
    Tweens::AnchorPosY(node, -40, 0.3).OnComplete([&] { ++done; });
    Tweens::ScaleTo(node, 2.0f, 0.3).SetEase(Ease::OutBack).OnComplete([&] { ++done; });
    Tweens::SizeDeltaXTo(node, 344, 0.3).OnComplete([&] { ++done; });
    Tweens::PivotXTo(node, 0.0f, 0.3).OnComplete([&] { ++done; });
    Frames(17);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 5);
    EXPECT_EQ(child.Transform().Position(), Vec3(0, 50, 0));
    EXPECT_EQ(node.Transform().AnchoredPosition().y, -40.0f);
    EXPECT_EQ(node.Transform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(node.Transform().SizeDelta().x, 344.0f);
    EXPECT_EQ(node.Transform().Pivot().x, 0.0f);
}

// Both tweens change the same position in the same frames, so each may write only its own axis.
// Writing back a whole stored position would undo the other one's move.
TEST_F(TweensTest, SingleAxisMovesLeaveTheOtherAxesAlone) {
    node.Transform().SetLocalPosition({10, 20, 0});
    Tweens::LocalMoveX(node, 105, 0.5);
    Tweens::AnchorPosY(node, 7, 0.5);  // the same point in anchored terms, moved along y only
    Frames(30);
    EXPECT_EQ(node.Transform().LocalPosition(), Vec3(105, 7, 0));
}

TEST_F(TweensTest, RelativeMoveStartsFromWhereTheNodeIs) {
    node.Transform().SetLocalPosition({5, 5, 0});
    Tweens::LocalMoveTo(node, Vec3(1000, 300, 0), 0.8).SetRelative();
    Frames(48);
    EXPECT_EQ(node.Transform().LocalPosition(), Vec3(1005, 305, 0));
}

// The plain rotation sees -360 as no turn at all and stays at 0. The other goes 12 degrees a
// second: -180 after 15 s, and after 35 s it is 5 s into its second loop, at -60.
TEST_F(TweensTest, FullTurnNeedsFastBeyond360) {
    Node& other = engine.GetScene().CreateRoot("other");
    Tweens::LocalRotateTo(node, -360, 30, RotateMode::FastBeyond360).SetEase(Ease::Linear).SetLoops(kInfiniteLoops);
    Tweens::LocalRotateTo(other, -360, 30).SetEase(Ease::Linear);
    Frames(60 * 15);
    EXPECT_NEAR(node.Transform().LocalRotation(), -180.0f, 1e-2f);
    EXPECT_NEAR(other.Transform().LocalRotation(), 0.0f, 1e-4f);
    Frames(60 * 20);  // endless: 5 s into the second turn
    EXPECT_NEAR(node.Transform().LocalRotation(), -60.0f, 1e-2f);
}

// From -225 to -45 is exactly half a turn, and it goes upwards, through -135. From 170 to -170 is
// +20, so half way is 180 and not 0.
TEST_F(TweensTest, ShortestRotationTakesTheNearWay) {
    node.Transform().SetLocalRotation(-225);
    Tweens::LocalRotateTo(node, -45, 0.9).SetEase(Ease::Linear);
    Frames(27);
    EXPECT_NEAR(node.Transform().LocalRotation(), -135.0f, 1e-3f);
    node.Transform().SetLocalRotation(170);
    // The first tween is only half done and would go on writing the rotation. No frame runs
    // between setting 170 and this call, so the new start value survives.
    Tweens::Kill(node);
    Tweens::LocalRotateTo(node, -170, 1.0).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(node.Transform().LocalRotation(), 180.0f, 1e-3f);
}

// Only the move counts updates, one per frame, and the scale would count a completion. The third
// call comes from the frame at whose end the node is destroyed.
TEST_F(TweensTest, DestroyedNodeEndsItsTweensWithoutCallbacks) {
    Node& child = node.AddChild("child");
    int calls = 0;
    Tween t = Tweens::ScaleTo(child, 0.0f, 0.4).OnComplete([&] { ++calls; });
    Tweens::LocalMoveTo(child, Vec3(0, 0, 0), 0.4).OnUpdate([&] { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 2);
    engine.Destroy(node);  // the parent, at the end of the next frame: the child goes with it
    Frames(1);
    EXPECT_EQ(calls, 3);
    Frames(60);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

// One call ends the scale and the rotation alike and returns how many it ended. Neither completes,
// so done stays 0.
TEST_F(TweensTest, KillStopsEveryMovementOfTheNode) {
    int done = 0;
    Tweens::ScaleTo(node, Vec3(-1, 1, 1), 0.3).OnComplete([&] { ++done; });
    Tweens::LocalRotateTo(node, 360, 30, RotateMode::FastBeyond360).OnComplete([&] { ++done; });
    Frames(3);
    EXPECT_EQ(Tweens::Kill(node), 2);
    Frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(engine.Tweens().IsTweening(node.Id()));
}

// The shake lasts 24 frames and the punch 30, so the last frames of the loop also check that the
// shake rests at its start while the punch goes on.
TEST_F(TweensTest, PunchAndShakeSettleOnTheStart) {
    engine.Tweens().SetRandomSeed(3);
    node.Transform().SetAnchoredPosition({30, 40});
    node.Transform().SetLocalScale({1, 1, 1});
    Tweens::PunchScale(node, Vec3(1.3f, 1.3f, 1.3f), 0.5, 2, 1);
    Tweens::ShakeAnchorPos(node, Vec2(20, 20), 0.4, 20, 90);
    bool moved = false, scaled = false;
    for (int i = 0; i < 29; ++i) {
        Frames();
        moved = moved || node.Transform().AnchoredPosition() != Vec2(30, 40);
        scaled = scaled || node.Transform().LocalScale().x > 1.5f;
        EXPECT_LE(Vec2::Distance(node.Transform().AnchoredPosition(), Vec2(30, 40)), 20.0f + 1e-3f);
    }
    Frames(1);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(scaled);
    EXPECT_EQ(node.Transform().AnchoredPosition(), Vec2(30, 40));
    EXPECT_EQ(node.Transform().LocalScale(), Vec3(1, 1, 1));
}

// After 12 frames the fades are over, while the fill has used 12 of its 30 frames and stands at
// 0.6. The colour tween then starts from the faded alpha of 0, so half way its alpha is 0.5 and
// its red 0.75.
TEST_F(TweensTest, ComponentFadeFillAndColour) {
    auto& swatch = node.AddComponent<Swatch>();
    auto& group = node.AddComponent<Group>();
    Tweens::FadeTo(swatch, 0.0f, 0.2);
    Tweens::FadeTo(group, 0.0f, 0.2);
    Tweens::FillTo(swatch, 0.0f, 0.5).From(1.0f).SetEase(Ease::Linear);
    Frames(12);
    EXPECT_EQ(swatch.color, Color(1, 1, 1, 0));
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_NEAR(swatch.fill, 0.6f, 1e-4f);
    Tweens::ColorTo(swatch, Color(0.5f, 0.5f, 0.5f, 1), 0.2).SetEase(Ease::Linear);
    Frames(6);
    EXPECT_NEAR(swatch.color.r, 0.75f, 1e-4f);
    EXPECT_NEAR(swatch.color.a, 0.5f, 1e-4f);
}

// The same helpers on the real UI components. The tint ends with alpha 1, as ColorTo drives all
// four channels and nothing else fades the image.
TEST_F(TweensTest, UiGraphicsFadeFillAndTint) {
    auto& image = node.AddComponent<Image>();
    auto& text = node.AddChild("label").AddComponent<Text>("42");
    auto& group = node.AddComponent<CanvasGroup>();
    image.SetFillAmount(1);
    Tweens::FillTo(image, 0.0f, 0.5).SetEase(Ease::Linear);
    Tweens::FadeTo(text, 0.0f, 0.5);
    Tweens::FadeTo(group, 0.0f, 0.5);
    Tweens::ColorTo(image, Color(0.5f, 0.5f, 0.5f, 1), 0.5);
    Frames(15);
    EXPECT_NEAR(image.FillAmount(), 0.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(image.FillAmount(), 0.0f);
    EXPECT_EQ(text.GetColor().a, 0.0f);
    EXPECT_EQ(group.Alpha(), 0.0f);
    EXPECT_EQ(image.GetColor(), Color(0.5f, 0.5f, 0.5f, 1));
}

// The fade is keyed to the component and the move to the node that holds it. Removing the
// component must end the first and leave the second running.
TEST_F(TweensTest, DestroyedComponentEndsItsTweensButNotTheNodes) {
    auto& swatch = node.AddComponent<Swatch>();
    Tween fade = Tweens::FadeTo(swatch, 0.0f, 1.0);
    Tween move = Tweens::LocalMoveX(node, 100, 1.0);
    Frames(2);
    engine.Destroy(swatch);
    Frames(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(move.IsActive());
}

}  // namespace
}  // namespace zob::engine
