/*
 * Renders small scenes into an offscreen surface and compares single pixels with expected colours,
 * covering shape, blending, fills, masks, sorting, sprites and text. Each fixture test builds
 * nodes under a root, calls Frames to draw, then probes points a few pixels either side of an
 * expected edge. Coordinates are canvas pixels with y pointing up, and boxes are given by centre
 * and size. Changes to a scene show only after another Frames call. The last two tests use no
 * fixture and set up an Engine and a render backend themselves.
 */
#include "support/SteppedEngine.h"

#include <filesystem>
#include <functional>

#include "engine/render/Painter.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace zob::engine::testing {
namespace {

using zob::testing::Near;
using zob::testing::Str;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};

// Fixes the canvas at 200x300 and clears it to black, so a black probe means that nothing was
// drawn there. kWidth and kHeight repeat the size given to the base class and must change together
// with it.
class OffscreenPixels : public zob::testing::SteppedEngine {
protected:
    OffscreenPixels() : SteppedEngine({FixtureFolder("engine/fixtures"), Vec2{200, 300}}) {}
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 300;
    void SetUp() override { UseOffscreen(kBlack); }
};

// The arguments are expanded several times and Pixel is read again for the message, so pass
// expressions without side effects.
#define EXPECT_PIXEL(x, y, color) \
    EXPECT_TRUE(Near(Pixel(x, y), color)) << "at (" << (x) << ", " << (y) << ") got " << Str(Pixel(x, y))

TEST_F(OffscreenPixels, ImageIsDrawnWhereItsRectIs) {
    Node& screen = Root("Screen");
    // Centre (50, 60) and size 40x20 cover x 30 to 70 and y 50 to 70; the probes sit one to three
    // pixels from those edges.
    SolidBox(screen, "Red", {50, 60}, {40, 20}, kRed);
    Frames();
    EXPECT_PIXEL(50, 60, kRed);
    EXPECT_PIXEL(31, 51, kRed);
    EXPECT_PIXEL(68, 68, kRed);
    EXPECT_PIXEL(28, 60, kBlack);
    EXPECT_PIXEL(50, 73, kBlack);
    EXPECT_PIXEL(50, 200, kBlack);
}

TEST_F(OffscreenPixels, AlphaBlendsOverWhatIsBelowAndGroupsMultiply) {
    Node& screen = Root("Screen");
    SolidBox(screen, "Blue", {100, 100}, {100, 100}, kBlue);
    SolidBox(screen, "HalfRed", {100, 100}, {40, 40}, {1, 0, 0, 0.5f});
    Node& grouped = Box(screen, "Group", {100, 200}, {100, 60});
    grouped.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    // Child positions count from the parent's bottom-left corner, so (50, 30) is the middle of the
    // 100x60 group.
    Node& inner = Box(grouped, "Inner", {50, 30}, {100, 60});
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    SolidBox(inner, "Red", {50, 30}, {100, 60}, kRed);
    Frames();
    // Half of red over blue leaves (0.5, 0, 0.5).
    EXPECT_PIXEL(100, 100, Color(0.5f, 0, 0.5f, 1));
    EXPECT_PIXEL(60, 100, kBlue);
    // The two nested groups multiply, 0.5 * 0.5 = 0.25, and red at that strength over black gives
    // 0.25.
    EXPECT_PIXEL(100, 200, Color(0.25f, 0, 0, 1));
}

TEST_F(OffscreenPixels, RotationTurnsTheQuad) {
    Node& screen = Root("Screen");
    Image& bar = SolidBox(screen, "Bar", {100, 150}, {120, 10}, kRed);
    // Turned by 90 degrees, the 120x10 bar covers x 95 to 105 and y 90 to 210, so points 50 above
    // and below the centre are red and those beside it are not.
    bar.Transform().SetLocalRotation(90);
    Frames();
    EXPECT_PIXEL(100, 150 + 50, kRed);
    EXPECT_PIXEL(100, 150 - 50, kRed);
    EXPECT_PIXEL(100 + 50, 150, kBlack);
    EXPECT_PIXEL(100 - 50, 150, kBlack);
}

