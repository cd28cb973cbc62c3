/*
 * Checks that queued work tied to a receiver is skipped if the receiver is gone when the queue
 * drains.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/base/MainThreadQueue.h"

namespace zob::engine {
namespace {

TEST(MainThreadQueue, WorkForADeadReceiverIsDroppedAndForALiveOneRuns) {
    MainThreadQueue queue;
    auto alive = std::make_shared<int>(1);
    auto dying = std::make_shared<int>(2);
    std::vector<int> ran;
    std::thread poster([&] {
        queue.Post(alive, [&] { ran.push_back(1); });
        queue.Post(dying, [&] { ran.push_back(2); });
    });
    poster.join();
    // Both posts were made while their receivers lived, so the second can only be dropped at the
    // drain.
    dying.reset();
    EXPECT_TRUE(ran.empty()) << "posting never runs the work";
    queue.Drain();
    EXPECT_EQ(ran, std::vector<int>{1});
}

}  // namespace
}  // namespace zob::engine
