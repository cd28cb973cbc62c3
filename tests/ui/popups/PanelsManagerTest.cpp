/*
 * Exercises the panels manager through the popup fixture: one slot for the current panel, kept
 * panels held by the caller beside it, and coins flying through the same container. Tests open
 * panels, step time past or into their slides, and then read the slot, the container, the dimmer
 * and the background close button. Hiding takes time, so a panel leaves the slot and is destroyed
 * after the call that hides it has returned.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "settings/RulesPanel.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsPanels.h"
#include "ui/popups/PopupsFixture.h"

namespace zob {
namespace {

using namespace engine;

class PanelsManagerTest : public testing::PopupsFixture {
protected:
    // Null both when the slot is empty and when it holds another kind of panel, so a non-null
    // result proves the type as well.
    template <class T>
    T* Current() {
        return dynamic_cast<T*>(panels->CurrentPanel());
    }
    int PanelsInContainer() { return static_cast<int>(layers.panels->Container().ChildCount()); }
    bool BgCloseOn() { return layers.panels->BgCloseButton().GetNode().ActiveSelf(); }
    bool DimmerOn() { return layers.panels->Dimmer().Enabled(); }
};

TEST_F(PanelsManagerTest, RefusedSlotPanelIsDestroyedAndLeavesTheCurrentOneAlone) {
    ShowRulesPanel(*panels);
    Seconds(0.3);
    Effects();
    ASSERT_NE(Current<RulesPanel>(), nullptr);
    ASSERT_EQ(PanelsInContainer(), 1);
    // A panel without background close asked for meanwhile.
    EXPECT_EQ(panels->ShowTemplatePanel("SettingsPanel", {}, false), nullptr);
    Frames(1);
    EXPECT_EQ(Effects(), std::vector<std::string>{"swipe"});
    EXPECT_NE(Current<RulesPanel>(), nullptr);
    EXPECT_TRUE(BgCloseOn()) << "the rules panel keeps its background close";
    EXPECT_EQ(PanelsInContainer(), 1);
    // The argument includes inactive nodes, so a refused panel left behind but switched off would
    // be found too.
    EXPECT_EQ(engine.GetScene().Layer(SceneLayer::Panels).GetComponentsInChildren<SettingsPanel>(true).size(), 0u);
}

TEST_F(PanelsManagerTest, BackgroundTapAndEscapeCloseThePanelOnceAndTheLayerGoesQuiet) {
    ShowSettingsPanel(*panels);
    Seconds(0.3);
    ASSERT_TRUE(BgCloseOn());
    ASSERT_TRUE(DimmerOn());
    int hidden = 0;
    // Adds 1 for a report that no panel is left and 100 otherwise, so a total of exactly 1 proves
    // a single report with the right flag.
    auto sub = panels->AfterPanelHide.Add([&](bool none) { hidden += none ? 1 : 100; });
    TapAt({540, 1800 - 1100});  // above the sheet
    panels->HidePanel();  // a second close while the first hides
    Seconds(0.4);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(panels->CurrentPanel(), nullptr);
    EXPECT_FALSE(DimmerOn());
    EXPECT_FALSE(BgCloseOn());
    EXPECT_EQ(PanelsInContainer(), 0);

    ShowRulesPanel(*panels);
    Seconds(0.3);
    ScriptedInputBackend::PressKey(engine, Key::Escape);
    Seconds(0.4);
    EXPECT_EQ(panels->CurrentPanel(), nullptr);
}

TEST_F(PanelsManagerTest, SlidesUpInAFifthOfASecondAndBackDownByItsHeight) {
    ShowRulesPanel(*panels);
    Node& sheet = *Current<RulesPanel>()->GetNode().Find("Sheet");
    const float height = sheet.Transform().Size().y;
    // No frame has run yet: the sheet is placed a full height below its resting position by the
    // call itself.
    EXPECT_FLOAT_EQ(sheet.Transform().AnchoredPosition().y, -height);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(sheet.Transform().AnchoredPosition().y, 0);
    EXPECT_FALSE(Current<RulesPanel>()->IsAnimating());
    // The sheet reference dies with the panel, so the last check goes through this Ref instead.
    Ref<Node> alive(sheet);
    panels->HidePanel();
    Seconds(0.1);
    const float halfway = sheet.Transform().AnchoredPosition().y;
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -height);
    Seconds(0.15);
    EXPECT_FALSE(alive) << "the panel is gone once it has slid down";
}

TEST_F(PanelsManagerTest, KeptPanelBesideTheSlotReportsWhetherTheSlotIsEmpty) {
    ShowRulesPanel(*panels);
    Seconds(0.3);
    // The waiting panel stand-in: any panel template, kept outside the slot.
    Ref<BasePanel> kept;
    ASSERT_NE(panels->ShowKeptPanel("SettingsPanel", kept, {}, false), nullptr);
    EXPECT_FALSE(BgCloseOn());
    Seconds(0.4);
    EXPECT_EQ(panels->CurrentPanel(), nullptr) << "the slot panel hid and destroyed itself";
    // Subscribed after the slot panel has gone, so its hide is not counted and the reports come
    // from the kept panel. Two hide calls must yield one report, and it is true because the slot
    // is empty.
    std::vector<bool> reports;
    auto sub = panels->AfterPanelHide.Add([&](bool none) { reports.push_back(none); });
    panels->HideKeptPanel(kept);
    panels->HideKeptPanel(kept);
    Seconds(0.4);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_FALSE(kept);
    panels->HideKeptPanel(kept);  // gone: nothing happens
}

// The dimmer is shared and hiding the slot panel switches it off without looking at kept panels,
// even one that was shown first and is still up.
TEST_F(PanelsManagerTest, HidingTheSlotPanelTurnsTheDimmerOffEvenWithAKeptPanelUp) {
    Ref<BasePanel> kept;
    panels->ShowKeptPanel("RulesPanel", kept, {}, true);
    Seconds(0.3);
    ShowSettingsPanel(*panels);
    Seconds(0.3);
    panels->HidePanel();
    Seconds(0.3);
    EXPECT_FALSE(DimmerOn());
    EXPECT_TRUE(kept);
}

TEST_F(PanelsManagerTest, CoinsLeaveApartAndTheFlightEndsAfterTheDuration) {
    struct Case {
        int count;
        float duration;
        int finishFrame;  // frames at 60 per second, one frame of slack
    };
    for (const Case& c : {Case{10, 1.0f, 60}, Case{1, 2.0f, 120}}) {
        SCOPED_TRACE(c.count);
        bool done = false;
        panels->ShowCoinsAnimation({100, 200}, {900, 1700}, c.count, c.duration, [&] { done = true; });
        Node& container = layers.panels->Container();
        EXPECT_EQ(container.ChildCount(), 1u) << "the first coin leaves at once";
        Vec3 start = container.Child(0).Transform().Position();
        EXPECT_NEAR(start.x, 100, 1);
        // This is 13 frames, which the finish check below adds back to count from the start of the
        // flight.
        Seconds(0.2 + 1.0 / 60);
        if (c.count == 1) {
            EXPECT_EQ(container.ChildCount(), 0u) << "it arrived after 0.2 s";
        }
        const int frames = FramesUntil([&] { return done; }, 400);
        EXPECT_NEAR(13 + frames, c.finishFrame, 2);
        // With ten coins in 1 s the last leaves at 0.9 s and lands at 1.1 s, after the callback at
        // 1.0 s, so the container still needs time to empty.
        Seconds(0.25);  // the last coin lands 0.2 s after it left
        EXPECT_EQ(container.ChildCount(), 0u);
    }
    bool now = false;
    panels->ShowCoinsAnimation({0, 0}, {1, 1}, 0, 1.0f, [&] { now = true; });
    EXPECT_TRUE(now) << "no coins: done at once";
}

}  // namespace
}  // namespace zob
