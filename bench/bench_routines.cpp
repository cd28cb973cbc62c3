// Routine resumption against plain std::function calls, and the heap cost of starting a routine.
// Prints medians per benchmark, then paired per-frame ratios that hold up on a loaded machine
// (ZOB_BENCH_NO_PAIRED=1 skips them; ZOB_BENCH_COUNT changes the 10,000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "engine/routines/Routine.h"
#include "engine/routines/Scheduler.h"

#include "BenchSupport.h"

namespace {

using zob::engine::NextFrame;
using zob::engine::Routine;
using zob::engine::Scheduler;
using zob::engine::Wait;

int kCount = 10'000;

Routine EveryFrame(long* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}

Routine EveryWait(long* counter) {
    for (;;) {
        ++*counter;
        co_await Wait(0.01);  // shorter than a frame: due every frame
    }
}

template <Routine (*Body)(long*)>
void BM_Resume10kRoutines(benchmark::State& state) {
    Scheduler scheduler;
    long counter = 0;
    std::uint64_t frame = 0;
    double now = 0;
    scheduler.BeginFrame(now, frame);
    for (int i = 0; i < kCount; ++i) scheduler.Start(Body(&counter));
    for (auto _ : state) {
        now += 1.0 / 60;
        scheduler.BeginFrame(now, ++frame);
        scheduler.Update();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Resume10kRoutines<EveryFrame>)->Name("Resume10kRoutines/NextFrame");
BENCHMARK(BM_Resume10kRoutines<EveryWait>)->Name("Resume10kRoutines/Wait");

Routine LongWait(long* counter) {
    for (;;) {
        ++*counter;
        co_await Wait(1000);
    }
}
// A frame in which none of 10,000 waiting routines is due: only the scheduler's own records are read.
BENCHMARK(BM_Resume10kRoutines<LongWait>)->Name("Frame10kWaitingRoutines/NoneDue");

struct Owner : zob::engine::Object {};

// Owned by plain objects, whose end the scheduler is not told of: each is checked before its step.
void BM_Resume10kCheckedOwners(benchmark::State& state) {
    Scheduler scheduler;
    long counter = 0;
    std::uint64_t frame = 0;
    double now = 0;
    std::vector<std::unique_ptr<Owner>> owners;
    for (int i = 0; i < kCount; ++i) owners.push_back(std::make_unique<Owner>());
    scheduler.BeginFrame(now, frame);
    for (int i = 0; i < kCount; ++i) scheduler.Start(EveryFrame(&counter), owners[static_cast<std::size_t>(i)].get());
    for (auto _ : state) {
        now += 1.0 / 60;
        scheduler.BeginFrame(now, ++frame);
        scheduler.Update();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Resume10kCheckedOwners)->Name("Resume10kRoutines/NextFrameCheckedOwners");

void BM_Call10kStdFunctions(benchmark::State& state) {
    long counter = 0;
    std::vector<std::function<void()>> callbacks;
    callbacks.reserve(kCount);
    for (int i = 0; i < kCount; ++i) callbacks.emplace_back([&counter] { ++counter; });
    for (auto _ : state) {
        for (auto& f : callbacks) f();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Call10kStdFunctions)->Name("Call10kStdFunctions");

// The floor: resuming bare coroutine handles in a loop, with no scheduling at all.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare BareLoop(long* counter) {
    for (;;) {
        ++*counter;
        co_await std::suspend_always{};
    }
}

void BM_ResumeBareHandles(benchmark::State& state) {
    long counter = 0;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < kCount; ++i) handles.push_back(BareLoop(&counter).handle);
    for (auto _ : state) {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    for (auto h : handles) h.destroy();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ResumeBareHandles)->Name("ResumeBareCoroutineHandles");

Routine WaitOnce() { co_await NextFrame(); }

// Start and end one routine; "allocs/start" counts global operator new calls per start.
void BM_StartRoutine(benchmark::State& state) {
    Scheduler scheduler;
    std::uint64_t frame = 0;
    long allocations = 0;
    // Warm the frame pool and the task list as a running game would have.
    for (int i = 0; i < 64; ++i) scheduler.Start(WaitOnce());
    scheduler.BeginFrame(0, ++frame);
    scheduler.Update();
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        auto handle = scheduler.Start(WaitOnce());
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        scheduler.Stop(handle);
        benchmark::DoNotOptimize(handle);
    }
    state.counters["allocs/start"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartRoutine)->Name("StartRoutine");

// The first start of a routine of a new size, before the pool has a frame for it.
void BM_StartRoutineColdPool(benchmark::State& state) {
    long allocations = 0, starts = 0;
    for (auto _ : state) {
        Scheduler scheduler;
        const long before = gAllocations.load(std::memory_order_relaxed);
        auto handle = scheduler.Start(WaitOnce());
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++starts;
        benchmark::DoNotOptimize(handle);
    }
    state.counters["allocs/start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}
BENCHMARK(BM_StartRoutineColdPool)->Name("StartRoutine/FreshScheduler");

// The same work as above, one frame per call, for the paired comparison below.
struct CallbacksVariant {
    long counter = 0;
    std::vector<std::function<void()>> callbacks;
    CallbacksVariant() {
        callbacks.reserve(static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) callbacks.emplace_back([this] { ++counter; });
    }
    void Frame() {
        for (auto& f : callbacks) f();
        benchmark::ClobberMemory();
    }
};

template <Routine (*Body)(long*)>
struct RoutinesVariant {
    Scheduler scheduler;
    long counter = 0;
    std::uint64_t frame = 0;
    double now = 0;
    RoutinesVariant() {
        scheduler.BeginFrame(now, frame);
        for (int i = 0; i < kCount; ++i) scheduler.Start(Body(&counter));
    }
    void Frame() {
        now += 1.0 / 60;
        scheduler.BeginFrame(now, ++frame);
        scheduler.Update();
    }
};

struct BareVariant {
    long counter = 0;
    std::vector<std::coroutine_handle<>> handles;
    BareVariant() {
        for (int i = 0; i < kCount; ++i) handles.push_back(BareLoop(&counter).handle);
    }
    ~BareVariant() {
        for (auto h : handles) h.destroy();
    }
    BareVariant(const BareVariant&) = delete;
    BareVariant& operator=(const BareVariant&) = delete;
    void Frame() {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
};

void PairedRatios() {
    constexpr int kFrames = 2000;
    std::printf("paired, %d interleaved frames of %d, median of per-frame ratios to std::function calls:\n", kFrames,
                kCount);
    std::printf("  routines, NextFrame %.2fx\n",
                zob::bench::PairedRatio<CallbacksVariant, RoutinesVariant<EveryFrame>>(kFrames));
    std::printf("  routines, Wait      %.2fx\n",
                zob::bench::PairedRatio<CallbacksVariant, RoutinesVariant<EveryWait>>(kFrames));
    std::printf("  bare coroutines     %.2fx\n", zob::bench::PairedRatio<CallbacksVariant, BareVariant>(kFrames));
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* n = std::getenv("ZOB_BENCH_COUNT")) kCount = std::atoi(n);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!std::getenv("ZOB_BENCH_NO_PAIRED")) PairedRatios();
}