TEST_F(OffscreenPixels, HorizontalFillCutsAtTheAmount) {
    Node& screen = Root("Screen");
    Image& left = SolidBox(screen, "Left", {100, 100}, {100, 20}, kRed);
    left.SetType(ImageType::Filled);
    // The box runs from x 50 to 150, so 0.3 of it ends at 80, between the probes at 78 and 82.
    left.SetFillAmount(0.3f);
    Image& right = SolidBox(screen, "Right", {100, 200}, {100, 20}, kRed);
    right.SetType(ImageType::Filled);
    // Origin 1 starts the fill at the right edge: a quarter of 100 pixels reaches back from 150 to
    // 125.
    right.SetFillOrigin(1);
    right.SetFillAmount(0.25f);
    Frames();
    EXPECT_PIXEL(52, 100, kRed);
    EXPECT_PIXEL(78, 100, kRed);
    EXPECT_PIXEL(82, 100, kBlack);
    EXPECT_PIXEL(148, 200, kRed);
    EXPECT_PIXEL(127, 200, kRed);
    EXPECT_PIXEL(123, 200, kBlack);
}

TEST_F(OffscreenPixels, RadialFillSweepsClockwiseFromTheTop) {
    Node& screen = Root("Screen");
    // Each probe lies 30 pixels from the centre along both axes, the middle of one quadrant, so
    // every quarter step of the amount turns exactly one probe on or off.
    Image& timer = SolidBox(screen, "Timer", {100, 150}, {100, 100}, kRed);
    timer.SetType(ImageType::Filled);
    timer.SetFillMethod(FillMethod::Radial360);
    timer.SetFillOrigin(int(RadialOrigin::Top));
    timer.SetFillAmount(0.25f);  // the quarter from 12 to 3 o'clock
    Frames();
    EXPECT_PIXEL(100 + 30, 150 + 30, kRed);
    EXPECT_PIXEL(100 - 30, 150 + 30, kBlack);
    EXPECT_PIXEL(100 + 30, 150 - 30, kBlack);
    EXPECT_PIXEL(100 - 30, 150 - 30, kBlack);

    timer.SetFillAmount(0.75f);
    Frames();
    EXPECT_PIXEL(100 + 30, 150 + 30, kRed);
    EXPECT_PIXEL(100 + 30, 150 - 30, kRed);
    EXPECT_PIXEL(100 - 30, 150 - 30, kRed);
    EXPECT_PIXEL(100 - 30, 150 + 30, kBlack);

    // An amount of zero must draw nothing, not wrap round to a full circle.
    timer.SetFillAmount(0);
    Frames();
    EXPECT_PIXEL(100 + 30, 150 + 30, kBlack);

    timer.SetFillClockwise(false);  // from the top towards 9 o'clock
    timer.SetFillAmount(0.25f);
    Frames();
    EXPECT_PIXEL(100 - 30, 150 + 30, kRed);
    EXPECT_PIXEL(100 + 30, 150 + 30, kBlack);

    // Direction and amount carry over from the step before: still counter-clockwise and a quarter,
    // which from the bottom fills the lower right.
    timer.SetFillOrigin(int(RadialOrigin::Bottom));  // from 6 o'clock towards 3 o'clock
    Frames();
    EXPECT_PIXEL(100 + 30, 150 - 30, kRed);
    EXPECT_PIXEL(100 - 30, 150 - 30, kBlack);
}

TEST_F(OffscreenPixels, RectMaskClipsDrawing) {
    Node& screen = Root("Screen");
    Node& window = Box(screen, "Window", {100, 150}, {60, 60});
    window.AddComponent<RectMask>();
    // The window covers x 70 to 130. The bar inside it would reach from 10 to 190, so both 65 and
    // 135 are black only because of the mask.
    SolidBox(window, "Wide", {30, 30}, {180, 20}, kRed);
    Frames();
    EXPECT_PIXEL(100, 150, kRed);
    EXPECT_PIXEL(128, 150, kRed);
    EXPECT_PIXEL(135, 150, kBlack);
    EXPECT_PIXEL(65, 150, kBlack);
}

