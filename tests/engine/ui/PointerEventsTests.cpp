/*
 * Sends taps, presses, drags and key strokes through the engine's input queue and checks which
 * callbacks and states come out. Each pointer test places boxes on a 200 by 300 canvas, queues its
 * events and then steps frames so that they are handled. The fixture's own Tap differs, as the
 * click has already happened when it returns. Buttons report through listeners whose subscriptions
 * are kept in locals for the whole test, and a Recorder logs its callbacks in order, so that a
 * test can check the sequence of a drag.
 */
#include "support/SteppedEngine.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"

namespace zob::engine::testing {
namespace {

// Records every pointer event it gets, with positions.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Holds copies taken during the callback, so later changes to the event data do not alter what
    // was logged.
    struct Entry {
        std::string what;
        Vec2 press, position;
    };
    std::vector<Entry> log;
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : log) out.push_back(e.what);
        return out;
    }
    void OnPointerDown(PointerEventData& e) override { log.push_back({"down", e.pressPosition, e.position}); }
    void OnPointerUp(PointerEventData& e) override { log.push_back({"up", e.pressPosition, e.position}); }
    void OnPointerClick(PointerEventData& e) override { log.push_back({"click", e.pressPosition, e.position}); }
    void OnBeginDrag(PointerEventData& e) override { log.push_back({"begin", e.pressPosition, e.position}); }
    void OnDrag(PointerEventData& e) override { log.push_back({"drag", e.pressPosition, e.position}); }
    void OnEndDrag(PointerEventData& e) override { log.push_back({"end", e.pressPosition, e.position}); }
};

class PointerEvents : public zob::testing::SteppedEngine {
protected:
    PointerEvents() : SteppedEngine({FixtureFolder("engine/fixtures"), Vec2{200, 300}}) {}
    // Only adds to the queue. The event has no effect until the test steps frames, so several
    // calls in a row describe input that arrived together.
    void Queue(InputEvent e) { Keys().Enqueue(e); }
};

TEST_F(PointerEvents, TapClicksAButtonAndRemovedListenersStayQuiet) {
    Node& screen = Root("Screen");
    auto& button = SolidBox(screen, "Button", {100, 100}, {80, 40}, {1, 1, 1, 1}).GetNode().AddComponent<Button>();
    int clicks = 0, other = 0;
    auto sub = button.AddListener([&] { ++clicks; });
    auto sub2 = button.AddListener([&] { ++other; });
    ScriptedInputBackend::Tap(engine, {100, 100});
    Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);

    // Dropping one subscription must leave the other listener on the same button working, so only
    // clicks goes on counting.
    sub2.Dispose();
    // Another point of the same button, which spans 60 to 140 across and 80 to 120 up.
    ScriptedInputBackend::Tap(engine, {90, 95});
    Frames(3);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
}

// The fixture's own tap: at the node's centre, through the event system, handled on return.
TEST_F(PointerEvents, FixtureTapReachesTheNodeWhereverItSits) {
    Node& screen = Root("Screen");
    Node& node = SolidBox(screen, "Button", {150, 40}, {30, 20}, {1, 1, 1, 1}).GetNode();
    node.Transform().SetLocalScale({2, 2, 1});
    int clicks = 0;
    auto sub = node.AddComponent<Button>().AddListener([&] { ++clicks; });
    Tap(node);
    EXPECT_EQ(clicks, 1);
    // The condition already holds, so a limit of 0 frames is enough and none is stepped. The next
    // call fails after using up all 5, which gives the total below: 2 frames from Tap plus 5.
    EXPECT_TRUE(StepUntil([&] { return clicks == 1; }, 0));
    EXPECT_FALSE(StepUntil([&] { return clicks == 2; }, 5));
    EXPECT_EQ(engine.FrameCount(), 2u + 5u);
}

