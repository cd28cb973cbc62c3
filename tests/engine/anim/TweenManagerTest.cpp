/*
 * Drives a TweenManager by hand in fixed time steps and checks values, callbacks and handles after
 * chosen frames. A test adds tweens that write into a Target or through a setter, steps the
 * manager, and compares the result with the frame on which time should have run out. Nothing moves
 * between calls to Update, so a test may change values, pause, kill or mark a target dead at an
 * exact point. Callbacks capture locals by reference, which therefore have to outlive the steps
 * that run them. Later tests fill TweenSettings directly to reach angle, punch and shake options.
 */
#include "engine/anim/TweenManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"

using namespace zob::engine;

namespace {

// 1/60 has no exact binary form, so summed steps can land a hair beside a duration. The tests
// still expect the exact frame, such as 18 for 0.3 s, so the manager has to absorb that rounding.
constexpr double kFrame = 1.0 / 60.0;

// Die only marks the object dead and leaves its memory in place, so a test can still read value
// afterwards and see that nothing wrote to it.
struct Target : Object {
    float value = 0;
    Vec3 position;
    void Die() { MarkDead(); }
};

class TweenManagerTest : public ::testing::Test {
protected:
    // Steps frames until `done` holds; returns the 1-based frame it held on, or -1.
    template <class F>
    int FramesUntil(F done, int limit = 10000) {
        for (int frame = 1; frame <= limit; ++frame) {
            tweens.Update(kFrame);
            if (done()) return frame;
        }
        return -1;
    }
    // Advances by frames * dt seconds in separate updates; Step(30) is half a second at the
    // default step. Calling Update once with the total is a different case, with one OnUpdate
    // chance instead of many.
    void Step(int frames, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt);
    }

    // Members are destroyed in reverse order, so target goes before the manager. Tweens left
    // running by a test then outlive their target, but no further Update reaches them.
    TweenManager tweens;
    Target target;
};

