/*
 * Checks that a lost connection shows a notice and reloads the main scene after a growing delay,
 * until Connected clears the notice and resets the delay. The fixture counts scene loads and
 * supplies the random number, so the delays are exact.
 */
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "session/ConnectionKeeper.h"
#include "support/SteppedEngine.h"

using namespace zob;

namespace {

struct Keeper : zob::testing::SteppedEngine {
    engine::Application app{engine, std::make_unique<engine::RecordingUrlLauncher>()};
    int loads = 0;
    double random = 0.5;  // no jitter
    std::unique_ptr<ConnectionKeeper> keeper;
    Keeper() {
        app.RegisterScene("Main", [this](engine::Engine&) {
            ++loads;
            return std::shared_ptr<void>();
        });
        // The lambda reads the random member on each call, so a test can change it between losses.
        // The keeper is declared last and therefore destroyed before the app it refers to.
        keeper = std::make_unique<ConnectionKeeper>(engine, app, "Main", nullptr, "", [this] { return random; });
    }
    bool NoticeShown() { return engine.GetScene().Layer(engine::SceneLayer::Popups).FindChild(ConnectionKeeper::NoticeName); }
};

TEST_F(Keeper, BacksOffOneTwoFourEightSixteenThenThirty) {
    const double expected[] = {1, 2, 4, 8, 16, 30, 30, 30};
    // Attempts count from 1: the fifth gives 16, and the sixth would double to 32 but is capped at
    // 30.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ConnectionKeeper::BackOff(i + 1), expected[i]) << i + 1;
}

TEST_F(Keeper, ReloadsAfterTheBackOffUntilTheServerAnswers) {
    keeper->ConnectionLost("closed");
    keeper->ConnectionLost("closed again");  // the same loss: one reload
    EXPECT_TRUE(NoticeShown());
    Seconds(0.95);
    EXPECT_EQ(loads, 0);
    // 0.95 + 0.1 = 1.05 s passes the one-second delay; the two extra frames leave room for the
    // scene change.
    Seconds(0.1);
    Frames(2);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(NoticeShown()) << "the new scene keeps saying so";
    keeper->ConnectionLost("still down");
    EXPECT_DOUBLE_EQ(keeper->LastDelay(), 2);
    Seconds(2.1);
    EXPECT_EQ(loads, 2);
    keeper->Connected();
    Frames(1);
    EXPECT_FALSE(NoticeShown());
    EXPECT_FALSE(keeper->IsReconnecting());
    keeper->ConnectionLost("again");
    EXPECT_DOUBLE_EQ(keeper->LastDelay(), 1) << "a working connection starts the back-off again";
}

TEST_F(Keeper, JitterStaysWithinAFifth) {
    random = 0;
    keeper->ConnectionLost("a");
    EXPECT_DOUBLE_EQ(keeper->LastDelay(), 0.8);
    // Resets the back-off to one second, so the 1.2 below comes from jitter alone.
    keeper->Connected();
    random = 0.999999;
    keeper->ConnectionLost("b");
    EXPECT_NEAR(keeper->LastDelay(), 1.2, 1e-5);
}

}  // namespace
