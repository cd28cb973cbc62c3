// One offscreen frame of a full 1080x1920 canvas: 500 rotated, alpha-blended sprites and 50 texts.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace zob::engine;

namespace {

// Builds a fixed offscreen scene and times SceneRenderer::Render on it, without stepping the
// engine, so no frame logic is in the figures. The constructor hands the renderer to the engine,
// fills the canvas and renders once, so one-time work is done before the timed loops start.
// BM_RenderFrame then draws the unchanged scene again and again, while BM_RenderFrameChangingTexts
// rewrites the labels through the texts list before each render. The renderer and texts pointers
// own nothing and are valid only as long as the engine beside them.
struct Scene500 {
    Engine engine;
    SceneRenderer* renderer = nullptr;
    std::vector<Text*> texts;

    explicit Scene500(int spriteSize) {
        auto made = MakeRenderBackend(RenderKind::Offscreen, 1080, 1920);
        // Taken before the move below, which leaves made.renderer null.
        renderer = made.renderer.get();
        engine.SetRenderBackend(std::move(made.renderer));
        // The fixed seed repeats the same layout on every run. The draws do not depend on
        // spriteSize, so the 64 and 96 cases place their sprites alike.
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
            // An alpha of 0.8 makes every sprite blend with what lies under it.
            img.SetColor({shade(rng), shade(rng), shade(rng), 0.8f});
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
};

void BM_RenderFrame(benchmark::State& state) {
    Scene500 scene(int(state.range(0)));
    for (auto _ : state) scene.renderer->Render(scene.engine);
    state.counters["graphics"] = scene.renderer->DrawnGraphics();
}
// The argument is the sprite's side: 500 sprites of 64 add up to about 2.05 million square units,
// roughly the canvas once, and 96 gives 2.25 times that.
BENCHMARK(BM_RenderFrame)->Arg(64)->Arg(96)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same frame when every text changes each frame (a count-down on every label).
void BM_RenderFrameChangingTexts(benchmark::State& state) {
    Scene500 scene(64);
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        // The tick has just gone up, so the string differs from the last frame's and no label can
        // keep its old text.
        for (auto* t : scene.texts) t->SetText(std::to_string(tick) + " s");
        scene.renderer->Render(scene.engine);
    }
}
BENCHMARK(BM_RenderFrameChangingTexts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