// The expected frame is (duration + delay) * 60, so 0.3 s after a delay of 0.1 s ends on frame 24.
// A tween of no length still needs one update and ends on frame 1.
TEST_F(TweenManagerTest, FinishesOnTheFrameItsDurationEndsAndCompletesThere) {
    struct Case {
        double duration, delay;
        int frame;
    };
    for (Case c : {Case{0.3, 0, 18}, Case{0.3, 0.1, 24}, Case{1.0, 0, 60}, Case{0.2, 0.5, 42}, Case{0, 0, 1},
                   Case{2.0 / 60, 0, 2}, Case{0.05, 0, 3}, Case{20.0, 0, 1200}}) {
        target.value = 0;
        int completedOn = -1;
        int frame = 0;
        tweens.To(target, &target.value, 10.0f, c.duration).SetDelay(c.delay).OnComplete([&] { completedOn = frame; });
        // The limit of 2000 lies above the longest case, 1200 frames, and keeps a tween that never
        // completes from hanging the test. The callback stores frame itself, because the loop
        // raises it once more before it stops.
        for (frame = 1; frame <= 2000 && completedOn < 0; ++frame) {
            tweens.Update(kFrame);
            // Guards against finishing early. For the zero-length case this would be frame 0,
            // which the loop never visits.
            if (frame == c.frame - 1) {
                EXPECT_LT(target.value, 10.0f) << c.duration << "/" << c.delay;
            }
        }
        EXPECT_EQ(completedOn, c.frame) << c.duration << "/" << c.delay;
        EXPECT_EQ(target.value, 10.0f);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

// The delay of 0.1 s ends on frame 6 with no time left over, yet start and a first update already
// run there. The 0.05 s of tween take three more frames, and on the last one update comes before
// complete.
TEST_F(TweenManagerTest, CallbacksRunInOrderOnTheirFrames) {
    std::vector<std::string> log;
    int frame = 0;
    auto note = [&](const char* what) { log.push_back(std::string(what) + std::to_string(frame)); };
    tweens.To(target, &target.value, 1.0f, 0.05)
        .SetDelay(0.1)
        .OnStart([&] { note("start"); })
        .OnUpdate([&] { note("update"); })
        .OnComplete([&] { note("complete"); });
    for (frame = 1; frame <= 12; ++frame) tweens.Update(kFrame);
    const std::vector<std::string> expected{"start6", "update6", "update7", "update8", "update9", "complete9"};
    EXPECT_EQ(log, expected);
}

// The start value has to be 2, read on frame 30, which puts the half-way point at 2.5. Had it been
// read when the tween was made, half way would be 2.0.
TEST_F(TweenManagerTest, StartValueIsReadWhenTheDelayIsOver) {
    target.value = 1;
    tweens.To(target, &target.value, 3.0f, 1.0).SetDelay(0.5).SetEase(Ease::Linear);
    Step(15);
    EXPECT_EQ(target.value, 1.0f);  // untouched during the delay
    target.value = 2;  // moved by someone else meanwhile
    Step(15);  // 0.5 s: the delay ends exactly here
    Step(30);  // half way
    EXPECT_NEAR(target.value, 2.5f, 1e-4f);
}

TEST_F(TweenManagerTest, LeftoverTimeOfAStepCarriesIntoTheTween) {
    target.value = 0;
    tweens.To(target, &target.value, 1.0f, 1.0).SetDelay(0.25).SetEase(Ease::Linear);
    tweens.Update(0.5);  // 0.25 of delay, 0.25 of tween
    EXPECT_NEAR(target.value, 0.25f, 1e-6f);
    tweens.Update(0.5);
    EXPECT_NEAR(target.value, 0.75f, 1e-6f);
}

// An even number of yoyo loops ends back at the start value, 1, and an odd number ends at the
// target, 5. Completion comes once, after the last loop and not after each.
TEST_F(TweenManagerTest, LoopsEndAtTheRightValue) {
    struct Case {
        int loops;
        LoopType type;
        float end;
        double seconds;
    };
    for (Case c : {Case{3, LoopType::Restart, 5.0f, 3.0}, Case{2, LoopType::Yoyo, 1.0f, 2.0},
                   Case{3, LoopType::Yoyo, 5.0f, 3.0}}) {
        target.value = 1;
        int completions = 0;
        tweens.To(target, &target.value, 5.0f, 1.0).SetLoops(c.loops, c.type).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
        });
        Step(static_cast<int>(c.seconds * 60) - 1);
        EXPECT_EQ(completions, 0);
        Step(1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(target.value, c.end) << c.loops;
    }
}

TEST_F(TweenManagerTest, YoyoRunsBackwardsAndRestartJumpsBack) {
    target.value = 0;
    auto yoyo =
        tweens.To(target, &target.value, 4.0f, 1.0).SetLoops(kInfiniteLoops, LoopType::Yoyo).SetEase(Ease::Linear);
    tweens.Update(1.25);  // a quarter into the backward loop
    EXPECT_NEAR(target.value, 3.0f, 1e-5f);
    // Without this the endless yoyo would go on writing the same value as the next tween, and the
    // ActiveCount check below would see two.
    yoyo.Kill();

    target.value = 0;
    tweens.To(target, &target.value, 4.0f, 1.0).SetLoops(kInfiniteLoops).SetEase(Ease::Linear);
    tweens.Update(1.25);
    EXPECT_NEAR(target.value, 1.0f, 1e-5f);
    // 101.25 s in total is again a quarter into a loop, so the value is 1 as before. The looser
    // tolerance leaves room for rounding over the long time.
    tweens.Update(100.0);  // endless: still running, back at a quarter
    EXPECT_NEAR(target.value, 1.0f, 1e-3f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

// A plain kill freezes the value where it is and skips OnComplete. A completing kill jumps to the
// end value and runs OnComplete once, inside the call and without waiting for a frame.
TEST_F(TweenManagerTest, KillWithAndWithoutCompletion) {
    for (bool complete : {false, true}) {
        target.value = 0;
        int completed = 0;
        auto t = tweens.To(target, &target.value, 8.0f, 1.0).OnComplete([&] { ++completed; });
        Step(6);
        const float midway = target.value;
        EXPECT_GT(midway, 0.0f);
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        Step(60);
        EXPECT_EQ(target.value, complete ? 8.0f : midway);
        EXPECT_EQ(completed, complete ? 1 : 0);
        t.Kill(true);  // a dead handle does nothing
        EXPECT_EQ(completed, complete ? 1 : 0);
    }
}

// The delay is not over, so no start value has been read yet. Complete has to read it first, as
// the relative end is 2 + 3 = 5.
TEST_F(TweenManagerTest, CompleteBeforeTheStartUsesTheCurrentValueAsStart) {
    target.value = 2;
    auto t = tweens.To(target, &target.value, 3.0f, 1.0).SetRelative().SetDelay(1.0);
    t.Complete();
    EXPECT_EQ(target.value, 5.0f);
}

TEST_F(TweenManagerTest, TweensOfADeadTargetStopWithoutCallbacks) {
    auto other = std::make_unique<Target>();
    int calls = 0;
    tweens.To(*other, &other->value, 1.0f, 1.0).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Step(3);
    EXPECT_EQ(calls, 3);
    other->Die();  // liveness is checked every step, even without KillTarget
    const float frozen = other->value;
    Step(120);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(other->value, frozen);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// KillTarget runs no OnComplete, so completed counts only the tween of second. The killed tweens
// were never stepped, which is why value is still exactly 0.
TEST_F(TweenManagerTest, KillTargetDropsOnlyThatTargetsTweensQuietly) {
    Target second;
    int completed = 0;
    tweens.To(target, &target.value, 1.0f, 0.5).OnComplete([&] { ++completed; });
    tweens.To(target, &target.position, Vec3(1, 2, 3), 0.5).OnComplete([&] { ++completed; });
    tweens.To(second, &second.value, 1.0f, 0.5).OnComplete([&] { ++completed; });
    EXPECT_TRUE(tweens.IsTweening(target.Id()));
    tweens.KillTarget(target.Id());
    EXPECT_FALSE(tweens.IsTweening(target.Id()));
    Step(60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(second.value, 1.0f);
    EXPECT_EQ(target.value, 0.0f);
}

// The id is a bare number that the test ties to no object. The tween must run all the same, and
// the id then serves only as the key to end it.
TEST_F(TweenManagerTest, TweenKeyedByIdEndsWithKillTarget) {
    float counter = 0;
    int completed = 0;
    tweens
        .To<float>(
            ObjectId{424242}, [&] { return counter; }, [&](float v) { counter = v; }, 100.0f, 1.0)
        .OnComplete([&] { ++completed; });
    Step(3);
    const float reached = counter;
    EXPECT_GT(reached, 0.0f);
    tweens.KillTarget(424242);
    Step(60);
    EXPECT_EQ(counter, reached);
    EXPECT_EQ(completed, 0);
}

// No Update comes before this, so completion has to work for tweens that have not started. The
// return value is the number of tweens ended.
TEST_F(TweenManagerTest, KillByTargetWithCompletionRunsEachOnComplete) {
    int completed = 0;
    tweens.To(target, &target.value, 1.0f, 0.5).OnComplete([&] { ++completed; });
    tweens.To(target, &target.position, Vec3(1, 2, 3), 0.5).OnComplete([&] { ++completed; });
    EXPECT_EQ(tweens.Kill(target.Id(), true), 2);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(target.position, Vec3(1, 2, 3));
}

TEST_F(TweenManagerTest, CallbacksMayKillAddAndReplaceDuringAFrame) {
    Target second;
    Tween victim = tweens.To(second, &second.value, 1.0f, 1.0);
    int victimDone = 0;
    victim.OnComplete([&] { ++victimDone; });
    int chained = -1;
    int frame = 0;
    // Declared before it is assigned so that the callback can capture it by reference; by the time
    // the callback runs it holds the handle.
    Tween self;
    self = tweens.To(target, &target.value, 1.0f, 0.1).OnComplete([&] {
        victim.Kill();
        self.Kill(true);  // already finishing: no second completion
        // A chained tween made in a callback starts with the next frame.
        tweens.To(target, &target.position, Vec3(10, 0, 0), 0.1).SetEase(Ease::Linear).OnComplete([&] {
            chained = frame;
        });
    });
    int updates = 0;
    Tween replacing = tweens.To(target, &target.position.z, 5.0f, 1.0);
    replacing.OnUpdate([&] {
        ++updates;
        // The new callback is set while the old one is still running, and takes over from the next
        // frame: frame 1 adds 1, frames 2 to 20 add 100 each.
        replacing.OnUpdate([&] { updates += 100; });  // replaces itself while running
    });
    for (frame = 1; frame <= 20; ++frame) tweens.Update(kFrame);
    EXPECT_EQ(victimDone, 0);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(chained, 12);  // made on frame 6, 6 frames long
    EXPECT_EQ(updates, 1 + 19 * 100);
}

// Both tweens end on frame 6 and no frame follows, so second has to get its end value in the very
// step in which the other's callback throws. The exception must not leave Update, and its text
// goes into a single error entry.
TEST_F(TweenManagerTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    zob::testing::LogCapture errorLog(LogLevel::Error);
    Target second;
    tweens.To(target, &target.value, 1.0f, 0.1).OnComplete([] { throw std::runtime_error("boom"); });
    tweens.To(second, &second.value, 1.0f, 0.1);
    Step(6);
    errorLog.Stop();
    const auto errors = errorLog.Texts();
    EXPECT_EQ(second.value, 1.0f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

// The 100 paused frames count for nothing: 30 frames before and 30 after make up the whole second.
// A paused tween is still active, so IsActive and IsPlaying differ here.
TEST_F(TweenManagerTest, PauseHoldsTheTweenWhereItIs) {
    auto t = tweens.To(target, &target.value, 1.0f, 1.0).SetEase(Ease::Linear);
    Step(30);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    Step(100);
    EXPECT_NEAR(target.value, 0.5f, 1e-4f);
    t.Play();
    Step(30);
    EXPECT_EQ(target.value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

// A null target ties the tween to no object, and the setter is called once per frame. From(0)
// replaces the value the getter would give: the first write is 1/30, while a start at 0.7 would
// give 0.71.
TEST_F(TweenManagerTest, GetterSetterTweenAndFromValue) {
    float volume = 0.7f;
    std::vector<float> seen;
    tweens
        .To<float>(
            nullptr, [&] { return volume; },
            [&](float v) {
                volume = v;
                seen.push_back(v);
            },
            1.0f, 0.5)
        .From(0.0f)
        .SetEase(Ease::Linear);
    Step(30);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_NEAR(seen.front(), 1.0f / 30.0f, 1e-5f);
    EXPECT_EQ(volume, 1.0f);
}

// The shortest way adds a signed difference of at most half a turn and does not wrap the result:
// 350 to 10 is +20 and ends at 370, 0 to 270 is -90 and ends at -90. A full turn shrinks to no
// movement. The literal mode goes straight to the number given.
TEST_F(TweenManagerTest, ShortestAngleAndLiteralRotation) {
    struct Case {
        float from, to;
        bool shortest;
        float halfway, end;
    };
    for (Case c : {Case{0, -360, false, -180, -360}, Case{0, -360, true, 0, 0}, Case{350, 10, true, 360, 370},
                   Case{350, 10, false, 180, 10}, Case{0, 270, true, -45, -90}}) {
        target.value = c.from;
        TweenSettings settings = TweenManager::SettingsFor(&target);
        settings.property.target = &target.value;
        settings.end[0] = c.to;
        settings.duration = 1.0;
        settings.shortestAngle = c.shortest;
        tweens.Add(settings).SetEase(Ease::Linear);
        Step(30);
        EXPECT_NEAR(target.value, c.halfway, 1e-3f) << c.from << "->" << c.to << " " << c.shortest;
        Step(30);
        EXPECT_NEAR(target.value, c.end, 1e-3f) << c.from << "->" << c.to << " " << c.shortest;
    }
}

// Builds settings for a punch or shake of the position. The amount goes into end, where a plain
// tween keeps its target value, but here it is the strength of the swing. The width of 3 matches
// the three floats that Write puts there.
TweenSettings Shaped(Target& t, TweenShape shape, Vec3 amount, double duration, float vibrato) {
    TweenSettings settings = TweenManager::SettingsFor(&t);
    settings.property.target = &t.position;
    settings.property.width = 3;
    TweenValue<Vec3>::Write(amount, settings.end);
    settings.duration = duration;
    settings.shape = shape;
    settings.vibrato = vibrato;
    return settings;
}

// 0.5 s is 30 frames, so 29 are sampled and the last must restore the start exactly. The peak may
// not pass 1 + 1.3 = 2.3. With elasticity 1 the swing also goes below the start; with 0 it stays
// on one side.
TEST_F(TweenManagerTest, PunchSwingsBothWaysAndReturnsToTheStart) {
    for (float elasticity : {1.0f, 0.0f}) {
        const Vec3 start(1, 1, 1);
        target.position = start;
        TweenSettings settings = Shaped(target, TweenShape::Punch, Vec3(1.3f, 1.3f, 1.3f), 0.5, 2);
        settings.elasticity = elasticity;
        tweens.Add(settings);
        float highest = -1e9f, lowest = 1e9f;
        for (int i = 0; i < 29; ++i) {
            tweens.Update(kFrame);
            highest = std::max(highest, target.position.x);
            lowest = std::min(lowest, target.position.x);
        }
        EXPECT_GT(highest, 1.9f);
        EXPECT_LE(highest, 2.3f);
        if (elasticity > 0) {
            EXPECT_LT(lowest, 0.8f);
        } else {
            EXPECT_GE(lowest, 1.0f);
        }
        tweens.Update(kFrame);
        EXPECT_EQ(target.position, start);
    }
}

// The seed is set anew before each run, so the two runs with 7 must match value for value and the
// one with 8 must differ. The z strength is 0, so z may not move at all.
TEST_F(TweenManagerTest, ShakeStaysWithinItsStrengthEndsAtTheStartAndRepeatsWithASeed) {
    std::vector<std::vector<float>> runs;
    for (int run = 0; run < 3; ++run) {
        tweens.SetRandomSeed(run < 2 ? 7 : 8);
        const Vec3 start(100, 50, 0);
        target.position = start;
        TweenSettings settings = Shaped(target, TweenShape::Shake, Vec3(20, 20, 0), 0.4, 20);
        settings.randomness = 90;
        tweens.Add(settings);
        std::vector<float> xs;
        float furthest = 0;
        for (int i = 0; i < 23; ++i) {
            tweens.Update(kFrame);
            xs.push_back(target.position.x);
            const Vec3 d = target.position - start;
            // The limit applies to the length of the offset in x and y together, not to each axis.
            // The lower bound of 5 below makes sure the shake moves at all.
            furthest = std::max(furthest, std::sqrt(d.x * d.x + d.y * d.y));
            EXPECT_EQ(target.position.z, 0.0f);
        }
        EXPECT_LE(furthest, 20.0f + 1e-3f);
        EXPECT_GT(furthest, 5.0f);
        tweens.Update(kFrame);
        EXPECT_EQ(target.position, start);
        runs.push_back(xs);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0], runs[2]);
}

// The manager dies at the inner brace while the handle lives on. The handle must then report
// itself inactive, and Kill and SetEase, which have no expectation of their own, only have to
// return normally.
TEST_F(TweenManagerTest, HandleOutlivingTheManagerIsHarmless) {
    Tween t;
    {
        TweenManager local;
        t = local.To(target, &target.value, 1.0f, 1.0);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
    t.SetEase(Ease::OutBack);
}

}  // namespace
