/*
 * Tests routines (coroutines that wait on the game clock) and timers, mostly through an engine
 * stepped a fixed kFrame at a time. A routine runs up to its first wait inside the call that
 * starts it, and later steps happen during frames, in the order the routines were started. Most
 * tests therefore count steps or record frame numbers and compare them with values worked out by
 * hand. The others end a routine's owner, handle or scene at an awkward moment and check that its
 * frame is destroyed and nothing resumes. Flags and counters are passed as pointers to locals of
 * the test, so they must outlive the routine that writes to them.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/SteppedEngine.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/routines/Routine.h"

namespace zob::engine {
namespace {

// Has nothing of its own; it serves as the owner that routines are started on and end with.
struct View : Component {};

// Records when the routine frame is destroyed (its locals' destructors run).
struct FrameGuard {
    // Written when the frame goes. The engine belongs to the fixture and outlives the test's
    // locals, so a guarded routine has to end before the test returns.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

struct RoutineFixture : zob::testing::SteppedEngine {
    // Declared before view, which is added to it: members are initialised in order of declaration.
    // Both are references into the scene and dangle once the node is destroyed.
    Node& node = engine.GetScene().CreateRoot("view");
    View& view = node.AddComponent<View>();
};

// The arguments are copied into the coroutine frame, but what the two pointers refer to must live
// until the wait is over.
Routine WaitThenMark(double seconds, std::uint64_t* resumedAt, Engine* engine) {
    co_await Wait(seconds);
    *resumedAt = engine->FrameCount();
}

TEST_F(RoutineFixture, WaitResumesInTheFirstFrameItsTimeHasPassed) {
    struct Case {
        double seconds;
        std::uint64_t frames;  // after the start frame
    };
    // A frame is 1/60 s, about 0.0167. Wait(0.02) is not over after one frame but is after two
    // (0.0333), and Wait(0) still gives up the current frame. kFrame must take exactly one frame,
    // so rounding in the clock may not push it to a second.
    const Case cases[] = {{0, 1}, {0.01, 1}, {kFrame, 1}, {0.02, 2}, {0.5, 30}, {1.0, 60}};
    for (const auto& c : cases) {
        Frames(1);
        const auto startFrame = engine.FrameCount();
        std::uint64_t resumedAt = 0;
        view.StartRoutine(WaitThenMark(c.seconds, &resumedAt, &engine));
        // Runs one frame more than expected, so a late resume is recorded with its own frame
        // number instead of being cut off.
        Frames(static_cast<int>(c.frames) + 1);
        EXPECT_EQ(resumedAt - startFrame, c.frames) << "Wait(" << c.seconds << ")";
    }
}

TEST_F(RoutineFixture, FillLoopAdvancesOncePerFrameAt60Fps) {
    float fill = 0;
    // The lambda captures nothing and takes a pointer. Captures stay in the lambda object, not in
    // the coroutine frame, while parameters are copied into the frame.
    auto loop = [](float* f) -> Routine {
        while (*f < 1.0f) {
            *f += 0.01f;
            co_await Wait(0.01);
        }
    };
    view.StartRoutine(loop(&fill));  // first step runs at once
    EXPECT_FLOAT_EQ(fill, 0.01f);
    // 0.01 from the start plus nine frames of 0.01 gives 0.10. The wait is shorter than a frame,
    // but the time left over does not buy a second step.
    Frames(9);
    EXPECT_NEAR(fill, 0.10f, 1e-5);
}

TEST_F(RoutineFixture, NextFrameWaitUntilAndNestedRoutines) {
    std::vector<std::string> steps;
    bool ready = false;
    auto child = [](std::vector<std::string>* s) -> Routine {
        s->push_back("child start");
        co_await NextFrame();
        s->push_back("child end");
    };
    // Captures by reference, so this lambda and the locals it names have to outlive the routine;
    // here it finishes within the test.
    auto parent = [&](std::vector<std::string>* s) -> Routine {
        s->push_back("parent start");
        // The child runs to its own first wait at once, and when it ends the parent goes on in the
        // same frame.
        co_await child(s);
        s->push_back("after child " + std::to_string(engine.FrameCount()));
        co_await WaitUntil([&] { return ready; });
        s->push_back("ready " + std::to_string(engine.FrameCount()));
    };
    Frames(1);
    view.StartRoutine(parent(&steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"parent start", "child start"}));
    // Frames 2 to 4. The child ends in frame 2 and the condition then stays false until ready is
    // set, so the parent goes on in frame 5.
    Frames(3);
    ready = true;
    Frames(1);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"parent start", "child start", "child end", "after child 2", "ready 5"}));
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
}

TEST_F(RoutineFixture, GameTimeReadsTheClockOfTheFrameTheRoutineRunsIn) {
    std::vector<double> times;
    auto r = [](std::vector<double>* out) -> Routine {
        out->push_back(co_await GameTime());
        co_await Wait(0.1);
        out->push_back(co_await GameTime());
    };
    // The start is at 2 frames, and 0.1 s is 6 frames, so the second reading comes at 8.
    Frames(2);
    view.StartRoutine(r(&times));
    Frames(10);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 2 * kFrame, 1e-9);
    EXPECT_NEAR(times[1], 8 * kFrame, 1e-9);
}

TEST_F(RoutineFixture, DestroyingTheNodeEndsItsRoutinesAndTimersWithoutResuming) {
    bool destroyed = false, resumed = false, timerRan = false;
    auto r = [](bool* d, bool* res) -> Routine {
        FrameGuard guard{d};
        co_await Wait(0.1);
        *res = true;
    };
    view.StartRoutine(r(&destroyed, &resumed));
    // Neither timer is due within the first frame (0.0167 s), at whose end the owners go. One is
    // owned by the component and one by the node, so both kinds of owner are covered.
    engine.Routines().After(
        0.05, [&] { timerRan = true; }, &view);
    engine.Routines().Every(
        0.02, [&] { timerRan = true; }, &node);
    // A weak handle: it can be asked whether the view still exists, where the reference view could
    // not be used after the destruction.
    Ref<View> ref(view);
    engine.Destroy(node);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(destroyed);
    // 20 frames are 0.33 s, well past every wait and timer above.
    Frames(20);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(timerRan);
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
    EXPECT_EQ(engine.Routines().TimerCount(), 0u);
}

TEST_F(RoutineFixture, RoutineThatDestroysItsOwnNodeStopsAtItsNextWait) {
    bool destroyed = false;
    int steps = 0;
    auto r = [&](bool* d) -> Routine {
        FrameGuard guard{d};
        ++steps;
        co_await NextFrame();
        ++steps;
        // The node goes at the end of the frame, so the rest of this step still runs on a living
        // coroutine frame. The routine then suspends and is ended there, which leaves steps at 2.
        engine.Destroy(node);
        co_await NextFrame();
        ++steps;
    };
    view.StartRoutine(r(&destroyed));
    Frames(5);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(destroyed);
}

TEST_F(RoutineFixture, DeactivationEndsRoutinesAndInactiveNodesRefuseNewOnes) {
    bool destroyed = false;
    auto r = [](bool* d) -> Routine {
        FrameGuard guard{d};
        for (;;) co_await NextFrame();
    };
    view.StartRoutine(r(&destroyed));
    Frames(2);
    node.SetActive(false);
    // Already true with no further frame: deactivation ends routines on the spot, unlike
    // Destroy().
    EXPECT_TRUE(destroyed);
    bool ran = false;
    auto never = [](bool* x) -> Routine {
        *x = true;
        co_return;
    };
    Log::SetStderrEnabled(false);
    // A started routine normally runs its first step at once, so ran staying false shows that the
    // refusal came before the body was entered.
    EXPECT_FALSE(view.StartRoutine(never(&ran)));
    // The switch belongs to Log itself, not to this test, so it has to be put back for the tests
    // that follow.
    Log::SetStderrEnabled(true);
    EXPECT_FALSE(ran);
}

TEST_F(RoutineFixture, StopRoutineAndStopAllRoutines) {
    int a = 0, b = 0;
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    auto ha = view.StartRoutine(counter(&a));
    view.StartRoutine(counter(&b));
    Frames(2);
    view.StopRoutine(ha);
    EXPECT_FALSE(engine.Routines().IsRunning(ha));
    Frames(2);
    view.StopAllRoutines();
    Frames(2);
    // a counts 1 at its start and 2 in the next two frames. b gets two frames more before
    // everything is stopped, and the last two frames add nothing.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
}

TEST_F(RoutineFixture, ExceptionInARoutineIsLoggedAndOthersContinue) {
    zob::testing::LogCapture errorLog(LogLevel::Error);
    Log::SetStderrEnabled(false);
    int other = 0;
    auto bad = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("deal failed");
    };
    auto good = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    // Started first, so it throws before the good routine has its turn in that frame. If the
    // exception ended the pass, the good one would miss a step.
    view.StartRoutine(bad());
    view.StartRoutine(good(&other));
    Frames(3);
    Log::SetStderrEnabled(true);
    // Capture ends before the texts are read.
    errorLog.Stop();
    const auto errors = errorLog.Texts();
    // One step at the start and one in each of three frames; the throwing routine cost it none.
    EXPECT_EQ(other, 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("deal failed"), std::string::npos);
    EXPECT_EQ(engine.Routines().RoutineCount(), 1u);
}

TEST_F(RoutineFixture, TimersFireOnTheGameClock) {
    std::vector<std::uint64_t> once, every;
    engine.Routines().After(0.05, [&] { once.push_back(engine.FrameCount()); });
    auto ticker = engine.Routines().Every(0.1, [&] { every.push_back(engine.FrameCount()); });
    // 0.05 s is 3 frames and 0.1 s is 6, so the ticks fall on 6, 12, 18, 24 and 30. The next would
    // be 36, which the ten frames after Cancel() pass over.
    Frames(31);
    ticker.Cancel();
    Frames(10);
    EXPECT_EQ(once, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(every, (std::vector<std::uint64_t>{6, 12, 18, 24, 30}));
    EXPECT_FALSE(ticker.IsActive());
}

// Waits on a peer: the game clock running ahead (fixed step) or standing still changes nothing.
TEST_F(RoutineFixture, RealTimeTimersFireOnTheRealClockFromTheFrame) {
    ManualRealClock();
    // The timers below count from this reading, so those of 1.0 s are due at 101.
    realNow = 100;
    std::vector<double> firedAt;
    struct Controller : Object {};
    auto owner = std::make_unique<Controller>();
    engine.Routines().AfterRealTime(1.0, [&] { firedAt.push_back(realNow); });
    // The negative values are marks: if a cancelled timer or one with a dead owner fired, its mark
    // would appear in firedAt.
    auto cancelled = engine.Routines().AfterRealTime(1.0, [&] { firedAt.push_back(-1); });
    engine.Routines().AfterRealTime(
        0.5, [&] { firedAt.push_back(-2); }, owner.get());
    cancelled.Cancel();
    owner.reset();
    Frames(600);  // ten seconds of game time, no real time
    EXPECT_TRUE(firedAt.empty());
    realNow = 100.99;
    // The main timer is 0.01 s short here, while the one with the dead owner would have been due
    // since 100.5.
    Frames(1);
    EXPECT_TRUE(firedAt.empty());
    realNow = 101;
    EXPECT_TRUE(firedAt.empty()) << "only from a frame";
    Frames(1);
    EXPECT_EQ(firedAt, std::vector<double>{101});
    Frames(60);
    EXPECT_EQ(firedAt.size(), 1u) << "once";
}

TEST_F(RoutineFixture, IntervalCatchesUpTicksCoveredByALongFrame) {
    int ticks = 0;
    engine.Routines().Every(0.1, [&] { ++ticks; });
    // One step covers the ticks at 0.1, 0.2 and 0.3. The remaining 0.05 s is kept, so another 0.05
    // s reaches the tick at 0.4.
    engine.Step(0.35);
    EXPECT_EQ(ticks, 3);
    engine.Step(0.05);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineFixture, TimerOwnedByAPlainObjectDiesWithIt) {
    // An Object that is neither a node nor a component, so no scene ends its timer; the timer has
    // to notice the owner's end by itself.
    struct Controller : Object {};
    int ticks = 0;
    auto controller = std::make_unique<Controller>();
    engine.Routines().Every(
        kFrame, [&] { ++ticks; }, controller.get());
    Frames(3);
    controller.reset();
    Frames(3);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace zob::engine

namespace zob::engine {
namespace {

// Counts 1 at its start and 1 more for each resume.
Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame();
    }
}

// Uses a Scheduler with no engine around it. Start() gives the first count and two updates bring
// it to 3; after Stop() a further update must leave it there.
TEST(Scheduler, StandaloneUpdateWithoutFrameClockResumesOncePerCall) {
    Scheduler scheduler;
    int n = 0;
    auto handle = scheduler.Start(CountFrames(&n));
    scheduler.Update();
    scheduler.Update();
    EXPECT_EQ(n, 3);
    scheduler.Stop(handle);
    scheduler.Update();
    EXPECT_EQ(n, 3);
    EXPECT_EQ(scheduler.RoutineCount(), 0u);
}

}  // namespace
}  // namespace zob::engine

namespace zob::engine {
namespace {

// Two roots, so that one owner can be destroyed in the middle of a frame while a routine on the
// other is running.
struct SchedulerFixture : zob::testing::SteppedEngine {
    Node& node = engine.GetScene().CreateRoot("view");
    View& first = node.AddComponent<View>();
    Node& otherNode = engine.GetScene().CreateRoot("other");
    View& second = otherNode.AddComponent<View>();
};

// After k frames the count is k + 1, because the first step runs at the start.
Routine Count(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame();
    }
}

TEST_F(SchedulerFixture, OwnerDestroyedMidFrameByAnEarlierRoutineIsNeverResumedAgain) {
    bool destroyed = false;
    int victimSteps = 0;
    auto victim = [](bool* d, int* n) -> Routine {
        FrameGuard guard{d};
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    auto killer = [&]() -> Routine {
        co_await NextFrame();
        // Takes effect within the step, not at the end of the frame, so the victim loses its owner
        // while still waiting for its turn in this same pass.
        engine.DestroyImmediate(otherNode);
    };
    first.StartRoutine(killer());  // earlier in the pass than the victim
    second.StartRoutine(victim(&destroyed, &victimSteps));
    Frames(3);
    EXPECT_EQ(victimSteps, 1) << "only its start ran";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
}

TEST_F(SchedulerFixture, PlainObjectOwnerFreedMidFrameStopsItsRoutineBeforeItsNextStep) {
    struct Controller : Object {};
    auto controller = std::make_unique<Controller>();
    bool destroyed = false;
    int steps = 0;
    bool predicateRead = false;
    auto owned = [](bool* d, int* n, bool* read) -> Routine {
        FrameGuard guard{d};
        ++*n;
        co_await NextFrame();
        ++*n;
        // The predicate leaves a mark when it is tested, which shows whether the scheduler called
        // it, apart from whether the routine was resumed.
        co_await WaitUntil([read] { return *read = true; });
        ++*n;
    };
    auto freer = [&]() -> Routine {
        co_await NextFrame();
        co_await NextFrame();
        controller.reset();
    };
    // Has no owner and starts first, so in frame 2 it frees the controller before the owned
    // routine's condition comes up.
    engine.Routines().Start(freer());
    engine.Routines().Start(owned(&destroyed, &steps, &predicateRead), controller.get());
    Frames(1);
    EXPECT_EQ(steps, 2);
    // Cleared so that a test of the predicate before the controller was freed does not count.
    predicateRead = false;
    Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(predicateRead) << "a dead owner's predicate is not tested";
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
}

TEST_F(SchedulerFixture, RoutinesStartedAndStoppedDuringAResume) {
    // Starting many from inside a step moves the scheduler's storage while that step still runs.
    std::vector<int> counts(200, 0);
    std::vector<RoutineHandle> started;
    int spawnerSteps = 0;
    RoutineHandle doomed;
    int doomedSteps = 0;
    auto spawner = [&]() -> Routine {
        // Lets the test assign doomed before the spawner stops it.
        co_await NextFrame();
        for (auto& c : counts) started.push_back(first.StartRoutine(Count(&c)));
        engine.Routines().Stop(doomed);  // later in this pass: must not run this frame
        ++spawnerSteps;
        co_await Wait(0.05);
        ++spawnerSteps;
        // Stops the even ones in frame 4, before their turn in that pass, so they miss that
        // frame's step.
        for (std::size_t i = 0; i < started.size(); i += 2) engine.Routines().Stop(started[i]);
        co_await NextFrame();
        ++spawnerSteps;
    };
    first.StartRoutine(spawner());
    doomed = first.StartRoutine(Count(&doomedSteps));
    Frames(1);
    EXPECT_EQ(doomedSteps, 1);
    EXPECT_EQ(spawnerSteps, 1);
    for (int c : counts) ASSERT_EQ(c, 1) << "started ones run at once, then wait for the next frame";
    EXPECT_FALSE(engine.Routines().IsRunning(doomed));
    Frames(3);  // Wait(0.05) resumes in the third frame after the one it started in
    EXPECT_EQ(spawnerSteps, 2);
    // The spawner itself and the 100 odd counters.
    EXPECT_EQ(engine.Routines().RoutineCount(), 1u + counts.size() / 2);
    Frames(2);
    EXPECT_EQ(spawnerSteps, 3);
    // Each counts 1 in frame 1. The even ones add frames 2 and 3, giving 3; the odd ones add
    // frames 2 to 6, giving 6.
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], i % 2 ? 6 : 3) << i;
    EXPECT_EQ(engine.Routines().RoutineCount(), counts.size() / 2);
}

TEST_F(SchedulerFixture, ARoutineStoppingItselfEndsAtItsNextSuspension) {
    RoutineHandle self;
    bool destroyed = false;
    int steps = 0;
    auto r = [&](bool* d) -> Routine {
        FrameGuard guard{d};
        // The handle is assigned when StartRoutine() returns, after the first step has run, so the
        // routine can stop itself only from a later frame.
        co_await NextFrame();
        engine.Routines().Stop(self);
        ++steps;
        EXPECT_FALSE(engine.Routines().IsRunning(self));
        // The handle is dead at once, but the coroutine frame must last until this step suspends,
        // since the code here is still running on it.
        EXPECT_FALSE(*d) << "its frame is still running";
        co_await NextFrame();
        ++steps;
    };
    self = first.StartRoutine(r(&destroyed));
    Frames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerFixture, WaitsOfEveryKindInOneChainFireOnTheirFrames) {
    std::vector<std::uint64_t> at;
    bool open = false;
    auto child = [&]() -> Routine {
        co_await Wait(0.05);  // 3 frames
        at.push_back(engine.FrameCount());
    };
    auto r = [&]() -> Routine {
        at.push_back(engine.FrameCount());
        co_await Wait(0.02);  // 2 frames
        at.push_back(engine.FrameCount());
        co_await NextFrame();
        at.push_back(engine.FrameCount());
        co_await WaitUntil([&] { return open; });
        at.push_back(engine.FrameCount());
        co_await child();
        co_await NextFrame();
        at.push_back(engine.FrameCount());
    };
    Frames(1);
    first.StartRoutine(r());
    // Frames 2 to 6: the routine wakes in 3 and 4, then holds at the condition until open is set.
    Frames(5);
    open = true;
    Frames(6);
    // The condition passes in frame 7 and the child's three frames end in 10. The parent goes on
    // in that same frame, so its NextFrame() ends in 11.
    EXPECT_EQ(at, (std::vector<std::uint64_t>{1, 3, 4, 7, 10, 11}));
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
}

TEST_F(SchedulerFixture, PredicateThatStopsOrThrowsEndsOnlyItsOwnRoutine) {
    zob::testing::LogCapture errorLog(LogLevel::Error);
    Log::SetStderrEnabled(false);
    RoutineHandle quitter;
    bool quitterResumed = false, throwerResumed = false;
    int other = 0;
    auto quits = [&]() -> Routine {
        co_await WaitUntil([&] {
            // Stops the routine from inside its own test and then reports true; the stop must win
            // and the routine must not resume.
            engine.Routines().Stop(quitter);
            return true;
        });
        quitterResumed = true;
    };
    auto throws = [&]() -> Routine {
        co_await WaitUntil([]() -> bool { throw std::runtime_error("bad check"); });
        throwerResumed = true;
    };
    quitter = first.StartRoutine(quits());
    first.StartRoutine(throws());
    // Last in the pass, so its count of 3 (the start and two frames) shows that the pass went on
    // after both failures.
    first.StartRoutine(Count(&other));
    Frames(2);
    Log::SetStderrEnabled(true);
    errorLog.Stop();
    const auto errors = errorLog.Texts();
    EXPECT_FALSE(quitterResumed);
    EXPECT_FALSE(throwerResumed);
    EXPECT_EQ(other, 3);
    // Exactly one error: the throw is logged once, and the routine that stopped itself logs none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad check"), std::string::npos);
    EXPECT_EQ(engine.Routines().RoutineCount(), 1u);
}

}  // namespace
}  // namespace zob::engine

namespace zob::engine {
namespace {

// A view whose routine waits on a condition that never comes, torn down with its whole scene
// (as a scene reload does); the scheduler must stay usable for the next scene's routines.
TEST_F(RoutineFixture, ARoutineWaitingOnAConditionDiesWithItsSceneAndTheNextSceneRunsRoutines) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        bool never = false;
        bool destroyed = false;
        Node& screen = engine.GetScene().CreateRoot("screen");
        View& v = screen.AddComponent<View>();
        auto waiting = [](bool* flag, bool* d) -> Routine {
            FrameGuard guard{d};
            co_await WaitUntil([flag] { return *flag; });
            // Not reached, since the flag stays false; the routines are torn down while still at
            // the condition.
            co_await Wait(1000);
        };
        for (int i = 0; i < 5; ++i) v.StartRoutine(waiting(&never, &destroyed));
        Frames(2);
        // Called between frames, and the guards must have run before it returns.
        engine.DestroyImmediate(screen);
        EXPECT_TRUE(destroyed);
        Frames(2);

        // The next scene's routines start, wait and finish normally.
        Node& next = engine.GetScene().CreateRoot("next");
        View& n = next.AddComponent<View>();
        std::uint64_t resumedAt = 0;
        n.StartRoutine(WaitThenMark(0.1, &resumedAt, &engine));
        // 0.1 s is 6 frames, so ten leave room for the routine to finish. Frames have already been
        // counted by now, so a resume records a number above 0.
        Frames(10);
        EXPECT_GT(resumedAt, 0u);
        engine.DestroyImmediate(next);
        Frames(1);
    }
}

}  // namespace
}  // namespace zob::engine

namespace zob::engine {
namespace {

// A nested routine that holds a weak handle in its frame, torn down with the scene mid-wait: every
// frame is destroyed once, and the handle's owner may go before or after it.
TEST_F(RoutineFixture, NestedRoutinesHoldingHandlesDieOnceWithTheirScene) {
    struct Label : Component {};
    // The handle is a by-value parameter, so the coroutine frame holds its own copy and releases
    // it when the frame is destroyed.
    auto inner = [](Ref<Label> label, double seconds) -> Routine {
        co_await Wait(seconds);
        if (label) co_await Wait(seconds);
    };
    // Copies inner into the lambda object, which has to outlive the routines made from it; it
    // lives until the test ends.
    auto outer = [inner](Ref<Label> a, Ref<Label> b) -> Routine {
        co_await inner(a, 0.5);
        co_await WaitUntil([] { return false; });
        co_await inner(b, 0.5);
    };
    for (int round = 0; round < 3; ++round) {
        Node& screen = engine.GetScene().CreateRoot("screen");
        Label& first = screen.AddChild("a").AddComponent<Label>();
        Label& second = screen.AddChild("b").AddComponent<Label>();
        View& v = screen.AddComponent<View>();
        v.StartRoutine(outer(Ref<Label>(first), Ref<Label>(second)));
        v.StartRoutine(inner(Ref<Label>(second), 10));
        // 5, 25 and 45 frames. inner(a, 0.5) wakes after 30, so the first two rounds tear it down
        // in its first wait and the third in its second.
        Frames(round * 20 + 5);
        engine.GetScene().Clear();
        Frames(2);
    }
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
}

}  // namespace
}  // namespace zob::engine

namespace zob::engine {
namespace {

// Takes the callback by value, so it lives in the coroutine frame and goes with it, whether or not
// it was called.
Routine CallAfter(std::function<void()> fn, double seconds) {
    co_await Wait(seconds);
    fn();
}

// A routine torn down while it awaits a child that was given a callback holding a handle: the
// callback is destroyed exactly once (checked by the sanitizer build; see Routine.h for why the
// child is made before it is awaited).
TEST_F(RoutineFixture, ACallbackGivenToAnAwaitedChildIsDestroyedOnceWhenTheSceneGoes) {
    struct Label : Component {};
    Node& screen = engine.GetScene().CreateRoot("screen");
    Label& label = screen.AddChild("label").AddComponent<Label>();
    View& v = screen.AddComponent<View>();
    auto counting = [](Ref<Label> text) -> Routine {
        // The handle is copied into the callback and the callback into the child's frame. Ten
        // seconds are 600 frames and the test runs four, so the callback is destroyed without
        // being called.
        Routine child = CallAfter([text] { (void)text.Get(); }, 10);
        co_await std::move(child);
    };
    v.StartRoutine(counting(Ref<Label>(label)));
    Frames(3);
    // Takes the label and the waiting routines together, while the parent is still suspended on
    // its child.
    engine.GetScene().Clear();
    Frames(1);
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
}

}  // namespace
}  // namespace zob::engine