TEST_F(PointerEvents, NoClickWhenReleasedElsewhereOrNotInteractable) {
    Node& screen = Root("Screen");
    Node& node = SolidBox(screen, "Button", {100, 100}, {80, 40}, {1, 1, 1, 1}).GetNode();
    auto& button = node.AddComponent<Button>();
    int clicks = 0;
    auto sub = button.AddListener([&] { ++clicks; });

    Queue(InputEvent::Down({100, 100}));
    // The release is far outside the button, so the press ends without a click even though it
    // began on it.
    Queue(InputEvent::Up({10, 250}));
    Frames(3);
    EXPECT_EQ(clicks, 0);

    button.SetInteractable(false);
    ScriptedInputBackend::Tap(engine, {100, 100});
    Frames(3);
    EXPECT_EQ(clicks, 0);

    button.SetInteractable(true);
    // The button's own flag is on again here. The group on its parent switches it off, and
    // IsInteractable answers for both together.
    auto& group = screen.AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    ScriptedInputBackend::Tap(engine, {100, 100});
    Frames(3);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsInteractable());
}

TEST_F(PointerEvents, QuickTapInsideOneFrameIsSeenOverTwoFrames) {
    Node& screen = Root("Screen");
    auto& button = SolidBox(screen, "Button", {100, 100}, {80, 40}, {1, 1, 1, 1}).GetNode().AddComponent<Button>();
    int clicks = 0;
    auto sub = button.AddListener([&] { ++clicks; });
    ScriptedInputBackend::Tap(engine, {100, 100});
    // Press and release were queued together, but the release is held back for the second frame.
    // Code that polls IsPressed once a frame therefore still sees a very short tap.
    Frames(1);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(clicks, 0);
    Frames(1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, PressedButtonIsTintedDarker) {
    Node& screen = Root("Screen");
    Image& image = SolidBox(screen, "Button", {100, 100}, {80, 40}, {1, 1, 1, 1});
    auto& button = image.GetNode().AddComponent<Button>();
    Queue(InputEvent::Down({100, 100}));
    Frames(1);
    // The box is plain white, so a darker red channel comes from the press tint. After the release
    // the colour must be exactly white again, with nothing of the tint left over.
    EXPECT_LT(image.EffectiveColor().r, 0.9f);
    Queue(InputEvent::Up({100, 100}));
    Frames(1);
    EXPECT_EQ(image.EffectiveColor(), Color(1, 1, 1, 1));
    // A disabled button shows in the alpha within one frame, without any pointer event.
    button.SetInteractable(false);
    Frames(1);
    EXPECT_LT(image.EffectiveColor().a, 1.f);
}

TEST_F(PointerEvents, DragReportsPressAndReleasePositions) {
    Node& screen = Root("Screen");
    Node& area = SolidBox(screen, "Area", {100, 150}, {200, 300}, {1, 1, 1, 1}).GetNode();
    auto& rec = area.AddComponent<Recorder>();
    ScriptedInputBackend::Drag(engine, {150, 100}, {30, 110}, 4);
    Frames(8);
    auto names = rec.Names();
    // Stops the test here if too little was logged, since front and back need entries to read.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "down");
    EXPECT_NE(std::find(names.begin(), names.end(), "begin"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "click"), names.end());  // the drag handler is the pressed node
    // The end is the last entry, so the click is delivered before the drag is closed.
    const auto& end = rec.log.back();
    ASSERT_EQ(end.what, "end");
    EXPECT_EQ(end.press, Vec2(150, 100));
    EXPECT_EQ(end.position, Vec2(30, 110));
    const auto begin = *std::find_if(rec.log.begin(), rec.log.end(), [](auto& e) { return e.what == "begin"; });
    EXPECT_EQ(begin.press, Vec2(150, 100));
    // The begin event keeps the original press point but carries the position at which the drag
    // was recognised, so the two are at least one threshold apart.
    EXPECT_GE(Vec2::Distance(begin.position, begin.press), Events().DragThreshold());
}

TEST_F(PointerEvents, DragTakenByAParentCancelsTheButtonPress) {
    Node& screen = Root("Screen");
    Node& carousel = SolidBox(screen, "Carousel", {100, 150}, {200, 300}, {1, 1, 1, 1}).GetNode();
    auto& rec = carousel.AddComponent<Recorder>();
    Node& item = SolidBox(carousel, "Item", {100, 150}, {100, 100}, {1, 1, 1, 1}).GetNode();
    auto& button = item.AddComponent<Button>();
    int clicks = 0;
    auto sub = button.AddListener([&] { ++clicks; });

    // The press lands on the item, whose Button takes it, while the Recorder on the parent takes
    // the drag. Once the drag belongs to the parent, the button must give up its press.
    ScriptedInputBackend::Drag(engine, {100, 150}, {180, 150}, 3);
    Frames(6);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button.IsPressed());
    ASSERT_FALSE(rec.log.empty());
    EXPECT_EQ(rec.log.back().what, "end");

    // A small wobble below the threshold still clicks.
    ScriptedInputBackend::Drag(engine, {100, 150}, {105, 152}, 2);
    // The movement is (5, 2), about 5.4 long. The click also shows that the cancelled press before
    // it left nothing behind that blocks the next one.
    Frames(5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, SwitchedOffSystemDropsInputAndEndsAPress) {
    Node& screen = Root("Screen");
    auto& button = SolidBox(screen, "Button", {100, 100}, {80, 40}, {1, 1, 1, 1}).GetNode().AddComponent<Button>();
    int clicks = 0;
    auto sub = button.AddListener([&] { ++clicks; });
    Queue(InputEvent::Down({100, 100}));
    Frames(1);
    ASSERT_TRUE(button.IsPressed());
    Events().SetEnabled(false);
    // Switching off ends the press at once, before another frame is stepped.
    EXPECT_FALSE(button.IsPressed());
    Queue(InputEvent::Up({100, 100}));
    ScriptedInputBackend::Tap(engine, {100, 100});
    // These frames use up the events queued while the system was off. They are dropped and not
    // saved, which is why the count at the end is 1 from the last tap alone.
    Frames(4);
    EXPECT_EQ(clicks, 0);
    Events().SetEnabled(true);
    ScriptedInputBackend::Tap(engine, {100, 100});
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, EnterFiresOnPressAndOnMovingOnto) {
    Node& screen = Root("Screen");
    auto& a = SolidBox(screen, "A", {50, 100}, {60, 60}, {1, 1, 1, 1}).GetNode().AddComponent<Button>();
    auto& b = SolidBox(screen, "B", {150, 100}, {60, 60}, {1, 1, 1, 1}).GetNode().AddComponent<Button>();
    std::vector<std::string> entered;
    auto s1 = a.PointerEntered.Add([&] { entered.push_back("A"); });
    auto s2 = b.PointerEntered.Add([&] { entered.push_back("B"); });
    // The press lands on A and so enters it. The pointer then moves onto B while still held down,
    // which enters B without a new press.
    Queue(InputEvent::Down({50, 100}));
    Queue(InputEvent::Move({150, 100}));
    Queue(InputEvent::Up({150, 100}));
    Frames(3);
    EXPECT_EQ(entered, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PointerEvents, HandlerDestroyingItsNodeDoesNotBreakTheFrame) {
    Node& screen = Root("Screen");
    Node& node = SolidBox(screen, "Button", {100, 100}, {80, 40}, {1, 1, 1, 1}).GetNode();
    auto& button = node.AddComponent<Button>();
    // The button is destroyed from inside its own click callback, so the event system must not
    // rely on the node after the listener returns.
    auto sub = button.AddListener([&] { engine.Destroy(node); });
    ScriptedInputBackend::Tap(engine, {100, 100});
    Frames(3);
    EXPECT_EQ(screen.ChildCount(), 0u);
    // The same spot is now empty. This tap must find no target and must not reach the destroyed
    // button.
    ScriptedInputBackend::Tap(engine, {100, 100});
    Frames(3);
}

TEST_F(PointerEvents, KeysAreDownForOneFrameEvenWhenReleasedAtOnce) {
    // The press and the release are queued together and spread over frames: the first has
    // GetKeyDown and GetKey, the second only GetKeyUp, and in the third that is gone as well.
    ScriptedInputBackend::PressKey(engine, Key::Escape);
    Frames(1);
    EXPECT_TRUE(Keys().GetKeyDown(Key::Escape));
    EXPECT_TRUE(Keys().GetKey(Key::Escape));
    Frames(1);
    EXPECT_FALSE(Keys().GetKeyDown(Key::Escape));
    EXPECT_TRUE(Keys().GetKeyUp(Key::Escape));
    EXPECT_FALSE(Keys().GetKey(Key::Escape));
    Frames(1);
    EXPECT_FALSE(Keys().GetKeyUp(Key::Escape));
}

}  // namespace
}  // namespace zob::engine::testing
