/*
 * Checks that an event calls its listeners until it is disposed and is inert afterwards, also when
 * a listener disposes it during a call or several threads change it.
 */
#include "ui/SelfDestructiveEvent.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using zob::SelfDestructiveEvent;

TEST(SelfDestructiveEvent, InvokesUntilDisposedThenIgnoresEverything) {
    SelfDestructiveEvent<> e;
    int a = 0, b = 0;
    e.Add([&] { ++a; });
    auto hb = e.Add([&] { ++b; });
    EXPECT_EQ(&e.Invoke(), &e);
    e.Remove(hb);
    e.Invoke().Dispose();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(e.IsDisposed());
    // A disposed event takes no listener and answers with handle 0.
    EXPECT_EQ(e.Add([&] { ++a; }), 0u);
    e.Invoke();
    EXPECT_EQ(a, 2);
}

TEST(SelfDestructiveEvent, TypedCallbackMayDisposeWhileRunning) {
    SelfDestructiveEvent<int> e;
    std::vector<int> seen;
    e.Add([&](int v) {
        seen.push_back(v);
        e.Dispose();
    });
    e.Add([&](int v) { seen.push_back(v * 10); });  // was present when the call began
    e.Invoke(3).Invoke(4);
    // Invoke(3) still reaches both listeners, giving 3 and 30, although the first one disposes the
    // event. Invoke(4) then finds it disposed and adds nothing.
    EXPECT_EQ(seen, (std::vector<int>{3, 30}));
}

TEST(SelfDestructiveEvent, AddAndRemoveFromManyThreads) {
    SelfDestructiveEvent<> e;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                auto h = e.Add([&] { ++calls; });
                // Odd rounds remove their own listener, so 500 remain per thread and 4 * 500 =
                // 2000 in all.
                if (i % 2) e.Remove(h);
            }
        });
    for (auto& th : threads) th.join();
    e.Invoke();
    EXPECT_EQ(calls.load(), 2000);
}
