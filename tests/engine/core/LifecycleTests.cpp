/*
 * Follows nodes and components from creation to destruction and records each callback as a word in
 * a Journal, so that a whole sequence can be compared as one string. Tests act on the scene,
 * advance it by frames through SteppedEngine, and Take the words gathered since the last check.
 * Deferred destruction, exceptions in callbacks, tweens of destroyed nodes, the main-thread queue
 * and the engine's run loop are covered as well.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/SteppedEngine.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/anim/Tweens.h"
#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace zob::engine {
namespace {

constexpr double kFrame = 1.0 / 60;

struct Journal {
    std::vector<std::string> lines;
    // Joins the words with spaces and empties the list, so each check sees only what happened
    // since the previous one.
    std::string Take() {
        std::string s;
        for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
        lines.clear();
        return s;
    }
};

// Writes a word for each lifecycle callback. In Update the word is written before onUpdate runs,
// so an update that throws still shows in the journal.
struct Probe : Component {
    Journal* journal;
    std::string name;
    std::function<void()> onUpdate;
    Probe(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
    void Awake() override { journal->lines.push_back(name + ".Awake"); }
    void OnEnable() override { journal->lines.push_back(name + ".OnEnable"); }
    void Start() override { journal->lines.push_back(name + ".Start"); }
    void Update(double) override {
        journal->lines.push_back(name + ".Update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { journal->lines.push_back(name + ".OnDisable"); }
    void OnDestroy() override { journal->lines.push_back(name + ".OnDestroy"); }
};

// Members are built in the order declared, so stepped must stand before the reference and the root
// node taken from it. Destruction runs the other way, which keeps the journal alive until the
// engine has finished.
struct LifecycleFixture : ::testing::Test {
    Journal journal;  // outlives the engine, whose teardown still reports
    zob::testing::SteppedEngine stepped;
    Engine& engine = stepped.engine;
    Node& root = engine.GetScene().CreateRoot("root");
};

TEST_F(LifecycleFixture, AwakeWaitsForActivationAndEnableFollowsActivity) {
    Node& panel = root.AddChild("panel");
    // The panel is switched off before the button gets its component; under an active parent,
    // Awake would have run during AddComponent.
    panel.SetActive(false);
    Node& button = panel.AddChild("button");
    button.AddComponent<Probe>(&journal, "b");
    EXPECT_EQ(journal.Take(), "") << "nothing runs under an inactive parent";
    EXPECT_FALSE(button.ActiveInHierarchy());
    // Activation runs Awake and OnEnable inside the call, while Start waits for the next frame.
    panel.SetActive(true);
    EXPECT_EQ(journal.Take(), "b.Awake b.OnEnable");
    stepped.Frames();
    EXPECT_EQ(journal.Take(), "b.Start b.Update");
    // OnDisable comes once, and the frame that follows adds no Update.
    root.SetActive(false);
    stepped.Frames();
    EXPECT_EQ(journal.Take(), "b.OnDisable");
    root.SetActive(true);
    stepped.Frames();
    EXPECT_EQ(journal.Take(), "b.OnEnable b.Update") << "Awake and Start run once";
    // This switches off the component alone; its node stays active.
    button.GetComponent<Probe>()->SetEnabled(false);
    stepped.Frames();
    EXPECT_EQ(journal.Take(), "b.OnDisable");
}

TEST_F(LifecycleFixture, ComponentAddedDuringUpdateStartsNextFrame) {
    Probe& a = root.AddComponent<Probe>(&journal, "a");
    stepped.Frames();
    journal.Take();
    a.onUpdate = [&] {
        a.onUpdate = nullptr;
        root.AddChild("late").AddComponent<Probe>(&journal, "late");
    };
    stepped.Frames();
    // Awake and OnEnable run inside AddComponent, in the middle of a's Update. The new component
    // gets neither Start nor Update in this frame.
    EXPECT_EQ(journal.Take(), "a.Update late.Awake late.OnEnable");
    stepped.Frames();
    // Pending Starts run before the frame's first Update, which puts late.Start ahead of a.Update.
    EXPECT_EQ(journal.Take(), "late.Start a.Update late.Update");
}

TEST_F(LifecycleFixture, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheSubtree) {
    Node& parent = root.AddChild("parent");
    parent.AddComponent<Probe>(&journal, "p");
    Node& child = parent.AddChild("child");
    Probe& c = child.AddComponent<Probe>(&journal, "c");
    stepped.Frames();
    journal.Take();
    Ref<Node> parentRef(parent);
    Ref<Probe> childRef(c);
    // The child destroys its own parent while its Update is still running. Destruction has to
    // wait, or the code would go on inside a deleted object.
    c.onUpdate = [&] {
        engine.Destroy(parent);
        EXPECT_TRUE(parentRef) << "alive until the end of the frame";
        EXPECT_TRUE(parent.IsDestroying());
    };
    stepped.Frames();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(root.ChildCount(), 0u);
    // The whole subtree is disabled first, parent before child, and only then does OnDestroy run
    // in the same order.
    EXPECT_EQ(journal.Take(), "p.Update c.Update p.OnDisable c.OnDisable p.OnDestroy c.OnDestroy");
}

TEST_F(LifecycleFixture, DelayedDestroyAndDestructionRequestedWhileDestroying) {
    Node& coin = root.AddChild("coin");
    Ref<Node> coinRef(coin);
    engine.Destroy(coin, 0.5);
    // 0.5 s is 30 frames of 1/60 s, so the coin is alive after 29 and gone after one more.
    stepped.Frames(29);
    EXPECT_TRUE(coinRef);
    stepped.Frames();
    EXPECT_FALSE(coinRef);

    // Asks for another node's destruction from within OnDestroy, when the engine is already
    // working through its pending ones.
    struct Chain : Component {
        Ref<Node> next;
        void OnDestroy() override {
            if (next) GetEngine().Destroy(*next);
        }
    };
    Node& first = root.AddChild("first");
    Node& second = root.AddChild("second");
    first.AddComponent<Chain>().next = second;
    Ref<Node> secondRef(second);
    engine.Destroy(first);
    stepped.Frames();
    EXPECT_FALSE(secondRef) << "destruction asked for by OnDestroy runs in the same frame";
}

TEST_F(LifecycleFixture, DestroyComponentKeepsTheNode) {
    Probe& p = root.AddComponent<Probe>(&journal, "p");
    Ref<Probe> ref(p);
    stepped.Frames();
    journal.Take();
    // Destroying a component is deferred as well, so it gets one more Update before it is
    // disabled.
    engine.Destroy(p);
    stepped.Frames();
    EXPECT_FALSE(ref);
    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(journal.Take(), "p.Update p.OnDisable p.OnDestroy");
}

TEST_F(LifecycleFixture, ExceptionInUpdateOrQueuedWorkIsLoggedAndTheFrameGoesOn) {
    zob::testing::LogCapture errorLog(LogLevel::Error);
    Log::SetStderrEnabled(false);
    Probe& bad = root.AddComponent<Probe>(&journal, "bad");
    root.AddComponent<Probe>(&journal, "good");
    bad.onUpdate = [] { throw std::runtime_error("update broke"); };
    int after = 0;
    engine.Queue().Post([] { throw std::runtime_error("work broke"); });
    // Queued behind the item that throws, this shows that one failure does not drop the rest of
    // the queue.
    engine.Queue().Post([&] { ++after; });
    stepped.Frames();
    Log::SetStderrEnabled(true);
    errorLog.Stop();
    const auto errors = errorLog.Texts();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(journal.Take(),
              "bad.Awake bad.OnEnable good.Awake good.OnEnable bad.Start good.Start bad.Update good.Update");
    // The queue is drained before the updates, so its error is logged first. The size is asserted
    // because both elements are indexed next.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("work broke"), std::string::npos);
    EXPECT_NE(errors[1].find("update broke"), std::string::npos);
}

TEST_F(LifecycleFixture, DestructionKillsTweensWithoutTheirCallbacks) {
    Node& card = root.AddChild("card");
    Node& child = card.AddChild("face");
    bool completed = false;
    Tweens::LocalMoveTo(card, {100, 0, 0}, 0.5).OnComplete([&] { completed = true; });
    Tweens::ScaleTo(child, 2.0f, 0.5).OnComplete([&] { completed = true; });
    stepped.Frames();
    EXPECT_TRUE(engine.Tweens().IsTweening(card.Id()));
    // Copied now because both nodes are gone after the next frame and can no longer be asked for
    // their ids.
    const ObjectId cardId = card.Id(), childId = child.Id();
    engine.Destroy(card);
    stepped.Frames();
    EXPECT_FALSE(engine.Tweens().IsTweening(cardId));
    EXPECT_FALSE(engine.Tweens().IsTweening(childId));
    // 60 frames are 1 s, well past the 0.5 s at which the tweens would have completed.
    stepped.Frames(60);
    EXPECT_FALSE(completed);
}

TEST_F(LifecycleFixture, DestroyImmediateEmptiesHandlesAtOnce) {
    Node& popup = root.AddChild("popup");
    Probe& p = popup.AddComponent<Probe>(&journal, "p");
    Ref<Node> node(popup);
    Ref<Probe> probe(p);
    journal.Take();
    // OnDisable and OnDestroy run, and the handles turn empty, before this call returns; the later
    // frame shows that neither callback runs again.
    engine.DestroyImmediate(popup);
    EXPECT_FALSE(node);
    EXPECT_FALSE(probe);
    EXPECT_EQ(journal.Take(), "p.OnDisable p.OnDestroy");
    stepped.Frames();
    EXPECT_EQ(journal.Take(), "");
}

TEST(MainThreadQueue, RunsInPostingOrderAtTheNextDrainNeverInsidePost) {
    MainThreadQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        // A drain takes only the work that was waiting when it began. The first therefore gives 1,
        // 2 and the second adds 3, and work that posts itself again cannot keep one drain going.
        queue.Post([&] { order.push_back(3); });  // waits for the next drain
    });
    queue.Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    queue.Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    queue.Drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheDrainingThread) {
    Engine engine;
    std::thread::id ranOn;
    std::thread poster([&] { engine.Queue().Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining guarantees that the work is in the queue before the engine steps.
    poster.join();
    engine.Step(kFrame);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(EngineEvents, FocusIsReportedOnChangeOnlyAndQuitStopsTheLoop) {
    Engine engine;
    std::vector<bool> focus;
    auto sub = engine.FocusChanged.Add([&](bool f) { focus.push_back(f); });
    // An engine starts out focused, so this is no change and nothing is reported; the repeated
    // false below is dropped for the same reason.
    engine.NotifyFocusChanged(true);
    engine.NotifyFocusChanged(false);
    engine.NotifyFocusChanged(false);
    engine.NotifyFocusChanged(true);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    int quits = 0;
    auto q = engine.QuitRequested.Add([&] { ++quits; });
    // FrameCount already includes the current frame, so quit is requested during the third. That
    // frame is still finished, hence 3 frames and 3/60 s.
    auto hook = engine.AddFrameHook([&](double) {
        if (engine.FrameCount() == 3) engine.NotifyQuitRequested();
    });
    RunOptions options;
    options.fixedStep = true;
    // Only a backstop: the loop would end here if the quit request failed to stop it.
    options.maxFrames = 100;
    EXPECT_EQ(engine.Run(options), 3u);
    EXPECT_EQ(quits, 1);
    EXPECT_NEAR(engine.Time(), 3.0 / 60, 1e-12);
}

TEST(EngineEvents, FixedStepRunsExactlyTheFramesAskedFor) {
    Engine engine;
    RunOptions options;
    options.fixedStep = true;
    options.maxFrames = 120;
    EXPECT_EQ(engine.Run(options), 120u);
    // 120 frames of 1/60 s add up to 2 s, with a small tolerance for summing fractions that are
    // not exact in binary.
    EXPECT_NEAR(engine.Time(), 2.0, 1e-9);
    EXPECT_EQ(engine.FrameCount(), 120u);
}

}  // namespace
}  // namespace zob::engine
