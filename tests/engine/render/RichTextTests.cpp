/*
 * Feeds marked-up strings to the rich text parser and compares the runs it returns, each a piece
 * of text with its colour, size and bold flag. A table of cases covers nesting, unclosed tags and
 * markup that has to stay as plain text; separate tests cover very long input and the colour
 * parser on its own.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"

namespace zob::engine {
namespace {

struct Expected {
    std::string text;
    Color color;
    float size;
    bool bold;
};

struct Case {
    const char* name;
    const char* input;
    std::vector<Expected> runs;
};

const Color W{1, 1, 1, 1};
const Color Red{1, 0, 0, 1};
// The markup name "green" means half-bright green, 128 of 255, and not the full channel.
const Color Green = Color::FromRgba8(0, 128, 0);
// The alpha byte comes last, matching the order of the digits in #11223380.
const Color Half = Color::FromRgba8(0x11, 0x22, 0x33, 0x80);

class RichTextTable : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextTable, SplitsIntoStyledRuns) {
    const Case& c = GetParam();
    // Only the size is set, so a run outside any tag shows the style's own defaults: white and not
    // bold.
    TextStyle base;
    base.size = 30;
    auto runs = ParseRichText(c.input, base);
    // Stops the test on a different count, because the loop indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input << " run " << i;
        EXPECT_EQ(runs[i].style.color, c.runs[i].color) << c.input << " run " << i;
        EXPECT_EQ(runs[i].style.size, c.runs[i].size) << c.input << " run " << i;
        EXPECT_EQ(runs[i].style.bold, c.runs[i].bold) << c.input << " run " << i;
    }
}

// A closing tag restores the style around it: in "nested", s has size 10 and green, and the b
// after both closings is white at 30 but still bold. A closing tag that does not match the
// innermost open one stays in the text. The case names become test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextTable,
    ::testing::Values(
        Case{"plain", "hello", {{"hello", W, 30, false}}},
        Case{"named", "a<color=red>b</color>c", {{"a", W, 30, false}, {"b", Red, 30, false}, {"c", W, 30, false}}},
        Case{"hex6", "<color=#FF0000>x</color>", {{"x", Red, 30, false}}},
        Case{"hex8", "<color=#11223380>x</color>", {{"x", Half, 30, false}}},
        Case{"quotedSize",
             "{0} <size='48'><b>7</b></size> / 9",
             {{"{0} ", W, 30, false}, {"7", W, 48, true}, {" / 9", W, 30, false}}},
        Case{"nested",
             "<b><color=green>g<size=10>s</size></color>b</b>",
             {{"g", Green, 30, true}, {"s", Green, 10, true}, {"b", W, 30, true}}},
        Case{"unclosedRunsToEnd", "<color=red>rest", {{"rest", Red, 30, false}}},
        Case{"unknownTagIsText", "<foo>x</foo>", {{"<foo>x</foo>", W, 30, false}}},
        Case{"badColourIsText", "<color=nope>x", {{"<color=nope>x", W, 30, false}}},
        Case{"badSizeIsText", "<size=big>x", {{"<size=big>x", W, 30, false}}},
        Case{"mismatchedCloseIsText", "<b>x</color>y</b>", {{"x</color>y", W, 30, true}}},
        Case{"loneBracket", "a < b > c", {{"a < b > c", W, 30, false}}},
        Case{"consoleMarkup",
             "<color=green> \xE2\x96\xB2 </color> msg",
             {{" \xE2\x96\xB2 ", Green, 30, false}, {" msg", W, 30, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Long runs of markup cost time in proportion to their length: a text of a million '<' would take
// minutes if each one looked for its '>' to the end.
TEST(RichTextLimits, LongRunsOfMarkupStayLinear) {
    const TextStyle base{};
    const std::string brackets(1000000, '<');
    const auto runs = ParseRichText(brackets, base);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text.size(), brackets.size());
    std::string opened;
    // Opens 200000 tags and closes none. Tags with no text between them yield no runs, so only the
    // final "x" comes back.
    for (int i = 0; i < 100000; ++i) opened += "<b><color=red>";
    const auto styled = ParseRichText(opened + "x", base);
    ASSERT_EQ(styled.size(), 1u);
    EXPECT_EQ(styled[0].text, "x");
}

// Names match whatever their case, as "Blue" shows. Five digits, a digit outside hex and an
// unknown name each give no colour.
TEST(ParseColor, AcceptsHexAndNamesOnly) {
    EXPECT_EQ(ParseColor("#00FF00"), Color(0, 1, 0, 1));
    EXPECT_EQ(ParseColor("Blue"), Color(0, 0, 1, 1));
    EXPECT_FALSE(ParseColor("#12345"));
    EXPECT_FALSE(ParseColor("#GG0000"));
    EXPECT_FALSE(ParseColor("chartreuse"));
}

}  // namespace
}  // namespace zob::engine
