/*
 * Steps a small engine holding a red box and a label, then counts presented frames and reads
 * pixels back to check when the renderer draws and how much of the picture it touches. The fixture
 * draws one frame up front, and DrawnAfter turns the running frame counter into a count for a
 * single change. The two partial redraw tests apply a change, keep the painter's part count and
 * the pixels, then invalidate the renderer and step again, so the same scene drawn whole serves as
 * the reference. The partial results have to be read first, because the next frame replaces them.
 */
#include "support/SteppedEngine.h"

#include "engine/anim/Tweens.h"
#include "engine/render/Painter.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/routines/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace zob::engine {
namespace {

using zob::testing::Near;

// A frame is drawn only when something in it changed; at rest the last picture stays.
class Redraw : public zob::testing::SteppedEngine {
protected:
    Redraw() : SteppedEngine({FixtureFolder("engine/fixtures"), Vec2{200, 300}}) {}
    void SetUp() override {
        UseOffscreen();
        Node& screen = Root("Screen");
        box = &SolidBox(screen, "Box", {50, 60}, {40, 20}, {1, 0, 0, 1});
        label = &Box(screen, "Label", {100, 200}, {180, 40}).AddComponent<Text>("12 500");
        // The first picture is drawn here, so each test starts from a settled scene with the
        // counter already at 1.
        Frames();
    }
    // Frames drawn while stepping one frame after `change`.
    std::uint64_t DrawnAfter(const std::function<void()>& change) {
        // The counter runs on for the whole test, so only the difference belongs to this change.
        const std::uint64_t before = renderer->PresentedFrames();
        change();
        Frames();
        return renderer->PresentedFrames() - before;
    }
    Image* box = nullptr;
    Text* label = nullptr;
};

TEST_F(Redraw, AStaticFrameIsSkippedAndAChangedOneDrawn) {
    EXPECT_EQ(renderer->PresentedFrames(), 1u);
    Frames(10);
    EXPECT_EQ(renderer->PresentedFrames(), 1u) << "nothing changed";
    EXPECT_TRUE(Near(Pixel(50, 60), {1, 0, 0, 1})) << "the last picture stays";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up on the same two nodes and are not undone, so their order matters:
    // "shown" needs "hidden" before it, and the pixel check at the end relies on the colour,
    // position and alpha set along the way. The last entry alters no node and still has to cause a
    // draw.
    const Case changes[] = {
        {"colour",
         [&] {
             box->SetColor({0, 0, 1, 1});
         }},
        {"position",
         [&] {
             box->GetNode().Transform().SetAnchoredPosition({52, 60});
         }},
        {"scale",
         [&] {
             box->GetNode().Transform().SetLocalScale({1.5f, 1, 1});
         }},
        {"text", [&] { label->SetText("12 600"); }},
        {"alpha of a group", [&] { box->GetNode().AddComponent<CanvasGroup>().SetAlpha(0.5f); }},
        {"hidden", [&] { box->GetNode().SetActive(false); }},
        {"shown", [&] { box->GetNode().SetActive(true); }},
        {"sprite", [&] { box->SetSprite(ProceduralSprites::Circle(16)); }},
        {"clip", [&] { label->GetNode().AddComponent<RectMask>(); }},
        {"invalidated", [&] { renderer->Invalidate(); }},
    };
    for (const auto& c : changes) {
        EXPECT_EQ(DrawnAfter(c.change), 1u) << c.what;
        // A second step without a change shows that the first one left nothing marked as changed;
        // otherwise one edit would keep the renderer drawing forever.
        EXPECT_EQ(DrawnAfter([] {}), 0u) << "after " << c.what;
    }
    // Full blue at group alpha 0.5 over black gives 0.5 in the blue channel, while the picture
    // itself stays opaque.
    EXPECT_TRUE(Near(Pixel(52, 60), {0, 0, 0.5f, 1}, 0.02f)) << "blue at half alpha, drawn by the last change";
}

TEST_F(Redraw, ATweenDrawsEveryFrameItRunsAndNoneAfter) {
    // Half a second takes 30 steps, 60 to the second, and the box moves in each of them, so 30
    // draws are expected. The further 30 frames must add none.
    Tweens::AnchorPosX(box->GetNode(), 150, 0.5);
    const std::uint64_t before = renderer->PresentedFrames();
    Seconds(0.5);
    EXPECT_EQ(renderer->PresentedFrames() - before, 30u);
    Frames(30);
    EXPECT_EQ(renderer->PresentedFrames() - before, 30u);
    EXPECT_TRUE(Near(Pixel(150, 60), {1, 0, 0, 1}));
}

// Offscreen, a frame that changed in a few places redraws only those places; the picture must be
// the one a whole redraw gives, to the last bit.
TEST_F(Redraw, RedrawingOnlyTheChangedPartsGivesTheWholeFramesPicture) {
    Node& screen = *box->GetNode().Parent();
    auto circle = ProceduralSprites::Circle(40);
    auto rounded = ProceduralSprites::RoundedRect(60, 40, 12);
    std::vector<Image*> shapes;
    // The shapes step by 23 across and 9 up or down while being 60 by 40, so neighbours overlap.
    // At alpha 0.75 an overlap that is blended twice, or in the wrong order, changes the pixels.
    // The rotations run from 0 to 85 degrees, which gives slanted edges whose bounds are not the
    // plain rects.
    for (int i = 0; i < 6; ++i) {
        Image& img =
            SolidBox(screen, "Shape", {40.f + 23 * i, 110.f + 9 * i}, {60, 40}, {0.3f + 0.1f * i, 0.8f, 0.5f, 0.75f});
        img.SetSprite(i % 2 ? circle : rounded);
        img.Transform().SetLocalRotation(17.f * i);
        shapes.push_back(&img);
    }
    // The child is 120 wide in a window of 70 and is turned as well, so the mask really cuts it,
    // and a redrawn part has to respect that cut.
    Node& window = Box(screen, "Window", {120, 240}, {70, 50});
    window.AddComponent<RectMask>();
    SolidBox(window, "Inside", {35, 25}, {120, 30}, {0.2f, 0.4f, 1, 0.9f}).Transform().SetLocalRotation(-25);
    // Draws the added nodes now; otherwise the first case would include their appearance along
    // with its nudge.
    Frames();

    // Copies all 200 by 300 pixels as four bytes each, 240000 in total, so that two pictures can
    // be compared exactly.
    auto picture = [&] {
        std::vector<std::uint8_t> px;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color c = renderer->Surface().ReadPixel(x, y).value_or(Color{});
                px.insert(px.end(), {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)});
            }
        return px;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool inParts;
    };
    const Case cases[] = {
        {"a nudge",
         [&] {
             // Moves the shape from (86, 128) by a fraction of a pixel, so its edges fall
             // differently on the pixel grid and not just one whole pixel further.
             shapes[2]->GetNode().Transform().SetAnchoredPosition({87.3f, 128.6f});
         },
         true},
        {"a turn", [&] { shapes[3]->Transform().SetLocalRotation(40); }, true},
        {"a fade",
         [&] {
             shapes[4]->SetColor({1, 0.2f, 0.2f, 0.4f});
         },
         true},
        {"two far apart",
         [&] {
             box->SetColor({0, 1, 0, 1});
             label->SetText("99");
         },
         true},
        {"the mask moves",
         [&] {
             window.Transform().SetAnchoredPosition({126, 233});
         },
         true},
        {"order", [&] { shapes[1]->GetNode().SetAsLastSibling(); }, true},
        {"one hidden", [&] { shapes[0]->GetNode().SetActive(false); }, true},
        {"one shown again and one moved",
         [&] { shapes[0]->GetNode().SetActive(true), shapes[5]->Transform().SetLocalRotation(3); }, true},
        {"two hidden", [&] { shapes[1]->GetNode().SetActive(false), shapes[4]->GetNode().SetActive(false); }, true},
    };
    // Each case starts from the whole picture drawn at the end of the one before, and keeps the
    // changes made so far.
    for (const Case& c : cases) {
        c.change();
        Frames();
        // Both the count and the pixels are taken before Invalidate, since the whole redraw resets
        // the count to 0 and overwrites the picture.
        const auto parts = renderer->Surface().GetPainter()->RedrawnParts();
        const auto inParts = picture();
        renderer->Invalidate();
        Frames();
        EXPECT_EQ(renderer->Surface().GetPainter()->RedrawnParts(), 0u) << "an invalidated frame is drawn whole";
        // Without this check a renderer that always drew whole frames would pass, as its two
        // pictures would be equal anyway.
        EXPECT_EQ(parts > 0, c.inParts) << c.what;
        EXPECT_TRUE(inParts == picture()) << c.what;
    }
}

