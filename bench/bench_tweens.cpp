// 64,000 running float tweens with one easing: our tween manager against a plain interpolation loop
// over the same data and against the tweeny library, with heap allocations per frame.
//   ./bench_tweens [--benchmark_repetitions=N]   (default 9 repetitions; medians and ratios at the end)

#include <benchmark/benchmark.h>
#if __has_include(<tweeny/tweeny.h>)
#include <tweeny/tweeny.h>
#define ZOB_HAVE_TWEENY 1
#else
#define ZOB_HAVE_TWEENY 0  // without the package the comparison is left out, the rest still runs
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"

#include "BenchSupport.h"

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
    state.counters["ns_per_tween"] =
        benchmark::Counter(frames * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floor: what any tween system has to do at least, written out by hand.
class PlainVariant {
public:
    PlainVariant() {
        auto& owners = Owners();
        _items.resize(kCount);
        for (int i = 0; i < kCount; ++i) _items[i] = {0.0, DurationOf(i), StartOf(i), EndOf(i), &owners[i]->value};
    }
    void Frame() {
        for (Item& it : _items) {
            it.elapsed += kFrame;
            if (it.elapsed >= it.duration) it.elapsed -= it.duration;
            const float t = static_cast<float>(it.elapsed / it.duration);
            *it.target = it.from + (it.to - it.from) * (t * (2.0f - t));
        }
        benchmark::DoNotOptimize(_items.data());
        benchmark::ClobberMemory();
    }

private:
    struct Item {
        double elapsed, duration;
        float from, to;
        float* target;
    };
    std::vector<Item> _items;
};

// Ours: each tween has its own target object whose liveness it checks every step.
class OurVariant {
public:
    OurVariant() {
        auto& owners = Owners();
        for (int i = 0; i < kCount; ++i) {
            owners[i]->value = StartOf(i);
            _tweens.To(*owners[i], &owners[i]->value, EndOf(i), DurationOf(i))
                .SetEase(Ease::OutQuad)
                .SetLoops(kInfiniteLoops);
        }
        _tweens.Update(kFrame);  // past the start: from here on it is steady state
    }
    void Frame() {
        _tweens.Update(kFrame);
        benchmark::ClobberMemory();
    }

private:
    TweenManager _tweens;
};

#if ZOB_HAVE_TWEENY
// tweeny works in whole milliseconds; 17 ms steps stand in for a 60 fps frame.
class TweenyVariant {
public:
    TweenyVariant() {
        _items.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            _items.push_back(tweeny::from(StartOf(i))
                                 .to(EndOf(i))
                                 .during(static_cast<std::uint32_t>(DurationOf(i) * 1000))
                                 .via(tweeny::easing::quadraticOut));
        }
    }
    void Frame() {
        auto& owners = Owners();
        for (int i = 0; i < kCount; ++i) {
            auto& tw = _items[i];
            if (tw.progress() >= 1.0f) tw.seek(0);
            owners[i]->value = tw.step(17);
        }
        benchmark::ClobberMemory();
    }

private:
    std::vector<tweeny::tween<float>> _items;
};

#endif

template <class Variant>
void Run(benchmark::State& state) {
    Variant variant;
    const std::size_t before = gAllocations.load();
    for (auto _ : state) variant.Frame();
    Finish(state, before);
}

void PlainLoop(benchmark::State& state) { Run<PlainVariant>(state); }
void OurTweens(benchmark::State& state) { Run<OurVariant>(state); }
#if ZOB_HAVE_TWEENY
void Tweeny(benchmark::State& state) { Run<TweenyVariant>(state); }
#endif

void PairedRatios() {
    constexpr int kFrames = 1000;
    const double oursToPlain = zob::bench::PairedRatio<PlainVariant, OurVariant>(kFrames);
    std::printf("paired, %d interleaved frames, median of per-frame ratios: ours / plain %.2fx", kFrames, oursToPlain);
#if ZOB_HAVE_TWEENY
    std::printf(", tweeny / ours %.2fx", zob::bench::PairedRatio<OurVariant, TweenyVariant>(kFrames));
#endif
    std::printf("\n");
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
#if ZOB_HAVE_TWEENY
BENCHMARK(Tweeny)->Unit(benchmark::kMicrosecond);
#endif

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
    PairedRatios();
    return 0;
}
