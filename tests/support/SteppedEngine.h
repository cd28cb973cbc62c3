#pragma once

// An engine driven frame by frame on its own clock, for tests: scripted input routed through the event
// system, resources from assets/ or a fixture folder, and an optional offscreen picture.
//
// As a fixture:   class MyTest : public zob::testing::SteppedEngine {};  TEST_F(MyTest, ...) { Frames(3); }
// As a member:    zob::testing::SteppedEngine stepped;  stepped.Seconds(0.5);
//
// It derives from ::testing::Test so that it can be a fixture as it stands; used as a plain member it
// is an ordinary object (gtest never runs it). Nothing here sleeps: time is 1/60 s per frame.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace zob::testing {

class SteppedEngine : public ::testing::Test {
public:
    static constexpr double kFrame = 1.0 / 60;

    struct Options {
        // Resources root; empty: the engine's default (the repository's assets/).
        std::filesystem::path resources;
        // Canvas size; unset: the engine's default (1080x1920).
        std::optional<engine::Vec2> canvas;
    };

    SteppedEngine() : SteppedEngine(Options{}) {}
    explicit SteppedEngine(Options options) {
        if (!options.resources.empty()) UseResources(options.resources);
        engine.SetInputBackend(std::make_unique<engine::ScriptedInputBackend>());
        if (options.canvas) engine.GetScene().SetCanvasSize(*options.canvas);
        // A frame takes 1/60 s of wall time too, as at the players' pacing; a test of a faster game
        // clock (fixed step) sets a real clock of its own (ManualRealClock).
        engine.SetRealClock([e = &engine] { return e->Time(); });
    }

    // The repository's test fixture folder `tests/<relative>` (e.g. "engine/fixtures").
    static std::filesystem::path FixtureFolder(const std::string& relative) {
        return std::filesystem::path(ZOB_SOURCE_DIR) / "tests" / relative;
    }
    static std::filesystem::path AssetsFolder() { return std::filesystem::path(ZOB_SOURCE_DIR) / "assets"; }

    void UseResources(const std::filesystem::path& root) {
        engine.SetService<engine::Resources>(std::make_shared<engine::Resources>(root));
    }

    // Draws every frame into an offscreen picture the size of the canvas (one pixel per canvas pixel).
    void UseOffscreen(engine::Color clear = {0, 0, 0, 1}) {
        const engine::Vec2 size = engine.GetScene().CanvasSize();
        auto made = engine::MakeRenderBackend(engine::RenderKind::Offscreen, int(size.x), int(size.y));
        ASSERT_TRUE(made.renderer) << made.error;
        renderer = made.renderer.get();
        renderer->SetClearColor(clear);
        engine.SetRenderBackend(std::move(made.renderer));
    }

    // --- the clock ---
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Whole frames nearest to `seconds`.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }
    // Steps until `done` holds (checked before each frame); false if it still fails after maxFrames.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Step(kFrame);
        }
        return done();
    }
    // How many frames until `done` holds (checked after each frame), or -1 after maxFrames.
    int FramesUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 1; i <= maxFrames; ++i) {
            engine.Step(kFrame);
            if (done()) return i;
        }
        return -1;
    }

    // The real clock from now on reads `realNow`, which the test moves: waits on a peer then run at
    // a pace of the test's choosing, apart from the frames (as under --fixed-step).
    void ManualRealClock() {
        engine.SetRealClock([this] { return realNow; });
    }
    double realNow = 0;

    // --- input, through the scripted backend and the event system ---
    // A tap at the centre of the node's world rectangle; returns after the frames that deliver it
    // (press, then release), so the click has been handled.
    void Tap(const engine::Node& node) {
        EXPECT_TRUE(node.ActiveInHierarchy()) << "tapping inactive node " << node.Name();
        TapAt(node.Transform().WorldBounds().Center());
    }
    void TapAt(engine::Vec2 canvasPoint) {
        engine::ScriptedInputBackend::Tap(engine, canvasPoint);
        Frames(2);
    }
    // Press, `steps` moves and release over as many frames.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        engine::ScriptedInputBackend::Drag(engine, from, to, steps);
        Frames(steps + 2);
    }
    // Queues a key press and release; they are seen over the next two frames.
    void PressKey(engine::Key key) { engine::ScriptedInputBackend::PressKey(engine, key); }

    // --- scene helpers ---
    engine::Node& Root(const std::string& name, engine::SceneLayer layer = engine::SceneLayer::Screens) {
        return engine.GetScene().CreateRoot(name, layer);
    }
    // A node anchored at the parent's bottom-left corner, its centre at `centre`.
    static engine::Node& Box(engine::Node& parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size) {
        engine::Node& n = parent.AddChild(name);
        auto& t = n.Transform();
        t.SetAnchors({0, 0}, {0, 0});
        t.SetPivot({0.5f, 0.5f});
        t.SetAnchoredPosition(centre);
        t.SetSizeDelta(size);
        return n;
    }
    static engine::Image& SolidBox(engine::Node& parent, const std::string& name, engine::Vec2 centre,
                                   engine::Vec2 size, engine::Color color) {
        engine::Image& img = Box(parent, name, centre, size).AddComponent<engine::Image>();
        img.SetColor(color);
        return img;
    }

    // Colour at canvas pixel (x, y), y up, from the last frame drawn offscreen.
    engine::Color Pixel(int x, int y) {
        if (!renderer) {
            ADD_FAILURE() << "Pixel needs UseOffscreen()";
            return {-1, -1, -1, -1};
        }
        const int height = static_cast<int>(engine.GetScene().CanvasSize().y);
        auto c = renderer->Surface().ReadPixel(x, height - 1 - y);
        EXPECT_TRUE(c.has_value()) << "pixel " << x << "," << y << " outside the picture";
        return c.value_or(engine::Color{-1, -1, -1, -1});
    }

    engine::EventSystem& Events() { return engine::EventSystem::Of(engine); }
    engine::Input& Keys() { return engine::Input::Of(engine); }
    engine::Resources& Assets() { return engine::Resources::Of(engine); }

    engine::Engine engine;
    engine::SceneRenderer* renderer = nullptr;

private:
    void TestBody() override {}
};

inline bool Near(engine::Color a, engine::Color b, float tolerance = 2.5f / 255) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

inline std::string Str(engine::Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

}  // namespace zob::testing
