#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "support/SteppedEngine.h"

namespace zob::engine {
namespace {

// Work queued for later names its owner and is dropped once the owner is gone, whichever way it was
// queued: posted from another thread, a callback handed to someone who answers later, a timer.
class OwnedWorkTest : public testing::SteppedEngine {
protected:
    struct Owner : Component {};

    // Queues the three kinds of later work for `owner`; each records `name` when it runs.
    void QueueFor(Owner& owner, const std::string& name) {
        std::thread network([&] { engine.Queue().Post(owner, [this, name] { ran.push_back(name + " post"); }); });
        network.join();
        answers.push_back(
            WhileAlive(owner, [this, name](int value) { ran.push_back(name + " answer " + std::to_string(value)); }));
        engine.Routines().After(
            0.5, [this, name] { ran.push_back(name + " timer"); }, &owner);
    }

    std::vector<std::string> ran;
    std::vector<std::function<void(int)>> answers;
};

TEST_F(OwnedWorkTest, WorkOfAGoneOwnerIsDroppedAndALiveOnesRuns) {
    Node& root = engine.GetScene().CreateRoot("root");
    Owner& staying = root.AddChild("staying").AddComponent<Owner>();
    Node& leavingNode = root.AddChild("leaving");
    Owner& leaving = leavingNode.AddComponent<Owner>();
    QueueFor(staying, "staying");
    QueueFor(leaving, "leaving");
    EXPECT_TRUE(ran.empty()) << "posting never runs the work";

    engine.DestroyImmediate(leavingNode);
    Seconds(1);
    for (auto& answer : answers) answer(7);

    EXPECT_EQ(ran, (std::vector<std::string>{"staying post", "staying timer", "staying answer 7"}));
}

TEST_F(OwnedWorkTest, AnOwnerThatDiesBeforeTheDrainLosesWorkPostedWhileItLived) {
    auto owner = std::make_unique<Object>();
    const Ref<Object> handle(*owner);  // taken on the main thread, for a thread that may outlive the owner
    int ran = 0;
    std::thread network([&] {
        engine.Queue().Post(handle, [&] { ++ran; });
        engine.Queue().Post(handle, [&] { ++ran; });
    });
    network.join();
    owner.reset();
    Frames(1);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(engine.Queue().PendingCount(), 0u);
}

}  // namespace
}  // namespace zob::engine
