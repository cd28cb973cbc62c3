/*
 * Drives the engine's SDL window renderer and input backend through real SDL calls and checks what
 * comes out the other side. Each test puts its backends into an Engine, queues events on SDL's own
 * queue or adds scene content, and then runs a single Step, which both pumps input and draws. The
 * results are read back as pixels, a screenshot file, the pointer position or engine events. The
 * video driver is chosen by an environment variable that must be set before a window backend is
 * made.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Image.h"

namespace zob::engine {
namespace {

// Runs with SDL's offscreen video driver, so a real SDL window and renderer exist without a display.
class SdlBackends : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

TEST_F(SdlBackends, WindowDrawsLetterboxedAndMapsTheMouseToTheCanvas) {
    auto made = MakeRenderBackend(RenderKind::Window, 540, 1200);  // taller than 9:16: bars above and below
    if (!made.renderer) GTEST_SKIP() << "SDL offscreen video driver unavailable: " << made.error;
    Engine engine;
    // The raw pointer is taken before the move, because made.renderer is null afterwards. The
    // engine then holds the object while the input backend and the checks below keep using it.
    auto* renderer = made.renderer.get();
    engine.SetRenderBackend(std::move(made.renderer));
    engine.SetInputBackend(std::make_unique<SdlInputBackend>(renderer));
    auto& img = engine.GetScene().CreateRoot("S").AddComponent<Image>();
    img.SetColor({1, 0, 0, 1});
    engine.Step(1.0 / 60);
    // Canvas 1080x1920 at scale 0.5 is 540x960, centred: 120-pixel bars.
    EXPECT_EQ(renderer->Surface().ReadPixel(270, 600).value_or(Color{}), Color(1, 0, 0, 1));
    // Row 50 lies in the top bar, which covers rows 0 to 119, so no red may reach it. Row 600 is
    // 120 + 480, the middle of the canvas.
    EXPECT_EQ(renderer->Surface().ReadPixel(270, 50).value_or(Color{}).r, 0);
    // The process id keeps test processes that run at the same time from sharing a file.
    const auto shot = std::filesystem::temp_directory_path() / ("zob-window-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot(shot, &error)) << error;
    std::string why;
    auto back = Sprite::FromFile(shot.string(), {0.5f, 0.5f}, &why);
    // Removed before the assertion, so a failed load leaves no file behind.
    std::filesystem::remove(shot);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->PixelAt(270, 600), Color(1, 0, 0, 1));

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.windowID = SDL_GetWindowID(renderer->Surface().Window());
    e.button.x = 270;
    // Window y grows downwards and canvas y upwards, so row 1080 maps to canvas y 0. Column 270
    // divided by the scale 0.5 gives x 540.
    e.button.y = 120 + 960;  // the bottom edge of the canvas
    SDL_PushEvent(&e);
    engine.Step(1.0 / 60);
    const Vec2 p = Input::Of(engine).PointerPosition();
    EXPECT_NEAR(p.x, 540, 1);
    EXPECT_NEAR(p.y, 0, 1);
    EXPECT_TRUE(Input::Of(engine).PointerHeld());
}

TEST_F(SdlBackends, WindowEventsBecomeFocusAndQuit) {
    Engine engine;
    engine.SetInputBackend(std::make_unique<SdlInputBackend>());
    std::vector<bool> focus;
    int quits = 0;
    auto s1 = engine.FocusChanged.Add([&](bool f) { focus.push_back(f); });
    auto s2 = engine.QuitRequested.Add([&] { ++quits; });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event into its queue, so the same struct can be changed and pushed
    // again.
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    engine.Step(1.0 / 60);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(engine.QuitRequestedFlag());
}

TEST_F(SdlBackends, NoDisplayIsAClearErrorNotACrash) {
    // Replaces the value from SetUp, so the window backend has to fail. The failure must come back
    // as an empty renderer with an error text that points to the headless option.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    auto made = MakeRenderBackend(RenderKind::Window, 540, 960);
    EXPECT_FALSE(made.renderer);
    EXPECT_NE(made.error.find("--headless"), std::string::npos) << made.error;
}

}  // namespace
}  // namespace zob::engine
