/*
 * Tests six small engine additions on a 200 by 300 canvas: turning about a point, offsets of a
 * stretched panel, safe area insets, a component's own drag threshold, tween slots and round
 * sprites. The layout tests change a transform or the insets and read the result back at once. The
 * gesture and tween tests queue input or start a tween and then step frames, and only then look at
 * the outcome. The sprite test works on plain pixel data and steps no frames.
 */
#include "support/SteppedEngine.h"

#include <vector>

#include "engine/anim/TweenSlot.h"
#include "engine/anim/Tweens.h"
#include "engine/app/SafeArea.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/resources/RoundSprite.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/EventHandlers.h"

namespace zob::engine {
namespace {

class AdditionsTest : public zob::testing::SteppedEngine {
protected:
    AdditionsTest() : SteppedEngine(Options{.canvas = Vec2{kWidth, kHeight}}) {}
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 300;
};

TEST_F(AdditionsTest, RotateAroundTurnsPositionAndRotationAboutAWorldPoint) {
    EXPECT_TRUE(Approximately(RotateAround({0, 10}, {0, 0}, 90).x, -10));
    EXPECT_TRUE(Approximately(RotateAround({0, 10}, {0, 0}, 90).y, 0));

    Node& root = Root("R");
    Node& holder = Box(root, "Holder", {100, 100}, {10, 10});
    holder.Transform().SetLocalRotation(30);  // a turned parent must not change the result
    Node& item = holder.AddChild("Item");
    item.Transform().SetPosition({100, 150, 0});
    // The item starts 50 above the centre, at offset (0, 50). Turned by -90 that becomes (50, 0),
    // so it ends at (150, 100) in world space.
    item.Transform().RotateAround({100, 100}, -90);  // clockwise: top goes to the right
    EXPECT_NEAR(item.Transform().Position().x, 150, 1e-3);
    EXPECT_NEAR(item.Transform().Position().y, 100, 1e-3);
    EXPECT_NEAR(item.Transform().Rotation(), 30 - 90, 1e-3);  // it started turned with its parent
}

TEST_F(AdditionsTest, SettingTheUpperOffsetMovesOnlyTheUpperEdge) {
    Node& root = Root("R");
    Node& panel = root.AddChild("Panel");
    // With an off-centre pivot, pulling the top down by 44 must also move the pivot point down by
    // 0.8 * 44 = 35.2, or the lower edge would shift.
    panel.Transform().SetPivot({0.3f, 0.8f});
    panel.Transform().StretchToParent();
    const Vec2 lower = panel.Transform().OffsetMin();
    panel.Transform().SetOffsetMax({panel.Transform().OffsetMax().x, -44});
    EXPECT_EQ(panel.Transform().OffsetMin(), lower);
    EXPECT_NEAR(panel.Transform().OffsetMax().y, -44, 1e-4);
    EXPECT_NEAR(panel.Transform().Size().y, kHeight - 44, 1e-3);
}

TEST_F(AdditionsTest, SafeAreaIsTheWholeCanvasUntilInsetsAreSet) {
    auto& safe = SafeArea::Of(engine);
    EXPECT_EQ(safe.Area(), Rect(0, 0, kWidth, kHeight));
    // Bottom and top together take 34 + 44 = 78 off the height, and the area starts 34 up.
    safe.SetInsets({.left = 0, .bottom = 34, .right = 0, .top = 44});
    EXPECT_EQ(safe.Area(), Rect(0, 34, kWidth, kHeight - 78));
}

class Swiper : public Component, public IEndDragHandler, public IDragThresholdHandler {
public:
    float threshold = 0;
    int ends = 0;
    void OnEndDrag(PointerEventData&) override { ++ends; }
    float DragThreshold() const override { return threshold; }
};

TEST_F(AdditionsTest, ADragHandlerMaySetItsOwnThreshold) {
    Node& root = Root("R");
    Image& area = SolidBox(root, "Area", {100, 150}, {200, 300}, Color::White());
    auto& swiper = area.GetNode().AddComponent<Swiper>();

    ScriptedInputBackend::Drag(engine, {100, 150}, {103, 150}, 2);  // far below the system's threshold
    Frames(10);
    EXPECT_EQ(swiper.ends, 1);

    ScriptedInputBackend::Tap(engine, {100, 150});  // no movement is no drag
    Frames(10);
    EXPECT_EQ(swiper.ends, 1);

    // The next drag covers 30, which is under 50, so it never begins and no end is reported
    // either.
    swiper.threshold = 50;
    ScriptedInputBackend::Drag(engine, {100, 150}, {130, 150}, 2);
    Frames(10);
    EXPECT_EQ(swiper.ends, 1);
}

TEST_F(AdditionsTest, ATweenSlotKillsTheTweenItReplacesWithoutItsCallback) {
    Node& root = Root("R");
    Node& badge = root.AddChild("Badge");
    TweenSlot slot;
    bool hidden = false;
    slot = Tweens::LocalMoveY(badge, -150, 0.2).OnComplete([&] { hidden = true; });
    Frames(3);
    // The first tween is replaced after three frames, while it is still running. The 40 frames
    // that follow let the second one finish, and a first tween left alive would have set hidden by
    // then.
    slot = Tweens::LocalMoveY(badge, -400, 0.3);
    Frames(40);
    EXPECT_FALSE(hidden);
    EXPECT_NEAR(badge.Transform().LocalPosition().y, -400, 1e-3);
}

TEST_F(AdditionsTest, RoundSpriteKeepsTheCentredSquareInsideItsCircle) {
    // 6 x 4, opaque red: the round copy is 4 x 4.
    std::vector<std::uint8_t> px(6 * 4 * 4, 255);
    // Four bytes per pixel: clearing the second and third leaves red and alpha at 255.
    for (std::size_t i = 0; i < px.size(); i += 4) px[i + 1] = px[i + 2] = 0;
    auto round = RoundSprite::From(Sprite(6, 4, px));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->Width(), 4);
    EXPECT_EQ(round->Height(), 4);
    // The circle has radius 2 about (2, 2). The centre of the corner pixel is about 2.12 away and
    // so outside it, while that of pixel (1, 1) is about 0.71 away. The bound of 0.2 leaves room
    // for a soft edge.
    EXPECT_LT(round->PixelAt(0, 0).a, 0.2f);
    EXPECT_NEAR(round->PixelAt(1, 1).a, 1.0f, 1e-3);
    EXPECT_NEAR(round->PixelAt(2, 2).r, 1.0f, 1e-3);

    EXPECT_FALSE(RoundSprite::From(Sprite(0, 0, {})));
}

}  // namespace
}  // namespace zob::engine
