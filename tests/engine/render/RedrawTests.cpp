#include "support/SteppedEngine.h"

#include "engine/anim/Tweens.h"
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
        Frames();
    }
    // Frames drawn while stepping one frame after `change`.
    std::uint64_t DrawnAfter(const std::function<void()>& change) {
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
    const Case changes[] = {
        {"colour", [&] { box->SetColor({0, 0, 1, 1}); }},
        {"position", [&] { box->GetNode().Transform().SetAnchoredPosition({52, 60}); }},
        {"scale", [&] { box->GetNode().Transform().SetLocalScale({1.5f, 1, 1}); }},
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
        EXPECT_EQ(DrawnAfter([] {}), 0u) << "after " << c.what;
    }
    EXPECT_TRUE(Near(Pixel(52, 60), {0, 0, 0.5f, 1}, 0.02f)) << "blue at half alpha, drawn by the last change";
}

TEST_F(Redraw, ATweenDrawsEveryFrameItRunsAndNoneAfter) {
    Tweens::AnchorPosX(box->GetNode(), 150, 0.5);
    const std::uint64_t before = renderer->PresentedFrames();
    Seconds(0.5);
    EXPECT_EQ(renderer->PresentedFrames() - before, 30u);
    Frames(30);
    EXPECT_EQ(renderer->PresentedFrames() - before, 30u);
    EXPECT_TRUE(Near(Pixel(150, 60), {1, 0, 0, 1}));
}

}  // namespace
}  // namespace zob::engine
