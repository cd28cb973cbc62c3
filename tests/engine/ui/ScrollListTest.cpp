// The scroll list: rows stacked from the top, drags that stop at the ends, a flick that glides on
// and slows down, and the mouse wheel over the list only.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollList.h"
#include "support/SteppedEngine.h"

namespace zob::test {

using namespace engine;

class ScrollListTest : public zob::testing::SteppedEngine {
protected:
    ScrollListTest() {
        Node& root = Root("Page");
        Image& viewport = SolidBox(root, "Viewport", {540, 960}, {600, 1000}, {0, 0, 0, 0});
        viewport.GetNode().AddComponent<RectMask>();
        list = &viewport.GetNode().AddComponent<ScrollList>();
        Node& content = viewport.GetNode().AddChild("Content");
        list->_content = Ref<Node>(content);
        list->_rowHeight = 100;
        list->_spacing = 10;
        for (int i = 0; i < 30; ++i) {
            Node& row = content.AddChild("Row" + std::to_string(i));
            row.Transform().SetSizeDelta({600, 100});
            list->AddRow(row);
        }
        Frames(1);
    }
    // Press, one move per frame, an optional still pause, release.
    void Swipe(Vec2 from, Vec2 to, int moves, double holdSeconds = 0) {
        auto& input = Input::Of(engine);
        input.Enqueue(InputEvent::Down(from));
        Frames(1);
        for (int i = 1; i <= moves; ++i) {
            input.Enqueue(InputEvent::Move(from + (to - from) * (float(i) / moves)));
            Frames(1);
        }
        if (holdSeconds > 0) Seconds(holdSeconds);
        input.Enqueue(InputEvent::Up(to));
        Frames(1);
    }
    ScrollList* list = nullptr;
};

TEST_F(ScrollListTest, RowsStackFromTheTopAndTheContentNeverLeavesItsEnds) {
    EXPECT_EQ(list->RowTop(3), -330);
    EXPECT_FLOAT_EQ(list->MaxOffset(), 30 * 100 + 29 * 10 - 1000);
    EXPECT_EQ(list->RowsInView(), std::make_pair(0, 10));
    Swipe({540, 900}, {540, 700}, 20);  // down past the top: stays at the top
    EXPECT_EQ(list->Offset(), 0);
    list->SetOffset(1e6);
    EXPECT_FLOAT_EQ(list->Offset(), list->MaxOffset());
    EXPECT_EQ(list->RowsInView().second, 30);
}

TEST_F(ScrollListTest, AFlickGlidesOnAndSlowsDownASlowDragDoesNot) {
    Swipe({540, 600}, {540, 900}, 5);  // 300 px up in a few frames, released at once
    const float released = list->Offset();
    EXPECT_GT(released, 250);
    Frames(10);
    const float gliding = list->Offset();
    EXPECT_GT(gliding, released);
    Frames(10);
    EXPECT_LT(list->Offset() - gliding, gliding - released) << "slows down";
    Seconds(5);
    const float rest = list->Offset();
    Frames(10);
    EXPECT_EQ(list->Offset(), rest) << "and stops";

    list->SetOffset(500);
    Swipe({540, 600}, {540, 700}, 5, 0.5);  // held still before letting go
    const float held = list->Offset();
    Frames(20);
    EXPECT_EQ(list->Offset(), held);
}

TEST_F(ScrollListTest, TheWheelScrollsOnlyWithThePointerOverTheListAndNothingOverIt) {
    list->SetOffset(500);
    auto& input = Input::Of(engine);
    input.Enqueue(InputEvent::Move({100, 100}));  // outside the list
    input.Enqueue(InputEvent::Scroll({0, -1}));
    Frames(2);
    EXPECT_EQ(list->Offset(), 500);
    input.Enqueue(InputEvent::Move({540, 960}));
    input.Enqueue(InputEvent::Scroll({0, -2}));  // towards the user: further down the list
    Frames(2);
    EXPECT_EQ(list->Offset(), 500 + 2 * list->_wheelStep);
    input.Enqueue(InputEvent::Scroll({0, 1}));
    Frames(2);
    EXPECT_EQ(list->Offset(), 500 + list->_wheelStep);
    // A sheet drawn over the list (a popup's dimmer) takes the wheel: the list below stays.
    SolidBox(Root("Over"), "Dimmer", {540, 960}, {1080, 1920}, {0, 0, 0, 0.5f});
    input.Enqueue(InputEvent::Scroll({0, -1}));
    Frames(2);
    EXPECT_EQ(list->Offset(), 500 + list->_wheelStep);
}

}  // namespace zob::test
