/*
 * Checks that a window updated piece by piece ends up with the same bytes as one redrawn whole.
 * The fixture makes a window backend of the size given by the test parameter, hands it to the
 * engine and keeps a plain pointer for reading the result. The test builds one scene, then for
 * each change steps the engine, copies the window's pixels, forces a whole redraw and compares the
 * two copies.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/render/Painter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace zob::engine {
namespace {

// A window shows only the parts of a frame that changed; what it shows must be, to the last bit,
// what showing the whole frame gives. Runs with SDL's offscreen video driver (a real SDL window
// without a display), at the client's own size and at sizes whose scale is not a simple ratio.
class WindowPresent : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        // Must come before the backend is made, since SDL reads this variable when it starts its
        // video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto made = MakeRenderBackend(RenderKind::Window, GetParam().first, GetParam().second);
        if (!made.renderer) GTEST_SKIP() << "SDL offscreen video driver unavailable: " << made.error;
        // Taken before the move below empties made.renderer; from then on the engine owns the
        // backend and this pointer only borrows it.
        renderer = made.renderer.get();
        engine.SetRenderBackend(std::move(made.renderer));
    }

    Image& Shape(Node& parent, Vec2 centre, Vec2 size, Color color, float turn) {
        Node& n = parent.AddChild("Shape");
        auto& t = n.Transform();
        t.SetAnchors({0, 0}, {0, 0});
        t.SetAnchoredPosition(centre);
        t.SetSizeDelta(size);
        t.SetLocalRotation(turn);
        Image& img = n.AddComponent<Image>();
        img.SetColor(color);
        return img;
    }

    // The pixels the window shows now.
    std::vector<std::uint8_t> Shown() {
        SDL_Surface* s = SDL_GetWindowSurface(renderer->Surface().Window());
        std::vector<std::uint8_t> px;
        for (int y = 0; y < s->h; ++y) {
            // Rows start pitch bytes apart, which can be more than the pixels need. Copying row by
            // row keeps the padding, whose content means nothing, out of the comparison.
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
            px.insert(px.end(), row, row + std::size_t(s->w) * s->format->BytesPerPixel);
        }
        return px;
    }

    Engine engine;
    SceneRenderer* renderer = nullptr;
};

TEST_P(WindowPresent, ShowingTheChangedPartsGivesTheWholeFramesPicture) {
    Node& root = engine.GetScene().CreateRoot("Screen");
    root.AddComponent<Image>().SetColor({0.06f, 0.32f, 0.2f, 1});
    auto circle = ProceduralSprites::Circle(64);
    std::vector<Image*> shapes;
    // Centres run from (200, 500) to (850, 1350) and turns from 0 to 85. With alpha at 0.75, the
    // result depends on what was drawn beneath each shape.
    for (int i = 0; i < 6; ++i) {
        Image& img =
            Shape(root, {200.f + 130 * i, 500.f + 170 * i}, {220, 150}, {0.3f + 0.1f * i, 0.8f, 0.5f, 0.75f}, 17.f * i);
        if (i % 2) img.SetSprite(circle);
        shapes.push_back(&img);
    }
    Node& window = root.AddChild("Window");
    window.Transform().SetAnchors({0, 0}, {0, 0});
    window.Transform().SetAnchoredPosition({700, 1500});
    window.Transform().SetSizeDelta({300, 200});
    window.AddComponent<RectMask>();
    // The strip is 500 wide inside a mask 300 wide, so the mask has something to cut.
    Shape(window, {150, 100}, {500, 90}, {0.2f, 0.4f, 1, 0.9f}, -25);
    Node& labelNode = root.AddChild("Label");
    labelNode.Transform().SetAnchors({0, 0}, {0, 0});
    labelNode.Transform().SetAnchoredPosition({540, 1800});
    labelNode.Transform().SetSizeDelta({600, 120});
    Text& label = labelNode.AddComponent<Text>("12 500");
    label.SetFontSize(72);
    // Puts a first picture in the window, which the changes below can then update in parts.
    engine.Step(1.0 / 60);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a nudge by less than an output pixel",
         [&] {
             shapes[2]->Transform().SetAnchoredPosition({460.7f, 840.3f});
         }},
        {"a turn", [&] { shapes[3]->Transform().SetLocalRotation(40); }},
        {"a fade",
         [&] {
             shapes[4]->SetColor({1, 0.2f, 0.2f, 0.4f});
         }},
        {"two far apart, one at the edge",
         [&] {
             shapes[0]->Transform().SetAnchoredPosition({3, 5});
             label.SetText("99");
         }},
        {"the mask moves",
         [&] {
             window.Transform().SetAnchoredPosition({712, 1490});
         }},
    };
    // Changes add up: each case starts from the whole redraw that ended the one before.
    for (const Case& c : cases) {
        c.change();
        engine.Step(1.0 / 60);
        // Without this check, a step that showed the whole frame would make both copies the same
        // way and the comparison would prove nothing.
        EXPECT_GT(renderer->Surface().GetPainter()->RedrawnParts(), 0u) << c.what << ": shown in parts";
        const auto inParts = Shown();
        // The scene stays as it is between the two copies, so a difference can come only from how
        // the frame was shown.
        renderer->Invalidate();
        engine.Step(1.0 / 60);
        EXPECT_TRUE(inParts == Shown()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPresent,
                         ::testing::Values(std::pair{540, 960}, std::pair{700, 1100}, std::pair{1300, 2100},
                                           std::pair{250, 500}));

}  // namespace
}  // namespace zob::engine
