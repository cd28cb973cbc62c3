// 64,000 running float tweens with one easing: our tween manager against a plain interpolation loop
// over the same data and against the tweeny library, with heap allocations per frame.
//   ./bench_tweens [--benchmark_repetitions=N]   (default 9 repetitions; medians and ratios at the end)

// The counting operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"

namespace {

std::atomic<std::size_t> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zob::engine;

constexpr int kCount = 64000;
constexpr double kFrame = 1.0 / 60.0;

// Durations of 2 to 4 s, restarting: every variant wraps some tweens every frame, as a busy
// screen would, and none ever runs out during a long measurement.
double DurationOf(int i) { return 2.0 + (i % 200) * 0.01; }
float StartOf(int i) { return static_cast<float>(i % 97); }
float EndOf(int i) { return static_cast<float>(i % 89) + 100.0f; }

// What a tween animates: a field of a live object (a node's transform, an image's alpha).
struct Owner : Object {
    float value = 0;
};

// The same 64,000 objects for every variant, allocated as a scene would allocate them.
std::vector<std::unique_ptr<Owner>>& Owners() {
    static std::vector<std::unique_ptr<Owner>> owners = [] {
        std::vector<std::unique_ptr<Owner>> list;
        list.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            list.push_back(std::make_unique<Owner>());
            list.back()->value = StartOf(i);
        }
        return list;
    }();
    return owners;
}

void Finish(benchmark::State& state, std::size_t allocationsBefore) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / std::max(1.0, frames);
    state.counters["ns_per_tween"] = benchmark::Counter(frames * kCount, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

// The floor: what any tween system has to do at least, written out by hand.
void PlainLoop(benchmark::State& state) {
    struct Item {
        double elapsed, duration;
        float from, to;
        float* target;
    };
    auto& owners = Owners();
    std::vector<Item> items(kCount);
    for (int i = 0; i < kCount; ++i) items[i] = {0.0, DurationOf(i), StartOf(i), EndOf(i), &owners[i]->value};
    const std::size_t before = gAllocations.load();
    for (auto _ : state) {
        for (Item& it : items) {
            it.elapsed += kFrame;
            if (it.elapsed >= it.duration) it.elapsed -= it.duration;
            const float t = static_cast<float>(it.elapsed / it.duration);
            *it.target = it.from + (it.to - it.from) * (t * (2.0f - t));
        }
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    Finish(state, before);
}

// Ours: each tween has its own target object whose liveness it checks every step.
void OurTweens(benchmark::State& state) {
    auto& owners = Owners();
    TweenManager tweens;
    for (int i = 0; i < kCount; ++i) {
        owners[i]->value = StartOf(i);
        tweens.To(*owners[i], &owners[i]->value, EndOf(i), DurationOf(i))
            .SetEase(Ease::OutQuad)
            .SetLoops(kInfiniteLoops);
    }
    tweens.Update(kFrame);  // past the start: from here on it is steady state
    const std::size_t before = gAllocations.load();
    for (auto _ : state) {
        tweens.Update(kFrame);
        benchmark::DoNotOptimize(owners.data());
        benchmark::ClobberMemory();
    }
    Finish(state, before);
}

// tweeny works in whole milliseconds; 17 ms steps stand in for a 60 fps frame.
void Tweeny(benchmark::State& state) {
    auto& owners = Owners();
    std::vector<tweeny::tween<float>> items;
    items.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        items.push_back(tweeny::from(StartOf(i))
                            .to(EndOf(i))
                            .during(static_cast<std::uint32_t>(DurationOf(i) * 1000))
                            .via(tweeny::easing::quadraticOut));
    }
    const std::size_t before = gAllocations.load();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            auto& tw = items[i];
            if (tw.progress() >= 1.0f) tw.seek(0);
            owners[i]->value = tw.step(17);
        }
        benchmark::DoNotOptimize(owners.data());
        benchmark::ClobberMemory();
    }
    Finish(state, before);
}

// Prints the usual table, then the medians side by side with ratios to the plain loop.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            Row row;
            auto ns = run.counters.find("ns_per_tween");
            auto allocs = run.counters.find("allocs_per_frame");
            row.nsPerTween = ns != run.counters.end() ? ns->second.value * 1e9 : 0;
            row.allocsPerFrame = allocs != run.counters.end() ? allocs->second.value : 0;
            _rows[run.run_name.function_name] = row;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double plain = _rows.count("PlainLoop") ? _rows["PlainLoop"].nsPerTween : 0;
        std::printf("\nmedian over repetitions, %d float tweens, one easing\n", kCount);
        std::printf("%-12s %14s %12s %18s\n", "variant", "ns/tween/frame", "vs plain", "allocs/frame");
        for (const char* name : {"PlainLoop", "OurTweens", "Tweeny"}) {
            if (!_rows.count(name)) continue;
            const Row& r = _rows[name];
            std::printf("%-12s %14.3f %11.2fx %18.3f\n", name, r.nsPerTween, plain > 0 ? r.nsPerTween / plain : 0.0,
                        r.allocsPerFrame);
        }
        if (_rows.count("OurTweens") && _rows.count("Tweeny") && _rows["OurTweens"].nsPerTween > 0) {
            std::printf("tweeny / ours: %.2fx\n", _rows["Tweeny"].nsPerTween / _rows["OurTweens"].nsPerTween);
        }
    }

private:
    struct Row {
        double nsPerTween = 0, allocsPerFrame = 0;
    };
    std::map<std::string, Row> _rows;
};

}  // namespace

BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(OurTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(Tweeny)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=9";
    bool hasReps = false;
    for (char* a : args) hasReps = hasReps || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    if (!hasReps) args.push_back(reps.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
