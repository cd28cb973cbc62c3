// The queue both the table and its hands hold events in: announcement order behind the gate, keyed
// replacement, and work that pushes or closes the gate while the queue runs.

#include <gtest/gtest.h>

#include <string>

#include "table/HeldEventQueue.h"

namespace zob {
namespace {

struct HeldEventQueueTest : ::testing::Test {
    bool open = false;
    std::string ran;
    HeldEventQueue queue{[this] { return open; }};

    HeldEventQueue::Work Log(std::string name) {
        return [this, name] { ran += name; };
    }
    void OpenAndPump() {
        open = true;
        queue.Pump();
    }
};

TEST_F(HeldEventQueueTest, WorkWaitsBehindTheGateInOrderAndUngatedWorkKeepsItsTurn) {
    queue.PushUngated(Log("a"));  // nothing before it: runs though the gate is shut
    queue.Push(Log("b"));
    queue.PushUngated(Log("c"));  // behind a held item: waits its turn
    EXPECT_EQ(ran, "a");
    EXPECT_EQ(queue.Waiting(), 2u);
    OpenAndPump();
    EXPECT_EQ(ran, "abc");
    queue.Push(Log("d"));  // open and nothing waiting: at once
    EXPECT_EQ(ran, "abcd");
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST_F(HeldEventQueueTest, ANewerItemReplacesTheWaitingOneOfItsKeyAndACancelWithdrawsIt) {
    queue.Push(Log("1"), "turn");
    queue.Push(Log("w"), "wish");
    queue.Push(Log("x"));
    queue.Push(Log("2"), "turn");  // the older turn goes; the newer one takes its place in line
    queue.Push(Log("y"));
    queue.Cancel("wish");
    OpenAndPump();
    EXPECT_EQ(ran, "x2y");
    open = false;
    queue.Push(Log("z"));
    queue.Clear();
    OpenAndPump();
    EXPECT_EQ(ran, "x2y");
}

TEST_F(HeldEventQueueTest, WorkThatPushesRunsWhatItPushedAfterItselfAndWorkThatClosesTheGateStopsTheRest) {
    queue.Push([this] {
        ran += "a";
        queue.Push(Log("c"));  // behind what already waits, not inside this item
        ran += "A";
    });
    queue.Push(Log("b"));
    queue.Push([this] {
        ran += "d";
        open = false;
    });
    queue.Push(Log("e"));
    OpenAndPump();
    EXPECT_EQ(ran, "aAbd");
    EXPECT_EQ(queue.Waiting(), 2u);
    OpenAndPump();
    EXPECT_EQ(ran, "aAbdec");
}

}  // namespace
}  // namespace zob