TEST_F(OffscreenPixels, TurnedRectMaskClipsToItsOwnShape) {
    Node& screen = Root("Screen");
    Node& window = Box(screen, "Window", {100, 150}, {60, 60});
    // Half the diagonal is 30 * 1.414, about 42. A point is inside while its x and y distances
    // from the centre add up to less: 38 + 0 is, 28 + 28 = 56 is not.
    window.Transform().SetLocalRotation(45);  // a diamond reaching 42 pixels from its centre
    window.AddComponent<RectMask>();
    Node& content = window.AddChild("Content");
    content.Transform().SetLocalRotation(-45);  // back upright, larger than the diamond
    content.Transform().SetSizeDelta({200, 200});
    content.AddComponent<Image>().SetColor(kRed);
    Frames();
    EXPECT_PIXEL(100, 150, kRed);
    EXPECT_PIXEL(100 + 38, 150, kRed);
    EXPECT_PIXEL(100 + 28, 150 + 28, kBlack);  // inside the bounds, outside the diamond
    EXPECT_PIXEL(100 - 28, 150 - 28, kBlack);
    EXPECT_PIXEL(100 + 50, 150, kBlack);
}

TEST_F(OffscreenPixels, LayersAndSortOrderDecideWhatIsOnTop) {
    // Created first, yet expected on top, so the layer has to outweigh creation order. High is
    // likewise created before Low and wins by its sorting order of 3 against 1.
    Node& popup = Root("Popup", SceneLayer::Popups);
    SolidBox(popup, "P", {100, 100}, {20, 20}, kBlue);
    Node& high = Root("High");
    high.AddComponent<Canvas>().SetSortingOrder(3);
    SolidBox(high, "H", {100, 100}, {60, 60}, kRed);
    Node& low = Root("Low");
    low.AddComponent<Canvas>().SetSortingOrder(1);
    SolidBox(low, "L", {100, 100}, {100, 100}, {0, 1, 0, 1});
    Frames();
    EXPECT_PIXEL(100, 100, kBlue);
    // At x 120 the small popup box has ended at 110, leaving High over Low; at x 140 High has
    // ended too, at 130.
    EXPECT_PIXEL(120, 100, kRed);
    EXPECT_PIXEL(140, 100, Color(0, 1, 0, 1));
    // Disabling the canvas takes High's drawing away with it, so Low shows at the same point.
    high.GetComponent<Canvas>()->SetEnabled(false);
    Frames();
    EXPECT_PIXEL(120, 100, Color(0, 1, 0, 1));
}

TEST_F(OffscreenPixels, SlicedImageKeepsCornersUnstretched) {
    Node& screen = Root("Screen");
    auto rounded = Resources::Of(engine).GetSprite("@rounded:10");
    // Bottom-left corner at (10, 100) and (10, 200); 180x40 each.
    Image& sliced = SolidBox(screen, "Sliced", {100, 120}, {180, 40}, kRed);
    sliced.SetSprite(rounded);
    sliced.SetType(ImageType::Sliced);
    Image& stretched = SolidBox(screen, "Stretched", {100, 220}, {180, 40}, kRed);
    stretched.SetSprite(rounded);
    Frames();
    // Sliced, the corner ends 10 pixels in, so 12 pixels in the bottom edge is already straight
    // and red. In the stretched image the corner is wider than it was, and a point 9 pixels in is
    // still cut away.
    EXPECT_PIXEL(10 + 12, 100, kRed);  // a 10-pixel corner
    EXPECT_PIXEL(10 + 0, 100 + 0, kBlack);
    EXPECT_PIXEL(10 + 9, 200, kBlack);  // the corner stretched with the picture
    EXPECT_PIXEL(100, 120, kRed);
}

TEST_F(OffscreenPixels, PreserveAspectAndNativeSizeFollowThePicture) {
    Node& screen = Root("Screen");
    auto wide = ProceduralSprites::Solid(40, 10, {1, 1, 1, 1});
    Image& fitted = SolidBox(screen, "Fitted", {100, 100}, {100, 100}, kRed);
    fitted.SetSprite(wide);
    // A 4:1 picture in a 100x100 box becomes 100x25, covering y 87.5 to 112.5; hence red at 110
    // and black at 115 and 85.
    fitted.SetPreserveAspect(true);  // 100x25, centred
    Image& native = SolidBox(screen, "Native", {100, 220}, {7, 7}, kBlue);
    native.SetSprite(wide);
    native.SetNativeSize();
    // Read before a frame is drawn: SetNativeSize takes effect at once. The 40-pixel width then
    // ends at x 120, between the probes at 119 and 122.
    EXPECT_EQ(native.Transform().Size(), Vec2(40, 10));
    Frames();
    EXPECT_PIXEL(100, 100, kRed);
    EXPECT_PIXEL(60, 110, kRed);
    EXPECT_PIXEL(100, 115, kBlack);
    EXPECT_PIXEL(100, 85, kBlack);
    EXPECT_PIXEL(119, 220, kBlue);
    EXPECT_PIXEL(122, 220, kBlack);
}

