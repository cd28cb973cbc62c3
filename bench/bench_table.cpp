// The busiest frame of a four-seat table: every hand full, a pile, the next player's turn timer
// running, cards flying to the pile and into hands, the direction circle turning: the logic of one
// engine step without drawing. Its drawing is BM_RenderFrameBusyTable in bench_render.
// Goals on one core: logic <= 2 ms, offscreen render <= 8 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TableScene.h"
#include "engine/core/Engine.h"
#include "engine/render/SceneRenderer.h"
#include "table/GameplayScreen.h"

using namespace zob;
using namespace zob::engine;

namespace {

struct BusyTable {
    Engine engine;
    std::unique_ptr<SceneRenderer> renderer;  // drawn by hand, so that a step is logic only
    bench::TableScene table{engine};
    GameplayScreen* screen = table.screen;

    BusyTable() : renderer(MakeRenderBackend(RenderKind::Offscreen, 1080, 1920).renderer) {
        table.Seat();
        renderer->Render(engine);  // fonts opened and texts laid out once, as in a running game
    }
    void Move() { table.Move(); }
};

void BM_BusyTableLogic(benchmark::State& state) {
    BusyTable table;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 12 == 0) table.Move();  // five moves a second: cards always in flight
        table.engine.Step(1.0 / 60);
    }
    state.counters["pile"] = double(table.screen->Pile()->ChildCount());
}
BENCHMARK(BM_BusyTableLogic)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
