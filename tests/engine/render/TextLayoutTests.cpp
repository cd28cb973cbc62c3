/*
 * Lays text out with the fonts found on the machine and checks the measurements and pictures that
 * come back: line counts, placement in the rect, truncation, whether the text fits and the
 * best-fit size. Most tests fill in TextSettings, directly or through Lay, and call TextLayout
 * without any node. Others put a Text component on a node and watch how its rebuild count, fit and
 * shown size follow changes to the text or rect. Expected values are mostly bounds or ratios,
 * since exact glyph sizes depend on the installed fonts.
 */
#include "support/SteppedEngine.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/render/TextLayout.h"
#include "engine/resources/FontLibrary.h"
#include "engine/ui/Text.h"

namespace zob::engine::testing {
namespace {

class TextLayoutTest : public zob::testing::SteppedEngine {
protected:
    TextLayoutTest() : SteppedEngine({FixtureFolder("engine/fixtures"), Vec2{200, 300}}) {}
    Resources& Res() { return Resources::Of(engine); }
    // Renders with the default font at size 30 and white space to spare below: text wraps, and
    // lines past the rect's height are kept unless the caller asks for Truncate.
    TextImage Lay(const std::string& text, float width, float height,
                  HorizontalWrapMode wrap = HorizontalWrapMode::Wrap,
                  VerticalWrapMode vertical = VerticalWrapMode::Overflow) {
        TextSettings s;
        s.text = text;
        s.font = Res().DefaultFont();
        s.style.size = 30;
        s.width = width;
        s.height = height;
        s.horizontalOverflow = wrap;
        s.verticalOverflow = vertical;
        return TextLayout::Render(Res().Fonts(), s);
    }
};

TEST_F(TextLayoutTest, SystemFontsCoverLatinAndChinese) {
    // Faces are tried in order and FaceFor returns an index into this list, so Latin letters come
    // from the first face and the Chinese glyph falls through to the second.
    const auto& faces = Res().DefaultFont()->Faces();
    ASSERT_GE(faces.size(), 2u) << "DejaVu Sans and WenQuanYi Micro Hei are expected on this machine";
    EXPECT_EQ(Res().Fonts().FaceFor(faces, U'A', 30), 0u);
    EXPECT_EQ(Res().Fonts().FaceFor(faces, U'\u4f60', 30), 1u);
}

// A text under a scale tween is drawn at a new pixel size nearly every frame; a long session must
// not hold a file open for each of them.
TEST_F(TextLayoutTest, ManySizesOfOneFontHoldNoFileEach) {
    // Counts the entries of Linux's per-process descriptor folder. Listing the folder takes a
    // descriptor itself, but it does so in both counts and cancels out.
    auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    const auto& faces = Res().DefaultFont()->Faces();
    // Opens the font once before the first count, so a file kept open for the font as a whole is
    // already included.
    ASSERT_NE(Res().Fonts().Open(faces.front(), 12, false, false), nullptr);
    const auto before = openFiles();
    // Makes 400 opens, two for each of 200 sizes. One descriptor per size would exceed the
    // allowance of two at once.
    for (int size = 13; size < 213; ++size) {
        ASSERT_NE(Res().Fonts().Open(faces.front(), size, false, false), nullptr) << size;
        ASSERT_NE(Res().Fonts().Open(faces.front(), size, true, false), nullptr) << size;
    }
    EXPECT_LE(openFiles(), before + 2);
}

TEST_F(TextLayoutTest, ASystemFamilyByNameLeadsTheChain) {
    auto chinese = Res().GetFont("WenQuanYi Micro Hei");
    ASSERT_FALSE(chinese->Faces().empty());
    EXPECT_NE(chinese->Faces().front().regular.path.find("wqy"), std::string::npos);
    EXPECT_EQ(chinese->Name(), "WenQuanYi Micro Hei");
    auto unknown = Res().GetFont("Dock11 Title");  // no such file or family: the system chain, name kept
    EXPECT_EQ(unknown->Name(), "Dock11 Title");
    // The unknown name keeps its label but draws with the same first face as the default font, so
    // a missing font still gives readable text.
    EXPECT_EQ(unknown->Faces().front().regular, Res().DefaultFont()->Faces().front().regular);
}

TEST_F(TextLayoutTest, WrapsAtWordsAndBetweenChineseGlyphs) {
    EXPECT_EQ(Lay("one two three four", 2000, 100).lineCount, 1);
    const auto wrapped = Lay("one two three four", 120, 400);
    EXPECT_GE(wrapped.lineCount, 2);
    // The wrapped block may pass the 120 wide rect by a few pixels at most.
    EXPECT_LE(wrapped.width, 120 + 4.f);
    EXPECT_EQ(Lay("one two\nthree", 2000, 400).lineCount, 2);
    // Eight glyphs without a space between them can only reach three lines if breaks are allowed
    // between glyphs.
    EXPECT_GE(Lay("\u4f60\u597d\u4f60\u597d\u4f60\u597d\u4f60\u597d", 70, 400).lineCount, 3);
    // The same text and width as above, but Overflow ignores the width and stays on one line.
    EXPECT_EQ(Lay("one two three four", 120, 400, HorizontalWrapMode::Overflow).lineCount, 1);
}

TEST_F(TextLayoutTest, TruncateDropsLinesThatDoNotFitButKeepsTheFirst) {
    const auto all = Lay("a\nb\nc\nd", 200, 1000, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate);
    EXPECT_EQ(all.lineCount, 4);
    // Taken from the measured block, because the line height depends on the font. Room for 2.2
    // lines must then give two whole lines, not a third cut through.
    const float lineHeight = all.preferredHeight / 4;
    EXPECT_EQ(Lay("a\nb\nc\nd", 200, lineHeight * 2.2f, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate).lineCount,
              2);
    // A height of 1 holds no line at all, yet the first is kept so that the label does not vanish.
    EXPECT_EQ(Lay("a\nb\nc\nd", 200, 1, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate).lineCount, 1);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
    TextSettings s;
    s.text = "Hi";
    s.font = Res().DefaultFont();
    s.style.size = 30;
    s.width = 300;
    s.height = 200;
    // Only the alignment changes between the three renders, so any difference in position comes
    // from it.
    s.alignment = TextAnchor::UpperLeft;
    const auto ul = TextLayout::Render(Res().Fonts(), s);
    s.alignment = TextAnchor::LowerRight;
    const auto lr = TextLayout::Render(Res().Fonts(), s);
    s.alignment = TextAnchor::MiddleCenter;
    const auto mc = TextLayout::Render(Res().Fonts(), s);
    EXPECT_LT(ul.left, 1);
    EXPECT_LT(ul.top, 1);
    // Left and top count from the rect's upper left corner, so the far edges of the lower right
    // block meet 300 and 200, and the centred one has its middle at (150, 100).
    EXPECT_NEAR(lr.left + lr.width, 300, 4);
    EXPECT_NEAR(lr.top + lr.height, 200, 2);
    EXPECT_NEAR(mc.left + mc.width / 2, 150, 3);
    EXPECT_NEAR(mc.top + mc.height / 2, 100, 3);
}

TEST_F(TextLayoutTest, ColouredRunsSitWhereUncolouredTextWould) {
    // Where the ink ends: a coloured last word must not drift away from the words before it.
    auto inkEnd = [](const TextImage& image) {
        // Finds the rightmost column with a texel more than half opaque, or -1 when there is none.
        // It looks at alpha and not colour, so the coloured word counts just like the plain one.
        int last = -1;
        for (int y = 0; y < image.sprite->Height(); ++y)
            for (int x = 0; x < image.sprite->Width(); ++x)
                if (image.sprite->PixelAt(x, y).a > 0.5f) last = std::max(last, x);
        return last;
    };
    // Each run's advance may be rounded on its own, and such an error can vary with the size, so
    // several sizes are tried.
    for (float size : {24.f, 30.f, 48.f}) {
        TextSettings s;
        s.font = Res().DefaultFont();
        s.style.size = size;
        // Wide enough to keep the text on one line; a wrap would move the last word for another
        // reason.
        s.width = 2000;
        s.height = 200;
        s.text = "Cards, coins & friends";
        const auto plain = TextLayout::Render(Res().Fonts(), s);
        s.text = "Cards, coins & <color=#FFD65A>friends</color>";
        const auto marked = TextLayout::Render(Res().Fonts(), s);
        // The helper reads through the sprite pointer, which is null for a text without a picture.
        ASSERT_TRUE(plain.sprite && marked.sprite);
        EXPECT_NEAR(inkEnd(marked), inkEnd(plain), 1) << "size " << size;
    }
}

TEST_F(TextLayoutTest, MarkupSizeMakesTheLineTaller) {
    // The tag doubles the size from 30 to 60. Asking for 1.5 times the height leaves room for
    // fonts whose line height does not grow in exact proportion.
    EXPECT_GT(Lay("x <size=60>y</size>", 500, 500).preferredHeight, Lay("x y", 500, 500).preferredHeight * 1.5f);
}

TEST_F(TextLayoutTest, UnchangedTextIsNotLaidOutAgain) {
    // The rebuild counts below depend on the label really being drawn, so rendering is set up
    // before the node is made.
    UseOffscreen();
    Node& screen = Root("Screen");
    Node& node = Box(screen, "Label", {100, 100}, {180, 60});
    Text& text = node.AddComponent<Text>("Score 10");
    text.SetColor({1, 1, 1, 1});
    Frames(5);
    EXPECT_EQ(text.RebuildCount(), 1);
    text.SetAlpha(0.5f);  // fades are applied when drawing
    // Setting an equal string must not count as a change, or a view that writes its score each
    // frame would lay it out each time.
    text.SetText("Score 10");
    Frames(3);
    EXPECT_EQ(text.RebuildCount(), 1);
    text.SetText("Score 11");
    Frames(2);
    EXPECT_EQ(text.RebuildCount(), 2);
    // The rect's width decides where lines break, so a new size needs a new layout even though the
    // text is the same.
    node.Transform().SetSizeDelta({100, 60});
    Frames(1);
    EXPECT_EQ(text.RebuildCount(), 3);
}

TEST_F(TextLayoutTest, RunawayTextIsCutNotAllocatedWhole) {
    const auto huge = Lay(std::string(20000, 'W'), 100, 100, HorizontalWrapMode::Overflow);
    ASSERT_TRUE(huge.sprite);
    EXPECT_LE(huge.sprite->Width(), 4096);
    // The preferred width still covers the whole string, although the picture is capped at 4096.
    // Code that sizes a rect from it thus sees the real extent.
    EXPECT_GT(huge.preferredWidth, 100000);
}

TEST_F(TextLayoutTest, EmptyOrInvisibleTextMakesNoPicture) {
    EXPECT_FALSE(Lay("", 100, 100).sprite);
    // Spaces take up width but leave no ink, so they give a null sprite just as the empty string
    // does.
    EXPECT_FALSE(Lay("   ", 100, 100).sprite);
    EXPECT_TRUE(Lay("x", 100, 100).sprite);
}

TEST_F(TextLayoutTest, TellsWhetherTheTextFitsItsRect) {
    // Fitting is more than staying inside the rect. "Leaderboard" has height to spare at 60 wide
    // but has to be split inside a word, which counts as not fitting, while Chinese text may break
    // between any of these glyphs and still fits.
    struct Case {
        const char* what;
        const char* text;
        float width, height;
        HorizontalWrapMode wrap;
        bool fits;
    } cases[] = {
        {"one line with room", "Watch", 400, 60, HorizontalWrapMode::Wrap, true},
        {"wrapped into lines that fit", "Watch a video", 140, 200, HorizontalWrapMode::Wrap, true},
        {"a second line below the rect", "Watch a video", 140, 40, HorizontalWrapMode::Wrap, false},
        {"a word split to wrap", "Leaderboard", 60, 400, HorizontalWrapMode::Wrap, false},
        {"Chinese wraps between glyphs", "\u770b\u89c6\u9891\u770b\u89c6\u9891", 70, 400, HorizontalWrapMode::Wrap,
         true},
        {"one line past the sides", "12 345 678", 60, 60, HorizontalWrapMode::Overflow, false},
        {"a line taller than the rect", "Hi", 200, 10, HorizontalWrapMode::Overflow, false},
    };
    // Truncate is on throughout, so a text whose extra lines are dropped must still report that it
    // did not fit.
    for (const auto& c : cases)
        EXPECT_EQ(Lay(c.text, c.width, c.height, c.wrap, VerticalWrapMode::Truncate).fits, c.fits) << c.what;
}

TEST_F(TextLayoutTest, BestFitShrinksToTheLargestSizeThatFitsAndNoFurther) {
    TextSettings s;
    s.text = "Watch a video";
    s.font = Res().DefaultFont();
    s.style.size = 30;
    s.width = 120;
    s.height = 40;
    s.verticalOverflow = VerticalWrapMode::Truncate;
    // The last argument is the smallest size allowed, and the settings' own size of 30 is the
    // largest.
    const float size = TextLayout::BestFitSize(Res().Fonts(), s, 8);
    ASSERT_LT(size, 30);
    EXPECT_GE(size, 8);
    auto at = [&](float px) {
        // Works on a copy, so trying other sizes leaves the settings for the later checks alone.
        TextSettings t = s;
        t.style.size = px;
        return TextLayout::Render(Res().Fonts(), t, false).fits;
    };
    EXPECT_TRUE(at(size));
    // Failing just one unit higher shows that the search did not stop early at some smaller size
    // that also fits.
    EXPECT_FALSE(at(size + 1)) << "a larger size would have fitted";
    s.width = 2000;
    EXPECT_EQ(TextLayout::BestFitSize(Res().Fonts(), s, 8), 30) << "a text that fits keeps its size";
    s.width = 5;
    // The minimum is returned even though the text does not fit at that size, so a caller that
    // cares has to check fits as well.
    EXPECT_EQ(TextLayout::BestFitSize(Res().Fonts(), s, 8), 8) << "nothing fits: the minimum";
}

TEST_F(TextLayoutTest, ABestFitTextFollowsItsTextAndRect) {
    Node& root = Root("root");
    Node& node = Box(root, "label", {100, 100}, {120, 40});
    auto& text = node.AddComponent<Text>("Watch a video");
    text.SetFontSize(30);
    text.SetVerticalOverflow(VerticalWrapMode::Truncate);
    // These questions are asked before any frame has been stepped, so the answers must be measured
    // on demand.
    EXPECT_FALSE(text.Fits());
    EXPECT_EQ(text.ShownFontSize(), 30) << "without best fit the size stays";
    text.SetBestFit(true);
    text.SetMinFontSize(8);
    EXPECT_LT(text.ShownFontSize(), 30);
    EXPECT_TRUE(text.Fits());
    text.SetText("Go");
    EXPECT_EQ(text.ShownFontSize(), 30) << "a shorter text grows back";
    text.SetText("Watch a video");
    // The height stays at 40, so it is the added width that lets the text sit on one line at full
    // size.
    node.Transform().SetSizeDelta({1000, 40});
    EXPECT_EQ(text.ShownFontSize(), 30) << "a wider rect is measured again";
    Frames(1);
}

// Settings come from template files and views, so any float can arrive; the four bytes 38 5b 85 41
// are the fuzzer's first finding against the layout, kept here with the settings around them.
TEST_F(TextLayoutTest, NonsenseSettingsGiveABoundedPictureAndABestFitSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float width, height, size, pixelsPerUnit, lineSpacing;
        TextAnchor alignment;
    };
    // All rows but the last spoil a single setting, so a failure points to its cause; the last
    // makes every number infinite. 3e38 is close to the largest float, so doubling it already
    // overflows. Nine different alignments are used because each places the block by its own
    // arithmetic.
    const Case cases[] = {
        {nan, 100, 30, 1, 1, TextAnchor::MiddleCenter},     {3e38f, 100, 30, 1, 1, TextAnchor::UpperCenter},
        {200, 3e38f, 30, 1, 1, TextAnchor::LowerRight},     {200, -1e9f, 30, 1, 1, TextAnchor::MiddleLeft},
        {200, 100, 30, 1, nan, TextAnchor::LowerLeft},      {200, 100, 30, 1, 1e30f, TextAnchor::UpperLeft},
        {200, 100, 30, 1, -1e30f, TextAnchor::LowerCenter}, {200, 100, 30, 1e30f, 1, TextAnchor::MiddleRight},
        {200, 100, 30, nan, 1, TextAnchor::UpperRight},     {200, 100, nan, 1, 1, TextAnchor::MiddleCenter},
        {200, 100, 1e30f, 1, 1, TextAnchor::MiddleCenter},  {inf, inf, inf, inf, inf, TextAnchor::LowerRight},
    };
    // The literal is split after \x85 because a hex escape takes every hex digit that follows and
    // would swallow the A. On its own the byte 85 is not valid UTF-8, so this text is malformed as
    // well.
    for (const std::string& text : {std::string("8[\x85"
                                                "A"),
                                    std::string("one <b>two</b> three\nfour")}) {
        for (const Case& c : cases) {
            // The same checks run for every row and text, so the trace says which settings failed.
            SCOPED_TRACE(::testing::Message() << c.width << " " << c.height << " " << c.size << " " << c.pixelsPerUnit
                                              << " " << c.lineSpacing << " " << int(c.alignment));
            TextSettings s;
            s.text = text;
            s.font = Res().DefaultFont();
            s.width = c.width;
            s.height = c.height;
            s.style.size = c.size;
            s.pixelsPerUnit = c.pixelsPerUnit;
            s.lineSpacing = c.lineSpacing;
            s.alignment = c.alignment;
            const TextImage image = TextLayout::Render(Res().Fonts(), s);
            for (float v : {image.left, image.top, image.width, image.height}) {
                EXPECT_TRUE(std::isfinite(v));
                EXPECT_LT(std::abs(v), 1e8f);
            }
            // No picture at all is an accepted outcome here; one that exists must stay within 4096
            // on both sides.
            if (image.sprite) {
                EXPECT_LE(image.sprite->Width(), 4096);
                EXPECT_LE(image.sprite->Height(), 4096);
            }
            // The minimum size is NaN here too, and comparisons with NaN are false, so a search
            // relying on them alone could return it.
            EXPECT_TRUE(std::isfinite(TextLayout::BestFitSize(Res().Fonts(), s, nan)));
        }
    }
}

}  // namespace
}  // namespace zob::engine::testing
