/*
 * Steps the waiting panel and the replay panel through their count-downs and counts the callbacks
 * they make. Each panel is made from its template, given its callbacks and numbers by Initialize,
 * and then shown; the first flag decides whether the waiting panel slides in before its count-down
 * starts. Hiding a panel has to end its count-down too, which both are tested for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizedText.h"
#include "panels/WaitingPlayersPanel.h"
#include "panels/WantToReplayPanel.h"
#include "support/SteppedEngine.h"
#include "table/CardViews.h"
#include "ui/SharedViews.h"

namespace zob {
namespace {

using namespace engine;

class TablePanelsTest : public testing::SteppedEngine {
protected:
    TablePanelsTest() {
        auto& t = Templates::Of(engine);
        RegisterCardViews(t);
        RegisterSharedViews(t);
        // Registered here only if the shared views have not brought it already.
        if (!t.IsRegistered("LocalizedText")) t.Register<LocalizedText>("LocalizedText");
        t.Register<WaitingPlayersPanel>("WaitingPlayersPanel");
        t.Register<WantToReplayPanel>("WantToReplayPanel");
    }
    template <class T>
    T& Make(const char* name) {
        return Templates::Of(engine).Instantiate<T>(name, Root("Panels", SceneLayer::Panels));
    }
    double Now() { return engine.Routines().Now(); }
};

TEST_F(TablePanelsTest, WaitingCountDownSendsTenCardsOffThenShowsCancel) {
    auto& panel = Make<WaitingPlayersPanel>("WaitingPlayersPanel");
    int ticks = 0, cancels = 0;
    panel.Initialize(
        false, [&] { ++cancels; }, 10, 500, 2, [&] { ++ticks; });
    ASSERT_EQ(panel.CardsLeft(), 10u);
    panel.Show({}, {});
    EXPECT_EQ(ticks, 1) << "the first card leaves at once without the slide-in";
    EXPECT_EQ(panel.CardsLeft(), 9u);
    // Ten cards leave at seconds 0 to 9, so the last has gone by 9.05. Cancel is still hidden then
    // and comes within the next second.
    Seconds(9.05);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(panel.CardsLeft(), 0u);
    EXPECT_FALSE(panel.CancelButton()->GetNode().ActiveSelf());
    Seconds(1);
    ASSERT_TRUE(panel.CancelButton()->GetNode().ActiveSelf());
    Tap(panel.CancelButton()->GetNode());
    EXPECT_EQ(cancels, 1);
}

TEST_F(TablePanelsTest, WaitingPanelSlidesInAndItsCountDownEndsWithTheHide) {
    auto& panel = Make<WaitingPlayersPanel>("WaitingPlayersPanel");
    int ticks = 0;
    panel.Initialize(true, {}, 10, 500, 4, [&] { ++ticks; });
    panel.Show({}, {});
    EXPECT_EQ(ticks, 0) << "the count-down starts once the panel is in place";
    // Time for the slide-in and the first card, but not for a second one.
    Seconds(0.9);
    EXPECT_EQ(ticks, 1);
    // A Ref turns false when its node is destroyed, so it can be asked after the hide, when the
    // panel itself must no longer be touched.
    Ref<Node> node = panel.GetNode();
    panel.Hide({}, {});
    Seconds(3);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(node) << "destroyed after its hide";
}

// The empty places of a waiting table show player icons falling through them (the icon prefab is
// authored hidden; each copy must show).
TEST_F(TablePanelsTest, WaitingPlacesShowFallingPlayerIcons) {
    auto& panel = Make<WaitingPlayersPanel>("WaitingPlayersPanel");
    panel.Initialize(false, {}, 10, 250, 4, {});
    panel.Show({}, {});
    Seconds(1);
    int places = 0;
    // The places are numbered from zero, one for each seat but the local player's.
    for (int i = 0; i < 3; ++i) {
        Node* loader = panel.GetNode().Find("Loader" + std::to_string(i));
        ASSERT_TRUE(loader);
        ASSERT_TRUE(loader->ActiveInHierarchy()) << "a four-seat table waits for three";
        ++places;
        int shown = 0;
        // The place's own picture, images without a sprite and hidden copies do not count, so a
        // place passes only with a visible icon below it.
        for (auto* image : loader->GetComponentsInChildren<Image>())
            if (&image->GetNode() != loader && image->GetSprite() && image->GetNode().ActiveInHierarchy()) ++shown;
        EXPECT_GT(shown, 0) << "no icon shows in place " << i;
    }
    EXPECT_EQ(places, 3);
}

TEST_F(TablePanelsTest, ReplayCountsDownFromFiveAndSendsOnlyOneReplay) {
    auto& panel = Make<WantToReplayPanel>("WantToReplayPanel");
    int done = 0, replays = 0;
    panel.Initialize(
        true, [&] { ++done; }, [&] { ++replays; }, 5);
    panel.Show({}, {});
    // Waits up to 120 steps for the count-down itself, so the five seconds are measured from its
    // start and not from Show.
    ASSERT_TRUE(StepUntil([&] { return panel.CountDownStarted(); }, 120));
    const double start = Now();
    auto* text = panel.GetNode().Find("CountDown/CountDownText")->GetComponent<Text>();
    // The text already reads 4 when the count-down starts, so it goes into the list first. Later
    // steps add a text only when it differs from the last, which gives five entries for five
    // seconds.
    std::vector<std::string> shown{text->GetText()};
    StepUntil(
        [&] {
            if (shown.back() != text->GetText()) shown.push_back(text->GetText());
            return done > 0;
        },
        10 * 60);
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_NEAR(Now() - start, 5, 2.0 / 60);
    // Two taps, one replay: the button must not send a second request.
    Tap(panel.ReplayButton()->GetNode());
    Tap(panel.ReplayButton()->GetNode());
    EXPECT_EQ(replays, 1);
}

TEST_F(TablePanelsTest, AGrantedReplayHidesThePanelBeforeTheLobbyCountDownEnds) {
    auto& panel = Make<WantToReplayPanel>("WantToReplayPanel");
    int done = 0;
    panel.Initialize(
        false, [&] { ++done; }, {}, 5);
    panel.Show({}, {});
    ASSERT_TRUE(StepUntil([&] { return panel.CountDownStarted(); }, 120));
    Seconds(2);
    panel.Hide({}, {});
    // Seven seconds after the start the five have long run out, so a count-down that survived the
    // hide would have called done.
    Seconds(5);
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace zob
