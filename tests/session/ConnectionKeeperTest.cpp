#include <gtest/gtest.h>

#include <vector>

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
    // The probe's answers wait here until the test gives them.
    std::vector<std::function<void(bool)>> probes;
    std::vector<double> probedAt;  // real time of each probe
    engine::Subscription probe;

    Keeper() {
        app.RegisterScene("Main", [this](engine::Engine&) {
            ++loads;
            return std::shared_ptr<void>();
        });
        keeper = std::make_unique<ConnectionKeeper>(engine, app, "Main", [this] { return random; });
    }
    void UseProbe() {
        probe = keeper->UseProbe([this](std::function<void(bool)> done) {
            probes.push_back(std::move(done));
            probedAt.push_back(engine.RealTime());
        });
    }
    void Answer(bool answered) {
        ASSERT_FALSE(probes.empty());
        auto done = std::move(probes.back());
        probes.pop_back();
        done(answered);
    }
    bool refuse = false;  // each probe finds nobody, a frame later
    // As under --fixed-step: every frame moves the game clock 1/60 s and the real clock `real` s.
    void RealSeconds(double seconds, double real = 1.0 / 600) {
        for (double t = 0; t < seconds; t += real) {
            realNow += real;
            Frames(1);
            while (refuse && !probes.empty()) Answer(false);
        }
    }
    bool NoticeShown() {
        return engine.GetScene().Layer(engine::SceneLayer::Popups).FindChild(ConnectionKeeper::NoticeName);
    }
};

TEST_F(Keeper, BacksOffOneTwoFourEightSixteenThenThirty) {
    const double expected[] = {1, 2, 4, 8, 16, 30, 30, 30};
    // Attempts count from 1: the fifth gives 16, and the sixth would double to 32 but is capped at
    // 30.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ConnectionKeeper::BackOff(i + 1), expected[i]) << i + 1;
}

// A server that refuses everything, a game clock ten times faster than the wall: the probes follow
// the back-off in real time, five in the first minute.
TEST_F(Keeper, ARefusingServerIsProbedOnTheBackOffScheduleInRealTime) {
    ManualRealClock();
    UseProbe();
    refuse = true;
    keeper->ConnectionLost("refused");
    RealSeconds(60);
    const double expected[] = {1, 3, 7, 15, 31};
    ASSERT_EQ(probedAt.size(), std::size(expected));
    for (std::size_t i = 0; i < probedAt.size(); ++i) EXPECT_NEAR(probedAt[i], expected[i], 0.01) << i;
    EXPECT_EQ(loads, 0) << "nothing answered: the scene is left alone";
    EXPECT_TRUE(NoticeShown());
    EXPECT_GT(engine.Time(), 500) << "the game clock ran far ahead of the waits";
}

TEST_F(Keeper, ReloadsOnlyOnceTheProbeIsAnswered) {
    UseProbe();
    keeper->ConnectionLost("closed");
    keeper->ConnectionLost("closed again");  // the same loss: one attempt
    EXPECT_TRUE(NoticeShown());
    Seconds(0.95);
    EXPECT_TRUE(probes.empty());
    Seconds(0.1);
    ASSERT_EQ(probes.size(), 1u);
    Answer(true);
    Frames(2);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(NoticeShown()) << "the new scene keeps saying so";

    probe.Dispose();  // that scene is gone: the next attempt reloads without asking
    keeper->ConnectionLost("still down");
    EXPECT_DOUBLE_EQ(keeper->LastDelay(), 2);
    Seconds(2.1);
    EXPECT_TRUE(probes.empty());
    EXPECT_EQ(loads, 2);
    keeper->Connected();
    Frames(1);
    EXPECT_FALSE(NoticeShown());
    EXPECT_FALSE(keeper->IsReconnecting());
}

// A server that welcomes and then drops each connection (a stray frame, a crash loop) is met ever
// more slowly; only a minute without a drop starts the back-off again.
TEST_F(Keeper, OnlyAConnectionThatStayedUpAMinuteStartsTheBackOffAgain) {
    ManualRealClock();
    std::vector<double> delays;
    for (int i = 0; i < 7; ++i) {
        keeper->ConnectionLost("dropped");
        delays.push_back(keeper->LastDelay());
        RealSeconds(keeper->LastDelay() + 0.1, 0.05);
        ASSERT_EQ(loads, i + 1);
        keeper->Connected();  // welcomed again...
        RealSeconds(5, 0.05);  // ...and dropped five seconds later
    }
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 30, 30}));

    keeper->Connected();
    RealSeconds(ConnectionKeeper::HealthySeconds - 1, 0.05);
    keeper->ConnectionLost("dropped after 59 s");
    EXPECT_DOUBLE_EQ(keeper->LastDelay(), 30) << "not yet a healthy connection";
    RealSeconds(30.1, 0.05);
    keeper->Connected();
    RealSeconds(ConnectionKeeper::HealthySeconds + 0.1, 0.05);
    keeper->ConnectionLost("dropped after a minute");
    EXPECT_DOUBLE_EQ(keeper->LastDelay(), 1);
}

TEST_F(Keeper, JitterStaysWithinAFifth) {
    random = 0;
    keeper->ConnectionLost("a");
    EXPECT_DOUBLE_EQ(keeper->LastDelay(), 0.8);
    Seconds(1);
    keeper->Connected();
    Seconds(ConnectionKeeper::HealthySeconds + 1);
    random = 0.999999;
    keeper->ConnectionLost("b");
    EXPECT_NEAR(keeper->LastDelay(), 1.2, 1e-5);
}

}  // namespace
