/*
 * Checks that behaviours step once a frame only on an enabled autoplay, stop once disposed, and
 * that finishing the set number of games requests a quit.
 */
#include <gtest/gtest.h>

#include "support/SteppedEngine.h"
#include "ui/Autoplay.h"

using namespace zob;

namespace {

struct AutoplayRun : zob::testing::SteppedEngine {};

TEST_F(AutoplayRun, BehavioursRunOnlyWhenOnAndTheCountQuits) {
    int steps = 0;
    Autoplay off(engine, false, "duel", 0);
    auto none = off.AddBehaviour([&](double) { ++steps; });
    Autoplay on(engine, true, "party", 2);
    auto some = on.AddBehaviour([&](double) { ++steps; });
    Frames(3);
    // Three frames give three steps, all from the enabled one.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(on.RoomType(), "party");
    on.GameFinished();
    EXPECT_FALSE(engine.QuitRequestedFlag());
    on.GameFinished();
    EXPECT_TRUE(engine.QuitRequestedFlag());
    off.GameFinished();  // 0: never quits by itself (the flag is already set here)
    some.Dispose();
    Frames(2);
    EXPECT_EQ(steps, 3);
}

}  // namespace