// A turning ring leaves the middle of its hole alone: what lies there is not redrawn, and the
// parts it does redraw give the whole frame's picture, however the ring is turned, flipped,
// stretched or moved.
TEST_F(Redraw, ATurningRingRedrawsAroundItsHoleOnly) {
    Node& screen = *box->GetNode().Parent();
    constexpr int kTex = 160;
    std::vector<std::uint8_t> px(std::size_t(kTex) * kTex * 4, 0);
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x) {
            // Measures from the texel's centre to the picture's centre at 80. The texel (80, 80)
            // is about 0.7 away and stays empty, while (145, 80) is about 65.5 away and falls in
            // the band from 55 to 78.
            const float d = std::hypot(x + 0.5f - kTex / 2.f, y + 0.5f - kTex / 2.f);
            if (d < 55 || d > 78 || (x > 100 && y < 50)) continue;  // a gap, so every turn shows
            std::uint8_t* p = &px[std::size_t(y * kTex + x) * 4];
            p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 200, p[3] = std::uint8_t(120 + (x + y) % 136);
        }
    // Half the diagonal of this 30 by 44 box is about 27, so even turned it stays clear of the
    // ring's inner radius of 55.
    SolidBox(screen, "InTheHole", {100, 150}, {30, 44}, {0.9f, 0.9f, 0.2f, 1}).Transform().SetLocalRotation(12);
    // Its centre is 70 from the ring's centre, within the band, so the translucent rim has to be
    // blended over it again in each redrawn part.
    SolidBox(screen, "UnderTheRim", {100, 80}, {60, 30}, {0.2f, 0.3f, 0.9f, 1});
    Image& ring = Box(screen, "Ring", {100, 150}, {160, 160}).AddComponent<Image>();
    ring.SetSprite(std::make_shared<Sprite>(kTex, kTex, std::move(px)));
    Frames();

    auto picture = [&] {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color c = renderer->Surface().ReadPixel(x, y).value_or(Color{});
                out.insert(out.end(), {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)});
            }
        return out;
    };
    auto& t = ring.Transform();
    // The transform keeps what earlier cases set: the flip still has the turn of 137 degrees, and
    // "moved" puts the scale back to 1 itself. Where holeKept is false the hole is not checked,
    // only the picture.
    const struct {
        const char* what;
        std::function<void()> change;
        bool holeKept;
    } cases[] = {
        {"a small turn", [&] { t.SetLocalRotation(0.4f); }, true},
        {"a large turn", [&] { t.SetLocalRotation(137); }, true},
        {"flipped",
         [&] {
             t.SetLocalScale({-1, 1, 1});
         },
         true},
        {"stretched",
         [&] {
             t.SetLocalScale({1.3f, 0.8f, 1});
         },
         false},
        {"moved",
         [&] {
             t.SetLocalScale({1, 1, 1}), t.SetAnchoredPosition({93, 141});
         },
         false},
    };
    for (const auto& c : cases) {
        c.change();
        Frames();
        const auto* painter = renderer->Surface().GetPainter();
        // If no parts were redrawn, the hole check would have no boxes to look at and the
        // comparison would set one whole frame against another.
        ASSERT_GT(painter->RedrawnParts(), 0u) << c.what;
        if (c.holeKept) {
            // Ten pixels square around the ring's centre at (100, 150), far inside the hole, which
            // leaves the painter free to use boxes that reach some way into it.
            const PixelBox middle{95, 145, 105, 155};
            for (const PixelBox& changed : painter->ChangedBoxes())
                EXPECT_FALSE(changed.Intersects(middle))
                    << c.what << " " << changed.x0 << "," << changed.y0 << " " << changed.x1 << "," << changed.y1;
        }
        const auto inParts = picture();
        renderer->Invalidate();
        Frames();
        EXPECT_TRUE(inParts == picture()) << c.what;
    }
}

}  // namespace
}  // namespace zob::engine
