// Drawing frames that change, on a full 1080x1920 canvas:
//   BM_RenderFrame/N              500 rotated, alpha-blended sprites of N pixels, every one moving
//                                 and turning each frame (the whole frame is drawn), and 50 texts;
//   BM_RenderFrameChangingTexts   the same scene where only the 50 texts change each frame;
//   BM_RenderFrameBusyTable       the busiest four-seat table: cards flying to the pile and into
//                                 hands five times a second, the turn timer and direction circle;
//   BM_RenderFrameBusyTableWindow the same table shown in a 540x960 window (SDL's offscreen video
//                                 driver: no display server), the changed parts scaled and sent;
//   BM_RenderFrameUnchanged       the sprite scene with nothing changed: the frame is gathered and
//                                 found equal to the last, nothing is drawn.
// Offscreen and window frames are drawn by our own rasterizer (a window shows the picture).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "TableScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/render/Painter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace zob::engine;

namespace {

struct Scene500 {
    Engine engine;
    SceneRenderer* renderer = nullptr;
    std::vector<Text*> texts;
    std::vector<RectTransform*> sprites;

    explicit Scene500(int spriteSize) {
        auto made = MakeRenderBackend(RenderKind::Offscreen, 1080, 1920);
        renderer = made.renderer.get();
        engine.SetRenderBackend(std::move(made.renderer));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0, 1080), y(0, 1920), angle(0, 360), shade(0.5f, 1);
        Node& root = engine.GetScene().CreateRoot("Bench");
        Image& bg = root.AddComponent<Image>();
        bg.SetColor({0.1f, 0.35f, 0.15f, 1});
        auto sprite = ProceduralSprites::RoundedRect(spriteSize, spriteSize, spriteSize / 6.f);
        for (int i = 0; i < 500; ++i) {
            Node& n = root.AddChild("Sprite");
            auto& t = n.Transform();
            t.SetAnchors({0, 0}, {0, 0});
            t.SetAnchoredPosition({x(rng), y(rng)});
            t.SetSizeDelta({float(spriteSize), float(spriteSize)});
            t.SetLocalRotation(angle(rng));
            auto& img = n.AddComponent<Image>(sprite);
            img.SetColor({shade(rng), shade(rng), shade(rng), 0.8f});
            sprites.push_back(&t);
        }
        for (int i = 0; i < 50; ++i) {
            Node& n = root.AddChild("Text");
            auto& t = n.Transform();
            t.SetAnchors({0, 0}, {0, 0});
            t.SetAnchoredPosition({x(rng), y(rng)});
            t.SetSizeDelta({400, 60});
            auto& text = n.AddComponent<Text>("Player " + std::to_string(i) + " <color=#FFD54F>12 500</color>");
            text.SetFontSize(36);
            text.SetAlignment(TextAnchor::MiddleCenter);
            texts.push_back(&text);
        }
        renderer->Render(engine);  // fonts opened and texts laid out once, as in a running game
    }

    // Every sprite a little further along and turned a little more, as in a busy animation.
    void MoveSprites(int tick) {
        const float step = (tick % 2 ? 1.5f : -1.5f);
        for (auto* t : sprites) {
            const Vec2 p = t->AnchoredPosition();
            t->SetAnchoredPosition({p.x + step, p.y - step});
            t->SetLocalRotation(t->LocalRotation() + 2);
        }
    }
};

void BM_RenderFrame(benchmark::State& state) {
    Scene500 scene(int(state.range(0)));
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.MoveSprites(++tick);
        state.ResumeTiming();
        scene.renderer->Render(scene.engine);
    }
    state.counters["graphics"] = scene.renderer->DrawnGraphics();
    state.counters["drawn"] = double(scene.renderer->PresentedFrames() - 1) / double(tick);
}
BENCHMARK(BM_RenderFrame)->Arg(64)->Arg(96)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Only the texts change (a count-down on every label); their parts are redrawn.
void BM_RenderFrameChangingTexts(benchmark::State& state) {
    Scene500 scene(64);
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        state.PauseTiming();
        for (auto* t : scene.texts) t->SetText(std::to_string(tick) + " s");
        state.ResumeTiming();
        scene.renderer->Render(scene.engine);
    }
}
BENCHMARK(BM_RenderFrameChangingTexts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Nothing changes: the cost of gathering a frame and finding it equal to the last.
void BM_RenderFrameUnchanged(benchmark::State& state) {
    Scene500 scene(int(state.range(0)));
    for (auto _ : state) scene.renderer->Render(scene.engine);
    state.counters["drawn"] = double(scene.renderer->PresentedFrames() - 1);
}
BENCHMARK(BM_RenderFrameUnchanged)->Arg(64)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

struct BusyTable {
    Engine engine;
    SceneRenderer* renderer = nullptr;
    std::unique_ptr<IRenderBackend> owned;  // drawn by hand, so that a step is logic only
    zob::bench::TableScene table{engine};
    int frame = 0, partial = 0;

    explicit BusyTable(RenderKind kind) {
        auto made =
            kind == RenderKind::Window ? MakeRenderBackend(kind, 540, 960) : MakeRenderBackend(kind, 1080, 1920);
        renderer = made.renderer.get();
        owned = std::move(made.renderer);
        table.Seat();
        if (renderer) renderer->Render(engine);
    }
    void Frame(benchmark::State& state) {
        state.PauseTiming();
        if (++frame % 12 == 0) table.Move();  // five moves a second: cards always in flight
        engine.Step(1.0 / 60);
        state.ResumeTiming();
        renderer->Render(engine);
        partial += renderer->Surface().GetPainter()->RedrawnParts() > 0;
    }
    void Report(benchmark::State& state) {
        state.counters["graphics"] = renderer->DrawnGraphics();
        // Frames that only redrew the parts that changed.
        state.counters["partial"] = double(partial) / double(frame);
        // The last frame, to compare pictures before and after a change to the drawing.
        if (const char* shot = std::getenv("ZOB_BENCH_SHOT")) renderer->SaveScreenshot(shot);
    }
};

void BM_RenderFrameBusyTable(benchmark::State& state) {
    BusyTable busy(RenderKind::Offscreen);
    for (auto _ : state) busy.Frame(state);
    busy.Report(state);
}
BENCHMARK(BM_RenderFrameBusyTable)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RenderFrameBusyTableWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    BusyTable busy(RenderKind::Window);
    if (!busy.renderer) {
        state.SkipWithError("no window (SDL's offscreen video driver)");
        return;
    }
    for (auto _ : state) busy.Frame(state);
    busy.Report(state);
}
BENCHMARK(BM_RenderFrameBusyTableWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
