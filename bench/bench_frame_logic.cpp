// One whole frame of logic (no rendering) on a scene of 2,000 nodes with 10,000 running tweens,
// and the heap traffic of frames.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/anim/TweenTypes.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/routines/Routine.h"

#include "BenchSupport.h"

namespace {

using namespace zob::engine;

// Times Engine::Step alone, with no render backend set, and counts the heap allocations made
// during each step. BuildScene makes the node tree; BM_FrameLogic then puts StartTweens' load on
// its items and, when its argument is 1, a waiting routine on each item as well, while
// BM_IdleFrame steps the bare tree. Both run a few untimed steps first to keep start-up work out
// of the figures. They read gAllocations right before and after each timed step and report the
// summed differences per iteration. Each run builds its own Engine, so only the global count
// carries over.
constexpr double kFrame = 1.0 / 60;

// A view doing a little work every frame, as the game's views do.
struct Ticker : Component {
    float phase = 0;
    void Update(double dt) override { phase += static_cast<float>(dt); }
};

struct Waiter : Component {
    int resumes = 0;
    void Start() override { StartRoutine(Loop()); }
    // The coroutine reaches resumes through this, so the component must outlive the routine.
    Routine Loop() {
        for (;;) {
            // A wait of 0.25 s is 15 steps of kFrame, so a Waiter sleeps through most frames.
            co_await Wait(0.25);
            ++resumes;
        }
    }
};

// 10 canvases x 10 panels x 19 items plus the panels and canvases: 2,010 nodes.
std::vector<Node*> BuildScene(Engine& engine, bool withRoutines) {
    std::vector<Node*> items;
    for (int c = 0; c < 10; ++c) {
        Node& canvas = engine.GetScene().CreateRoot("canvas");
        for (int p = 0; p < 10; ++p) {
            Node& panel = canvas.AddChild("panel");
            panel.Transform().SetSizeDelta({500, 400});
            panel.Transform().SetLocalRotation(static_cast<float>(p * 3));
            for (int i = 0; i < 19; ++i) {
                Node& item = panel.AddChild("item");
                item.Transform().SetSizeDelta({80, 120});
                item.Transform().SetAnchoredPosition({static_cast<float>(i * 10), static_cast<float>(p * 5)});
                item.AddComponent<Ticker>();
                if (withRoutines) item.AddComponent<Waiter>();
                // Only items are collected, 19 in a row for each panel; StartTweens steps through
                // the list by that number, so the two must change together.
                items.push_back(&item);
            }
        }
    }
    return items;
}

// Five looping tweens per item: 9,500 on items plus 500 world moves on panels' first items = 10,000.
void StartTweens(std::vector<Node*>& items) {
    int n = 0;
    for (Node* item : items) {
        // k runs from 0 to 16 and gives neighbours different targets: item 20 has k = 3, so it
        // moves to {21, 9} and turns to 33.
        const float k = static_cast<float>(n++ % 17);
        // The durations differ so that the kinds of tween reach their loop ends on different
        // frames: 1.3 s is 78 steps, 0.7 s is 42.
        Tweens::AnchorPosTo(*item, {k * 7, k * 3}, 1.3).SetLoops(kInfiniteLoops, LoopType::Yoyo).SetEase(Ease::OutQuad);
        Tweens::ScaleTo(*item, 1.2f + k * 0.01f, 0.9).SetLoops(kInfiniteLoops, LoopType::Yoyo).SetEase(Ease::InOutSine);
        Tweens::LocalRotateTo(*item, 30 + k, 1.7).SetLoops(kInfiniteLoops, LoopType::Yoyo);
        Tweens::SizeDeltaTo(*item, {90 + k, 130}, 0.7).SetLoops(kInfiniteLoops, LoopType::Yoyo).SetEase(Ease::OutBack);
        Tweens::PunchScale(*item, {0.1f, 0.1f, 0}, 0.5).SetLoops(kInfiniteLoops);
    }
    // Each i is the first item of a panel, and the first five items of that panel get a sixth
    // tween: 100 panels x 5 = 500.
    for (std::size_t i = 0; i < items.size(); i += 19) {
        for (int j = 0; j < 5; ++j)
            Tweens::MoveTo(*items[i + j], {540, 960, 0}, 1.1).SetLoops(kInfiniteLoops, LoopType::Yoyo);
    }
}

void BM_FrameLogic(benchmark::State& state) {
    const bool withRoutines = state.range(0) != 0;
    Engine engine;
    auto items = BuildScene(engine, withRoutines);
    StartTweens(items);
    for (int i = 0; i < 10; ++i) engine.Step(kFrame);  // past the first frames' starts
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        engine.Step(kFrame);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    // Endless loops keep the tweens from finishing, so the count after the last step still
    // describes the load that was timed.
    state.counters["tweens"] = static_cast<double>(engine.Tweens().ActiveCount());
    state.counters["routines"] = static_cast<double>(engine.Routines().RoutineCount());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameLogic)->Name("Step/2000Nodes10000Tweens")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLogic)->Name("Step/2000Nodes10000Tweens2000Routines")->Arg(1)->Unit(benchmark::kMicrosecond);

// Nothing animating, nothing queued: the frame must not touch the heap.
void BM_IdleFrame(benchmark::State& state) {
    Engine engine;
    // The 1,900 Tickers are still in this scene, so an idle step includes their Update calls.
    BuildScene(engine, false);
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        engine.Step(kFrame);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleFrame)->Name("Step/Idle2000Nodes")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
