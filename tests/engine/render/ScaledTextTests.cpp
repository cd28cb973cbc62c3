#include "support/SteppedEngine.h"

#include <cmath>

#include "engine/ui/Text.h"

namespace zob::engine {
namespace {

// Text is rasterised at the scale it is drawn: a label scaled down to 0.42 looks like the same
// label laid out at 0.42 of the size, not like a big picture shrunk.
class ScaledText : public zob::testing::SteppedEngine {
protected:
    ScaledText() : SteppedEngine({FixtureFolder("engine/fixtures"), Vec2{400, 200}}) {}
    void SetUp() override { UseOffscreen(); }

    // A white label whose rect's bottom-left corner sits at `corner` once scaled.
    Text& Label(Vec2 corner, Vec2 size, float fontSize, float scale) {
        Node& n = Root("Label");
        auto& t = n.Transform();
        t.SetAnchors({0, 0}, {0, 0});
        t.SetPivot({0, 0});
        t.SetAnchoredPosition(corner);
        t.SetSizeDelta(size);
        t.SetLocalScale({scale, scale, 1});
        Text& text = n.AddComponent<Text>("Stake 500");
        text.SetFontSize(fontSize);
        text.SetAlignment(TextAnchor::MiddleCenter);
        text.SetColor({1, 1, 1, 1});
        return text;
    }
    // Mean difference of brightness between two equal blocks of the picture.
    float MeanDifference(Vec2 a, Vec2 b, Vec2 size) {
        float sum = 0;
        for (int y = 0; y < int(size.y); ++y)
            for (int x = 0; x < int(size.x); ++x)
                sum += std::fabs(Pixel(int(a.x) + x, int(a.y) + y).r - Pixel(int(b.x) + x, int(b.y) + y).r);
        return sum / (size.x * size.y);
    }
    float Ink(Vec2 a, Vec2 size) {
        float sum = 0;
        for (int y = 0; y < int(size.y); ++y)
            for (int x = 0; x < int(size.x); ++x) sum += Pixel(int(a.x) + x, int(a.y) + y).r;
        return sum / (size.x * size.y);
    }
};

TEST_F(ScaledText, ALabelAt042IsAsSharpAsTheSameLabelDrawnAt1) {
    // 250x50 at font 40, scaled 0.42, against 105x21 at font 16.8 unscaled: the same 105x21 pixels.
    Label({10, 20}, {250, 50}, 40, 0.42f);
    Label({10, 120}, {105, 21}, 16.8f, 1);
    Frames();
    const Vec2 block{105, 21};
    ASSERT_GT(Ink({10, 120}, block), 0.05f) << "the reference label is drawn";
    EXPECT_LT(MeanDifference({10, 20}, {10, 120}, block), 0.01f);
}

TEST_F(ScaledText, PicturesAreCachedPerPixelSize) {
    Text& text = Label({10, 20}, {250, 50}, 40, 1);
    Frames();
    EXPECT_EQ(text.RebuildCount(), 1);
    text.GetNode().Transform().SetLocalScale({0.42f, 0.42f, 1});
    Frames();
    EXPECT_EQ(text.RebuildCount(), 2);
    text.GetNode().Transform().SetLocalScale({0.421f, 0.421f, 1});  // the same pixel size
    Frames();
    text.GetNode().Transform().SetLocalScale({1, 1, 1});  // back to a size still cached
    Frames();
    EXPECT_EQ(text.RebuildCount(), 2);
    text.SetText("Stake 600");  // new content: every size is made again
    Frames();
    EXPECT_EQ(text.RebuildCount(), 3);
}

}  // namespace
}  // namespace zob::engine
