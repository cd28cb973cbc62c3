// CPU of the real-time loop in a window. Not a Google Benchmark: it runs Engine::Run for a while and
// reports the process's CPU time against the wall clock, frames stepped and frames presented.
//   static     a lobby-like screen where nothing changes;
//   animating  the same screen with a card swinging forever (the whole screen keeps changing);
//   waiting    the table waiting for players: the waiting panel counting down, its placeholders rolling;
//   playing    a four-seat table in play: a card flies every 0.6 s (to the pile, then one dealt back),
//              the direction circle turns, the next seat's turn timer runs.
// Run it under a display: bench/run-idle-bench starts Xvfb and runs every case.
//   bench_idle static|animating|waiting|playing [seconds]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "TableScene.h"

using namespace zob::engine;

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Node& Box(Node& parent, const std::string& name, Vec2 centre, Vec2 size) {
    Node& n = parent.AddChild(name);
    auto& t = n.Transform();
    t.SetAnchors({0, 0}, {0, 0});
    t.SetPivot({0.5f, 0.5f});
    t.SetAnchoredPosition(centre);
    t.SetSizeDelta(size);
    return n;
}

// A lobby-like screen: a background, a header, three table cards with a title and a stake each.
Node& BuildScreen(Engine& engine) {
    Node& root = engine.GetScene().CreateRoot("Screen");
    root.AddComponent<Image>().SetColor(Color::FromRgba8(0x0F, 0x51, 0x32));
    Image& header = Box(root, "Header", {540, 1800}, {1080, 240}).AddComponent<Image>();
    header.SetColor(Color::FromRgba8(0x14, 0x64, 0x3F));
    Box(root, "Coins", {820, 1800}, {360, 100}).AddComponent<Text>("<color=#F2C94C>12 500</color>").SetFontSize(56);
    auto card = ProceduralSprites::RoundedRect(96, 96, 20);
    for (int i = 0; i < 3; ++i) {
        Node& item = Box(root, "Table " + std::to_string(i), {180.f + 360 * i, 1000}, {320, 520});
        Image& face = item.AddComponent<Image>();
        face.SetSprite(card);
        face.SetType(ImageType::Sliced);
        face.SetColor(Color::FromRgba8(0xFA, 0xF7, 0xF0));
        Box(item, "Title", {160, 440}, {300, 80}).AddComponent<Text>("Duel").SetFontSize(48);
        Box(item, "Stake", {160, 80}, {300, 80}).AddComponent<Text>("Stake 500").SetFontSize(40);
    }
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "static";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5;
    if (mode != "static" && mode != "animating" && mode != "waiting" && mode != "playing") {
        std::fprintf(stderr, "usage: bench_idle static|animating|waiting|playing [seconds]\n");
        return 2;
    }
    Engine engine;
    auto made = MakeRenderBackend(RenderKind::Window, 540, 960);
    if (!made.renderer) {
        std::fprintf(stderr, "no window: %s\n", made.error.c_str());
        return 1;
    }
    SceneRenderer* renderer = made.renderer.get();
    engine.SetInputBackend(std::make_unique<SdlInputBackend>(renderer));
    engine.SetRenderBackend(std::move(made.renderer));
    std::unique_ptr<zob::bench::TableScene> table;
    if (mode == "static" || mode == "animating") {
        Node& screen = BuildScreen(engine);
        if (mode == "animating")
            Tweens::LocalRotateTo(*screen.FindChild("Table 1"), 30, 1.0).SetLoops(kInfiniteLoops, LoopType::Yoyo);
    } else {
        table = std::make_unique<zob::bench::TableScene>(engine);
        if (mode == "waiting") {
            table->Waiting();
        } else {
            table->Seat();
            // One card in flight at a time: a play, then the card dealt back, 0.6 s apart.
            auto refill = std::make_shared<bool>(false);
            engine.Routines().Every(0.6, [t = table.get(), refill] {
                if (*refill) t->Refill();
                else t->Move(false);
                *refill = !*refill;
            });
        }
    }

    // A second to settle (window mapped, first frames), then the measurement.
    engine.Run({.maxFrames = 60});
    const std::uint64_t presentedBefore = renderer->PresentedFrames();
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const std::uint64_t frames = engine.Run({.maxFrames = static_cast<std::uint64_t>(seconds * 60)});
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    const std::uint64_t presented = renderer->PresentedFrames() - presentedBefore;
    std::printf("%-9s  cpu %5.1f%% of one core  %6.1f frames/s stepped  %6.1f frames/s presented  (%.1f s)\n",
                mode.c_str(), 100 * cpu / wall, frames / wall, presented / wall, wall);
    return 0;
}
