/*
 * Drives the popups manager through requests, taps and keys, stepping simulated time between them
 * and then reading the manager, the layer nodes or counters filled by callbacks. Popups are shown
 * one at a time, with later requests queued until the current one has been hidden. The waits carry
 * meaning: a few frames land inside an animation, while 0.2 to 0.3 seconds let it finish. Input
 * during the show animation is dropped, so tests that press something wait first unless the
 * dropping is what they check.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "settings/SettingsPanels.h"
#include "ui/popups/ClaimRewardPopup.h"
#include "ui/popups/LevelUpPopup.h"
#include "ui/popups/MessagePopup.h"
#include "ui/popups/PopupAutoplay.h"
#include "ui/popups/PopupsFixture.h"
#include "ui/popups/RateUsPopup.h"
#include "ui/popups/RateUsStarButton.h"

namespace zob {
namespace {

using namespace engine;

class PopupsManagerTest : public testing::PopupsFixture {
protected:
    MessagePopup* Current() { return dynamic_cast<MessagePopup*>(popups->CurrentPopup()); }
    std::string CurrentMessage() { return Current() ? Current()->Message()->GetText() : "<none>"; }
};

TEST_F(PopupsManagerTest, SecondPopupWaitsUnderTheContainerAndFollowsTheFirst) {
    int closed = 0;
    popups->ShowMessagePopup(
        "first", [&] { ++closed; }, "OK");
    popups->ShowMessagePopup("second", {}, "OK");
    EXPECT_EQ(CurrentMessage(), "first");
    // The popup on show is not counted: two were asked for and one waits.
    ASSERT_EQ(popups->QueuedCount(), 1u);
    Node& container = layers.popups->Container();
    EXPECT_EQ(container.ChildCount(), 2u);  // the waiting one is placed already, at scale 0
    EXPECT_EQ(container.Child(1).Transform().LocalScale().x, 0.0f);

    Seconds(0.3);
    popups->HidePopup();
    Seconds(0.2);
    EXPECT_EQ(CurrentMessage(), "second");
    EXPECT_TRUE(layers.popups->LayerCanvas().Enabled());
    Seconds(0.3);
    popups->HidePopup();
    Seconds(0.2);
    // With nothing queued, the end of the hide also switches the layer canvas off and empties the
    // container; after the first hide the canvas stayed on for "second".
    EXPECT_EQ(popups->CurrentPopup(), nullptr);
    EXPECT_FALSE(layers.popups->LayerCanvas().Enabled());
    EXPECT_EQ(container.ChildCount(), 0u);
}

TEST_F(PopupsManagerTest, PopupAskedForWhileTheLastOneHidesIsShownAfterIt) {
    popups->ShowMessagePopup("first", {}, "OK");
    Seconds(0.3);
    popups->HidePopup();
    // Two frames start the hide without finishing it, so "late" is asked for while "first" is
    // still on its way out.
    Frames(2);  // hiding
    popups->ShowMessagePopup("late", {}, "OK");
    Seconds(0.3);
    EXPECT_EQ(CurrentMessage(), "late");
    EXPECT_TRUE(layers.popups->LayerCanvas().Enabled());
    // And one asked for in the frame between the end of the hide and the destruction.
    popups->HidePopup();
    // Stops at the first step where the manager has let go of the popup; a fixed wait could run
    // past that short gap.
    ASSERT_TRUE(StepUntil([&] { return popups->CurrentPopup() == nullptr; }));
    popups->ShowMessagePopup("in between", {}, "OK");
    Seconds(0.3);
    EXPECT_EQ(CurrentMessage(), "in between");
}

TEST_F(PopupsManagerTest, DoubleHideEmptiesTheQueueOnlyOnce) {
    popups->ShowMessagePopup("a", {}, "OK");
    popups->ShowMessagePopup("b", {}, "OK");
    popups->ShowMessagePopup("c", {}, "OK");
    Seconds(0.3);
    popups->HidePopup();
    // Arrives while "a" is already hiding and must not be charged to the next popup. Were it
    // counted, "b" would be skipped and "c" would be up with an empty queue; instead "b" is up and
    // one still waits.
    popups->HidePopup();
    Seconds(0.3);
    EXPECT_EQ(CurrentMessage(), "b");
    EXPECT_EQ(popups->QueuedCount(), 1u);
}

TEST_F(PopupsManagerTest, MessageButtonIsGuardedWhileAnimatingAndReplacedOnReinitialise) {
    int closed = 0;
    popups->ShowMessagePopup(
        "hello", [&] { ++closed; }, "Close it");
    auto* popup = Current();
    ASSERT_NE(popup, nullptr);
    Button& button = *popup->MainButton();
    EXPECT_EQ(button.GetNode().GetComponentInChildren<Text>()->GetText(), "Close it");
    // Three frames are well inside the show animation, so the tap must be lost, not kept for
    // later.
    Frames(3);
    Tap(button.GetNode());
    EXPECT_EQ(closed, 0) << "pressed during the show animation";
    Seconds(0.3);
    Tap(button.GetNode());
    Tap(button.GetNode());
    EXPECT_EQ(closed, 2) << "the caller did not hide it, so both presses count";
    int replaced = 0;
    popup->Initialise(
        "again", [&] { ++replaced; }, "OK");
    popup->SetCloseButtonInteractable(true);
    button.Click();
    // The old count stays at 2 while the new one goes to 1: a second Initialise replaces the
    // callback and does not add to it.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(replaced, 1);
}

TEST_F(PopupsManagerTest, ClaimRunsTheCallerFirstThenTheCoinSound) {
    std::vector<std::string> order;
    popups->ShowClaimRewardPopup("Bonus", 12000, [&] {
        // Effects() both reads and clears, so a size of 0 proves that the coin sound had not been
        // played when the caller ran. The callback also hides the popup, and the sound must still
        // follow.
        order.push_back("claim:" + std::to_string(Effects().size()));
        popups->HidePopup();
    });
    auto* popup = dynamic_cast<ClaimRewardPopup*>(popups->CurrentPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->GetNode().Find("Coins/CoinsCount"), nullptr);
    // Thousands are set apart by a space, so 12000 reads "12 000".
    EXPECT_EQ(popup->GetNode().Find("Coins/CoinsCount")->GetComponent<Text>()->GetText(), "12 000");
    Seconds(0.3);
    // Discards the sounds made while the popup came in; otherwise they would be counted inside the
    // callback.
    Effects();
    popup->MainButton()->Click();
    ASSERT_EQ(order, std::vector<std::string>{"claim:0"});
    EXPECT_EQ(Effects(), std::vector<std::string>{"coin2"});
}

TEST_F(PopupsManagerTest, StarsFillUpToTheTouchedOne) {
    // Starts at -1 because 0 is a real answer: the main button pressed with no star touched
    // reports 0.
    int rated = -1;
    popups->ShowRateUsPopup([&](int n) { rated = n; }, {});
    auto* popup = dynamic_cast<RateUsPopup*>(popups->CurrentPopup());
    ASSERT_NE(popup, nullptr);
    Frames(2);
    popup->MainButton()->Click();
    EXPECT_EQ(rated, -1) << "guarded while it comes in, like the other popups";
    Seconds(0.3);
    popup->MainButton()->Click();
    EXPECT_EQ(rated, 0);
    // The list counts from 0, so index 2 is the third star and gives 3. Touching index 0
    // afterwards gives 1, which shows that a touch sets the rating and can lower it.
    Tap(popup->StarButtons()[2]->GetNode());
    popup->MainButton()->Click();
    EXPECT_EQ(rated, 3);
    Tap(popup->StarButtons()[0]->GetNode());
    popup->MainButton()->Click();
    EXPECT_EQ(rated, 1);
}

TEST_F(PopupsManagerTest, MaintenanceNoticeClosesWithItsButtonAndEnterOrEscapeWork) {
    popups->ShowServerWorksPopup();
    Seconds(0.3);
    ASSERT_NE(popups->CurrentPopup(), nullptr);
    // No callback was passed here, so the notice has to close itself on Enter.
    ScriptedInputBackend::PressKey(engine, Key::Return);
    Seconds(0.3);
    EXPECT_EQ(popups->CurrentPopup(), nullptr);

    int no = 0, yes = 0;
    // Neither callback hides the popup, so the same one takes the later Escape and then Enter.
    popups->ShowExitGamePopup([&] { ++no; }, [&] { ++yes; });
    ScriptedInputBackend::PressKey(engine, Key::Escape);
    Frames(2);
    EXPECT_EQ(no, 0) << "keys wait for the show animation like taps";
    Seconds(0.3);
    ScriptedInputBackend::PressKey(engine, Key::Escape);
    Frames(2);
    ScriptedInputBackend::PressKey(engine, Key::Return);
    Frames(2);
    // One, not two: the Escape pressed during the animation was dropped and did not fire once the
    // popup had settled.
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 1);
}

// A screen below the layers that counts the keys it hears.
struct KeyCounter : Component {
    int enters = 0, escapes = 0, downs = 0;
    void Update(double) override {
        Input& in = Input::Of(GetEngine());
        // GetKeyDown adds 0 or 1 per frame, so a key press heard in one frame counts once.
        enters += in.GetKeyDown(Key::Return);
        escapes += in.GetKeyDown(Key::Escape);
        downs += in.GetKeyDown(Key::Down);
    }
};

TEST_F(PopupsManagerTest, ScreensBelowDoNotHearTheKeysTheLayersTake) {
    auto& screen = Root("Screen").AddComponent<KeyCounter>();
    int closed = 0;
    popups->ShowMessagePopup(
        "hello",
        [&] {
            ++closed;
            popups->HidePopup();
        },
        "OK");
    Seconds(0.3);
    ScriptedInputBackend::PressKey(engine, Key::Return);
    Seconds(0.3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(screen.enters, 0);
    ScriptedInputBackend::PressKey(engine, Key::Return);
    Frames(2);
    EXPECT_EQ(screen.enters, 1) << "no popup: the screen has its key again";

    ShowRulesPanel(*panels);
    Seconds(0.3);
    ScriptedInputBackend::PressKey(engine, Key::Down);
    ScriptedInputBackend::PressKey(engine, Key::Return);
    Frames(4);
    // Still the 1 from the press made with no popup up; the Enter sent to the panel added nothing,
    // while Down from the same moment got through.
    EXPECT_EQ(screen.enters, 1) << "a panel keeps Enter from the screen below";
    EXPECT_EQ(screen.downs, 1) << "scrolling keys stay";
    ScriptedInputBackend::PressKey(engine, Key::Escape);
    Seconds(0.4);
    EXPECT_EQ(panels->CurrentPanel(), nullptr);
    EXPECT_EQ(screen.escapes, 0);
}

TEST_F(PopupsManagerTest, GenericPopupLocksInputUntilTheQueueDrains) {
    popups->ShowMessagePopup("first", {}, "OK");
    popups->ShowPopup("MissingPopupClass");  // no such template: logged, input stays off behind "first"
    EXPECT_FALSE(eventSystem->IsOn());
    Seconds(0.3);
    popups->HidePopup();
    Seconds(0.3);
    // The failed request must not leave input off for good: it comes back once "first" is hidden
    // and nothing is queued.
    EXPECT_TRUE(eventSystem->IsOn());
}

TEST_F(PopupsManagerTest, LoaderShowsItsMessageAndHides) {
    popups->ShowLoader("Buying...");
    EXPECT_TRUE(layers.popups->Loader().ActiveInHierarchy());
    EXPECT_TRUE(layers.popups->LayerCanvas().Enabled()) << "seen with no popup up";
    EXPECT_EQ(layers.popups->LoaderMessage().GetText(), "Buying...");
    // A popup coming and going meanwhile leaves the loader on screen.
    popups->ShowMessagePopup("done", {}, "OK");
    Seconds(0.3);
    // Hiding the last popup normally turns the canvas off, but the loader is drawn on the same
    // canvas, so it has to stay on until HideLoader.
    popups->HidePopup();
    Seconds(0.3);
    EXPECT_TRUE(layers.popups->LayerCanvas().Enabled());
    popups->HideLoader();
    // Checked without stepping a frame: HideLoader works at once, has no closing animation to wait
    // for, and clears the message.
    EXPECT_FALSE(layers.popups->Loader().ActiveSelf());
    EXPECT_FALSE(layers.popups->LayerCanvas().Enabled());
    EXPECT_EQ(layers.popups->LoaderMessage().GetText(), "");
}

TEST_F(PopupsManagerTest, LevelUpShowsTheLevelAndSpinsTheStarsInOneByOne) {
    popups->ShowLevelUpPopup(12, 1500, {});
    auto* popup = dynamic_cast<LevelUpPopup*>(popups->CurrentPopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Stars().size(), 3u);
    EXPECT_EQ(popup->GetNode().Find("Badge/Level")->GetComponent<Text>()->GetText(), "12");
    // At 0.35 seconds the first star has begun to grow and the third is still at exactly 0, which
    // proves the staggered start.
    Seconds(0.2 + 0.15);  // shown; the first star is on its way, the last has not left
    EXPECT_GT(popup->Stars()[0]->Transform().LocalScale().x, 0.0f);
    EXPECT_EQ(popup->Stars()[2]->Transform().LocalScale().x, 0.0f);
    Seconds(2.0);
    for (const auto& star : popup->Stars()) {
        EXPECT_NEAR(star->Transform().LocalScale().x, 1.0f, 1e-3f);
        // The angle is kept as -360 and not wrapped to 0, so the full turn can be told from no
        // turn at all.
        EXPECT_NEAR(star->Transform().LocalRotation(), -360.0f, 1e-2f) << "a full turn";
    }
}

TEST_F(PopupsManagerTest, AutoplayGoesOnPlayingAndNeverRetries) {
    // The predicate picks out button labels that autoplay must leave alone, here "RETRY".
    layers.popups->GetNode().AddComponent<PopupAutoplay>(*popups, [](const std::string& l) { return l == "RETRY"; });
    std::vector<std::string> pressed;
    popups->ShowExitGamePopup(
        [&] {
            pressed.push_back("no");
            popups->HidePopup();
        },
        [&] { pressed.push_back("yes"); });
    popups->ShowClaimRewardPopup("Bonus", 10, [&] {
        pressed.push_back("claim");
        popups->HidePopup();
    });
    popups->ShowMessagePopup(
        "No answer", [&] { pressed.push_back("retry"); }, "RETRY");
    // Long enough for two popups to come in, be pressed and hide. The exit popup is answered "no",
    // its callback hides it and the claim follows; the message then stays up, its button
    // unpressed.
    Seconds(3);
    EXPECT_EQ(pressed, (std::vector<std::string>{"no", "claim"}));
    EXPECT_NE(popups->CurrentPopup(), nullptr);
}

}  // namespace
}  // namespace zob
