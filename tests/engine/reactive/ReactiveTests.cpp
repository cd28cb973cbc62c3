/*
 * Checks the order and lifetime rules of the event and reactive types: what a subscriber hears,
 * when it hears it, and when it stops. Event calls its handlers directly, ReactiveProperty adds a
 * replay of the current value and skips equal ones, and EventSlot can deliver either at once or
 * through a MainThreadQueue that the test drains by hand. Subscriptions are tokens, so tests must
 * hold them for as long as they expect calls.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "engine/reactive/EventSlot.h"
#include "engine/reactive/ReactiveProperty.h"
#include "support/LogCapture.h"

namespace zob::engine {
namespace {

TEST(Event, HandlerRemovedDuringInvokeIsNotCalledAndAddedOneWaitsForNextInvoke) {
    Event<int> event;
    std::vector<std::string> calls;
    Subscription second;
    Subscription added;
    auto first = event.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        second.Dispose();
        // Guarded so that the handler is added once; without the check, the second Invoke would
        // replace it with a new one, which would then have to wait another round.
        if (!added.IsActive()) added = event.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = event.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
    event.Invoke(1);
    event.Invoke(2);
    // The first Invoke disposes second before its turn, so second1 is missing, and the handler
    // added meanwhile is first heard as added2.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "first2", "added2"}));
}

TEST(Event, HandlerMayDisposeItselfOrDestroyTheEvent) {
    auto event = std::make_unique<Event<>>();
    int calls = 0;
    Subscription self;
    // self is declared beforehand so that the closure can capture it by reference and dispose its
    // own subscription.
    self = event->Add([&] {
        ++calls;
        self.Dispose();  // destroys this very closure once the call returns
    });
    // Registered after the self-disposing handler, so the event is destroyed in the middle of
    // Invoke, which must still return cleanly.
    auto killer = event->Add([&] { event.reset(); });
    event->Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event, nullptr);
    killer.Dispose();  // the event is gone: disposing the token is harmless
}

TEST(Event, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    zob::testing::LogCapture capture(LogLevel::Error);
    Log::SetStderrEnabled(false);
    Event<> event;
    int after = 0;
    auto a = event.Add([] { throw std::runtime_error("boom"); });
    auto b = event.Add([&] { ++after; });
    event.Invoke();
    Log::SetStderrEnabled(true);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_NE(capture.Texts()[0].find("boom"), std::string::npos);
}

TEST(Event, SubscriptionEndsWithItsTokenAndCompositeDisposesAll) {
    Event<> event;
    int calls = 0;
    {
        auto token = event.Add([&] { ++calls; });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);

    CompositeDisposable bag;
    bag.Add(event.Add([&] { ++calls; }));
    bag.Add(event.Add([&] { ++calls; }));
    event.Invoke();
    bag.Dispose();
    bag.Add(event.Add([&] { ++calls; }));  // added after disposal: disposed at once
    event.Invoke();
    // One call from the token, two from the bag, none from the handler added after disposal.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(ReactiveProperty, ReplaysCurrentValueAndReportsChangesOnly) {
    ReactiveProperty<int> gold(5);
    std::vector<int> seen;
    auto sub = gold.Subscribe([&](const int& v) { seen.push_back(v); });
    gold.SetValue(5);
    gold.SetValue(7);
    gold.SetValue(7);
    gold.SetValueAndForceNotify(7);
    sub.Dispose();
    gold.SetValue(9);
    // 5 is the replay on subscribing, the first 7 a real change, the second 7 the forced one.
    // Setting an equal value adds nothing, and 9 comes after disposal.
    EXPECT_EQ(seen, (std::vector<int>{5, 7, 7}));
    EXPECT_EQ(gold.Value(), 9);
}

// Has no equality operator, so a slot holding it has no way to compare two bodies and skip a
// repeat.
struct Body {
    int value;
};

TEST(EventSlot, MainThreadObserverGetsReplayAndEveryWriteOnlyThroughTheQueue) {
    MainThreadQueue queue;
    EventSlot<Body> slot;
    slot.WriteValue({1});
    std::vector<int> seen;
    auto sub = slot.ObserveOnMainThread(queue, [&](const auto& body) { seen.push_back(body ? body->value : -1); });
    EXPECT_TRUE(seen.empty()) << "never delivered inside the subscribing call";
    slot.WriteValue({1});  // equal values are still reported
    slot.Clear();
    slot.Clear();  // empty into empty: nothing
    slot.WriteValue({2});
    EXPECT_TRUE(seen.empty());
    queue.Drain();
    // The replayed 1, the equal 1, one clear as -1, then 2. Everything is delivered after the last
    // write, so each queued call must carry the value of its own moment, not the slot's current
    // one.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, -1, 2}));
}

TEST(EventSlot, EmptySlotReplaysNothingAndDirectSubscribersHearWritesAtOnce) {
    MainThreadQueue queue;
    EventSlot<Body> slot;
    int main = 0, direct = 0;
    auto a = slot.ObserveOnMainThread(queue, [&](const auto&) { ++main; });
    auto b = slot.Subscribe([&](const auto&) { ++direct; });
    queue.Drain();
    EXPECT_EQ(main + direct, 0);
    slot.WriteValue({3});
    EXPECT_EQ(direct, 1);
    auto c = slot.Subscribe([&](const auto& body) { direct += body->value; });  // replayed inside the call
    // One from the first direct subscriber plus the replayed body value 3; the queued observer is
    // still waiting.
    EXPECT_EQ(direct, 4);
    queue.Drain();
    EXPECT_EQ(main, 1);
}

TEST(EventSlot, DisposedObserverGetsNothingMoreEvenWhenAlreadyQueued) {
    MainThreadQueue queue;
    EventSlot<Body> slot;
    int seen = 0;
    auto sub = slot.ObserveOnMainThread(queue, [&](const auto&) { ++seen; });
    slot.WriteValue({1});
    slot.WriteValue({2});
    // Both writes are already queued here, so the check for disposal has to happen when the queue
    // runs them.
    sub.Dispose();
    queue.Drain();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(slot.ObserverCount(), 0u);
}

TEST(EventSlot, WritesFromAnotherThreadArriveInOrderOnTheMainThread) {
    MainThreadQueue queue;
    EventSlot<Body> slot;
    std::vector<int> seen;
    auto sub = slot.ObserveOnMainThread(queue, [&](const auto& body) { seen.push_back(body->value); });
    std::thread writer([&] {
        for (int i = 0; i < 1000; ++i) slot.WriteValue({i});
    });
    // Joining before the drain puts all 1000 writes in the queue first, and seen is touched by
    // this thread alone, so it needs no lock.
    writer.join();
    queue.Drain();
    ASSERT_EQ(seen.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[i], i);
    EXPECT_EQ(slot.Current()->value, 999);
}

}  // namespace
}  // namespace zob::engine