TEST_F(OffscreenPixels, SpritePixelsAreSampledAndTinted) {
    Node& screen = Root("Screen");
    // Left half white, right half transparent.
    std::vector<std::uint8_t> px(4 * 2 * 1, 0);
    // Four bytes per texel in RGBA order: the first texel becomes opaque white, the second stays
    // all zero and so transparent.
    px[0] = px[1] = px[2] = px[3] = 255;
    Image& img = SolidBox(screen, "Sprite", {100, 100}, {40, 40}, {0, 1, 0, 1});
    img.SetSprite(std::make_shared<Sprite>(2, 1, px));
    Frames();
    // White times the green tint is green. Both probes keep well away from the seam between the
    // two texels at x 100.
    EXPECT_PIXEL(85, 100, Color(0, 1, 0, 1));
    EXPECT_PIXEL(115, 100, kBlack);
}

// A background that covers the whole frame with opaque pixels saves clearing it first; one that
// leaves any pixel uncovered or see-through must not show the last frame there.
TEST_F(OffscreenPixels, ABackgroundThatLetsAnyPixelThroughStillClears) {
    Node& screen = Root("Screen");
    Image& bg = SolidBox(screen, "Background", {100, 150}, {200, 300}, kRed);
    std::vector<std::uint8_t> holed(4 * 2 * 2, 255);
    // Byte 7 is the alpha of the second texel in the first row. Stretched over the frame, that
    // texel covers the top right quarter, whose centre (150, 225) is the probe.
    holed[4 * 1 + 3] = 0;  // the top right texel is empty
    const auto holedSprite = std::make_shared<Sprite>(2, 2, holed);
    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 at;
        Color expected;
    };
    // Each change is drawn after an all-red frame, so a skipped clear would let red through. Moved
    // one pixel right, the background leaves column 0 bare; at half alpha, blue over black gives
    // 0.5 blue, while over the old red it would also hold 0.5 red.
    const Case cases[] = {
        {"opaque over all", [&] { bg.SetColor(kBlue); }, {150, 225}, kBlue},
        {"a see-through texel",
         [&] {
             bg.SetSprite(holedSprite);
             bg.SetColor(kBlue);
         },
         {150, 225},
         kBlack},
        {"one pixel short",
         [&] {
             bg.Transform().SetAnchoredPosition({101, 150});
             bg.SetColor(kBlue);
         },
         {0, 150},
         kBlack},
        {"faded",
         [&] {
             bg.SetColor({0, 0, 1, 0.5f});
         },
         {100, 150},
         Color(0, 0, 0.5f, 1)},
    };
    for (const Case& c : cases) {
        // Undoes the previous case in full, since all the cases share one background image.
        bg.SetSprite(nullptr);
        bg.SetColor(kRed);
        bg.Transform().SetAnchoredPosition({100, 150});
        Frames();
        // Proves that the earlier frame really was red at the probe; otherwise a missing clear
        // could go unnoticed.
        ASSERT_TRUE(Near(Pixel(int(c.at.x), int(c.at.y)), kRed)) << c.what;
        c.change();
        Frames();
        EXPECT_TRUE(Near(Pixel(int(c.at.x), int(c.at.y)), c.expected))
            << c.what << ": got " << Str(Pixel(int(c.at.x), int(c.at.y)));
    }
}

TEST_F(OffscreenPixels, TextDrawsInkInsideItsRect) {
    Node& screen = Root("Screen");
    Node& node = Box(screen, "Label", {100, 150}, {180, 60});
    Text& text = node.AddComponent<Text>("<b>WWW</b> \xE4\xBD\xA0\xE5\xA5\xBD");  // Latin and Chinese together
    text.SetFontSize(40);
    text.SetColor({1, 1, 1, 1});
    text.SetAlignment(TextAnchor::MiddleCenter);
    Frames();
    int inkInside = 0, inkOutside = 0;
    // Every second pixel both ways gives 100 * 150 = 15000 samples, a quarter of the frame. The
    // inside range, x 10 to 190 and y 120 to 180, is the 180x60 label box around (100, 150).
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            const bool ink = Pixel(x, y).r > 0.5f;
            const bool inside = x >= 10 && x < 190 && y >= 120 && y < 180;
            (inside ? inkInside : inkOutside) += ink;
        }
    EXPECT_GT(inkInside, 40);
    EXPECT_EQ(inkOutside, 0);
}

