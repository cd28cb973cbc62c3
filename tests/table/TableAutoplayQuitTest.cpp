#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/WebSocketEventSlots.h"
#include "net/bodies/GameEventBodies.h"
#include "panels/ScenePanels.h"
#include "panels/WantToReplayPanel.h"
#include "table/TableAutoplay.h"
#include "ui/Autoplay.h"
#include "ui/popups/PopupsFixture.h"

namespace zob {
namespace {

using namespace engine;

// The table's automation after the last game asked for: it quits once the replay offer is up, and a
// result that never brings the offer (a stuck screen) ends the run as failed, with its reason.
class TableAutoplayQuitTest : public testing::PopupsFixture {
protected:
    TableAutoplayQuitTest() {
        autoplay = std::make_shared<Autoplay>(engine, true, "duel", 1);
        engine.SetService(autoplay);
        Templates::Of(engine).Register<WantToReplayPanel>("WantToReplayPanel");
        Root("Panels", SceneLayer::Panels)
            .AddChild("TableAutoplay")
            .AddComponent<TableAutoplay>(*panels, slots, 1, [this] { ++quits; });
        Frames(1);
    }
    void GameEnd() {
        GameEndBody end;
        end.data.push_back({});
        slots.Slot<WebSocketEvents::GameEndData>().WriteValue(end);
        Frames(1);
    }

    WebSocketEventSlots slots;
    std::shared_ptr<Autoplay> autoplay;
    int quits = 0;
};

TEST_F(TableAutoplayQuitTest, QuitsCleanlyOnceTheOfferIsUp) {
    GameEnd();
    Seconds(2);
    EXPECT_EQ(quits, 0) << "the result sequence still runs";
    ScenePanels(*panels).ShowWantToReplayPanel(
        true, [] {}, [] {}, 10);
    Seconds(2);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(autoplay->Failure(), "");
}

TEST_F(TableAutoplayQuitTest, AResultThatNeverOffersAReplayEndsTheRunAsFailed) {
    GameEnd();
    Seconds(TableAutoplay::QuitAtLatestSeconds - 1);
    EXPECT_EQ(quits, 0);
    Seconds(2);
    EXPECT_EQ(quits, 1);
    EXPECT_NE(autoplay->Failure().find("no replay offer"), std::string::npos) << autoplay->Failure();
    EXPECT_TRUE(engine.QuitRequestedFlag());
    Seconds(5);
    EXPECT_EQ(quits, 1) << "once";
}

}  // namespace
}  // namespace zob
