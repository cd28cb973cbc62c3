/*
 * Checks the countdown timer's ticks, completion, pause and lifetime by stepping a bare engine at
 * 1/60 s per frame. Make wires a timer to two callbacks that note the engine's routine time, and
 * the tests compare those notes with the time of Start. A timer of N whole intervals ticks N
 * times, the first inside Start with N - 1 left, and completes one interval after the tick that
 * shows zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "ui/CountDownTimer.h"

namespace zob {
namespace {

struct Host : engine::Component {};

class CountDownTimerTest : public ::testing::Test {
protected:
    CountDownTimerTest() : host(engine.GetScene().CreateRoot("host").AddComponent<Host>()) {}

    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame: 10.1 s gives 606.5, cut to 606 frames.
        const int frames = static_cast<int>(s * 60 + 0.5);
        for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
    }
    double Now() { return engine.Routines().Now(); }

    std::unique_ptr<CountDownTimer> Make(float duration, float interval = 1) {
        return std::make_unique<CountDownTimer>(
            duration, interval, host,
            [this](float t) {
                ticks.push_back({t, Now()});
            },
            [this] { completedAt.push_back(Now()); });
    }

    struct Tick {
        float remaining;
        double at;
    };
    // Must stay above host, which is a reference into this engine's scene and is set from it
    // during construction.
    engine::Engine engine;
    Host& host;
    std::vector<Tick> ticks;
    std::vector<double> completedAt;
};

TEST_F(CountDownTimerTest, TicksAtOnceThenOncePerIntervalAndCompletesOneIntervalAfterTheLast) {
    Seconds(0.5);  // a clock that does not start at zero
    auto timer = Make(10);
    const double start = Now();
    timer->Start();
    ASSERT_EQ(ticks.size(), 1u);  // the first tick is inside Start
    Seconds(10.1);
    ASSERT_EQ(ticks.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(ticks[i].remaining, 9.0f - i);
        // A tick can only fall on a frame, so times may be off by up to a frame and a half.
        EXPECT_NEAR(ticks[i].at - start, i, 1.5 / 60) << i;
    }
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0] - start, 10, 1.5 / 60);
    EXPECT_FALSE(timer->IsRunning());
}

TEST_F(CountDownTimerTest, ZeroDurationCompletesAtOnceWithoutATick) {
    auto timer = Make(0);
    timer->Start();
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(completedAt.size(), 1u);
}

TEST_F(CountDownTimerTest, StopEndsWithoutCompletion) {
    auto timer = Make(5);
    timer->Start();
    Seconds(2);
    timer->Stop();
    Seconds(5);
    // The ticks at 0, 1 and 2 s, with 4, 3 and 2 left; Stop keeps the rest from coming.
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_TRUE(completedAt.empty());
}

TEST_F(CountDownTimerTest, PauseAddsOneIntervalBeforeEachFurtherTick) {
    auto timer = Make(3);
    timer->Start();  // tick 2 at 0
    timer->Pause();
    Seconds(4.05);  // tick 1 at 2, tick 0 at 4
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[1].at - ticks[0].at, 2, 1.5 / 60);
    EXPECT_NEAR(ticks[2].at - ticks[1].at, 2, 1.5 / 60);
    timer->Resume();
    // Completion follows the last tick, so once resumed it needs no more than the usual single
    // interval.
    Seconds(1.05);
    EXPECT_EQ(completedAt.size(), 1u);
}

TEST_F(CountDownTimerTest, EndsWithItsViewAndSurvivesBeingDestroyedFromATick) {
    auto timer = Make(5);
    timer->Start();
    engine.Destroy(host.GetNode());
    Seconds(6);
    // The one tick is the one made inside Start, before the host was destroyed.
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_TRUE(completedAt.empty());

    // A fresh host whose tick callback drops the timer it belongs to.
    Host& other = engine.GetScene().CreateRoot("other").AddComponent<Host>();
    // Declared ahead of the timer because the tick callback captures it by reference.
    std::unique_ptr<CountDownTimer> self;
    int selfTicks = 0;
    self = std::make_unique<CountDownTimer>(
        5, 1, other,
        [&](float) {
            // Counted before the reset, since the reset destroys the timer that owns this
            // callback. As the first tick comes inside Start, the timer goes away while its own
            // Start is still running.
            ++selfTicks;
            self.reset();
        },
        [] {});
    self->Start();
    Seconds(3);
    EXPECT_EQ(selfTicks, 1);
}

}  // namespace
}  // namespace zob