TEST_F(OffscreenPixels, ExtremeTransformsDrawNothingOrClampedButNeverCrash) {
    Node& screen = Root("Screen");
    auto big = ProceduralSprites::Solid(512, 512, kRed);
    // Almost nothing, enormous, flat with no width, and tiny one way while huge the other. All
    // four images stay in the scene and are drawn together.
    const Vec3 scales[] = {{1e-7f, 1e-7f, 1}, {1e7f, 1e7f, 1}, {0, 1, 1}, {1e-7f, 1e5f, 1}};
    for (const Vec3& s : scales) {
        Image& img = SolidBox(screen, "Odd", {100, 150}, {50, 50}, {1, 1, 1, 1});
        img.SetSprite(big);
        img.Transform().SetLocalScale(s);
        img.Transform().SetLocalRotation(33);
    }
    // 3e9 is larger than a 32-bit int can hold, so the position must be clipped or rejected before
    // it becomes a pixel index.
    Image& far = SolidBox(screen, "Far", {3e9f, -3e9f}, {50, 50}, kRed);
    (void)far;
    Frames(2);
    // No pixel is checked; getting here without a crash is the whole result.
    SUCCEED();
}

TEST_F(OffscreenPixels, ScreenshotIsAPng) {
    Node& screen = Root("Screen");
    SolidBox(screen, "Red", {50, 60}, {40, 20}, kRed);
    Frames();
    // The process id keeps test processes running side by side from writing the same file.
    const auto path = std::filesystem::temp_directory_path() / ("zob-shot-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot(path, &error)) << error;
    std::string why;
    auto back = Sprite::FromFile(path.string(), {0.5f, 0.5f}, &why);
    // Removed before the result is checked, so a picture that fails to load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->Width(), kWidth);
    // Sprite rows count from the top while canvas y counts from the bottom: y 60 is row 300 - 1 -
    // 60 = 239.
    EXPECT_TRUE(Near(back->PixelAt(50, kHeight - 1 - 60), kRed));
}

TEST(RenderSurfaces, NoneDrawsNothingAndCannotScreenshot) {
    auto made = MakeRenderBackend(RenderKind::None, 10, 10);
    // Even the kind that draws nothing supplies a renderer object, so the engine can step as
    // usual; only the screenshot fails, with a message.
    ASSERT_TRUE(made.renderer);
    Engine engine;
    engine.SetRenderBackend(std::move(made.renderer));
    engine.GetScene().CreateRoot("S").AddComponent<Image>();
    engine.Step(1.0 / 60);
    auto* r = static_cast<SceneRenderer*>(engine.RenderBackend());
    std::string error;
    EXPECT_FALSE(r->SaveScreenshot("/tmp/never.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST(RenderSurfaces, LetterboxMapsOutputPixelsToTheCanvas) {
    // 300x300 output for a 100x200 canvas: scale 1.5, 75-pixel bars left and right.
    auto made = MakeRenderBackend(RenderKind::Offscreen, 300, 300);
    ASSERT_TRUE(made.renderer);
    Engine engine;
    engine.GetScene().SetCanvasSize({100, 200});
    // Taken before the move below, which empties made.renderer; the engine owns the renderer from
    // then on, so this pointer must not outlive it.
    auto* r = made.renderer.get();
    engine.SetRenderBackend(std::move(made.renderer));
    engine.Step(1.0 / 60);
    // Output y runs downwards, so (75, 300), just past the left bar at the bottom, is canvas (0,
    // 0). The middle gives (150 - 75) / 1.5 = 50 and (300 - 150) / 1.5 = 100.
    const Vec2 bottomLeft = r->OutputToCanvas({75, 300});
    EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
    EXPECT_NEAR(bottomLeft.y, 0, 1e-3);
    const Vec2 centre = r->OutputToCanvas({150, 150});
    EXPECT_NEAR(centre.x, 50, 1e-3);
    EXPECT_NEAR(centre.y, 100, 1e-3);
}

}  // namespace
}  // namespace zob::engine::testing
