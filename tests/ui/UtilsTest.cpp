/*
 * Checks timed number routines, upper-casing and the choice of avatar colours. The routines run on
 * a stepped engine and report through callbacks, so tests compare both the values and the engine
 * time at which they came. The text and colour tests need no engine and call the functions
 * directly.
 */
#include "ui/Utils.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "support/SteppedEngine.h"

#include "engine/core/Engine.h"

using namespace zob;
using engine::Engine;

namespace {

class CountDown : public zob::testing::SteppedEngine {};
class SmoothNumberChange : public zob::testing::SteppedEngine {};

// One report of the countdown with the engine time at which it arrived.
struct Tick {
    double time;
    int value;
};

TEST_F(CountDown, ReportsOneValuePerIntervalThenCompletes) {
    std::vector<Tick> ticks;
    double doneAt = -1;
    engine.Routines().Start(Utils::CountDown(
        3, 1.0f,
        [&](int v) {
            ticks.push_back({engine.Time(), v});
        },
        [&] { doneAt = engine.Time(); }));
    // Four seconds of frames for a three-second countdown, so a surplus report would be caught by
    // the count.
    Frames(60 * 4);
    ASSERT_EQ(ticks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The start value itself is not reported: from 3 the values are 2, 1 and 0, at 1, 2 and 3
        // s.
        EXPECT_EQ(ticks[i].value, 2 - i);
        EXPECT_NEAR(ticks[i].time, i + 1.0, 2 * kFrame);
    }
    EXPECT_DOUBLE_EQ(doneAt, ticks.back().time);  // right after the 0, same frame
}

TEST_F(CountDown, ZeroCompletesAtOnceAndNoCallbackMeansNothing) {
    int reported = 0, done = 0;
    engine.Routines().Start(Utils::CountDown(
        0, 1.0f, [&](int) { ++reported; }, [&] { ++done; }));
    EXPECT_EQ(done, 1);  // inside Start, before any frame
    engine.Routines().Start(Utils::CountDown(
        -2, 1.0f, [&](int) { ++reported; }, [&] { ++done; }));
    EXPECT_EQ(done, 2);  // a negative start does not run away
    // Without a report callback the completion is not called either, so done stays at 2. The 60
    // frames far exceed the 0.3 s that the countdown would take, and the routine count shows that
    // nothing keeps waiting.
    engine.Routines().Start(Utils::CountDown(3, 0.1f, nullptr, [&] { ++done; }));
    Frames(60);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(engine.Routines().RoutineCount(), 0u);
}

TEST_F(SmoothNumberChange, RisesThroughTruncatedValuesAndEndsOnTheTarget) {
    std::vector<int> values;
    double doneAt = -1;
    engine.Routines().Start(Utils::SmoothNumberChange(
        500, 800, 0.7f, [&](int v) { values.push_back(v); }, [&] { doneAt = engine.Time(); }));
    // Two seconds, well past the 42 frames that 0.7 s takes, so the last value is the final one.
    Frames(120);
    ASSERT_GT(values.size(), 30u);
    EXPECT_EQ(values.back(), 800);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GE(values.front(), 500);
    EXPECT_LT(values.front(), 520);
    EXPECT_NEAR(doneAt, 0.7, 2 * kFrame);
    // Truncated, not rounded: after 1 frame, 500 + 300/42 = 507.14 -> 507.
    EXPECT_EQ(values.front(), 507);
}

TEST_F(SmoothNumberChange, FallingAndNegativeValuesTruncateTowardZero) {
    std::vector<int> values;
    engine.Routines().Start(Utils::SmoothNumberChange(10, -10, 0.5f, [&](int v) { values.push_back(v); }));
    Frames(60);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), -10);
    // Sorted when read backwards, so the values never rise on the way down.
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
    // Frame 27 of 30: 10 - 20*0.9 = -8.0; frame 28: -8.666 -> -8 (toward zero, not -9).
    EXPECT_NE(std::find(values.begin(), values.end(), -8), values.end());
}

TEST_F(SmoothNumberChange, ZeroTimeReportsTheTargetTwice) {
    std::vector<int> values;
    int done = 0;
    engine.Routines().Start(Utils::SmoothNumberChange(
        1, 9, 0.0f, [&](int v) { values.push_back(v); }, [&] { ++done; }));
    // No frame is stepped: both reports and the completion happen inside Start. A callback must
    // therefore cope with receiving the same value twice.
    EXPECT_EQ(values, (std::vector<int>{9, 9}));
    EXPECT_EQ(done, 1);
}

TEST(TextCase, UpperCaseIsLetterByLetterInEveryScriptAndLeavesTheRest) {
    // Malformed input must come through unchanged: a lone 0xff byte and a three-byte sequence cut
    // after two. The literals with \xff are split because a hex escape swallows every hex digit
    // after it, and the b would count as one.
    const std::pair<const char*, const char*> cases[] = {
        {"anna", "ANNA"},
        {"élodie", "ÉLODIE"},
        {"юля", "ЮЛЯ"},
        {"ωμέγα", "ΩΜΈΓΑ"},
        {"łukasz", "ŁUKASZ"},
        {"李雷 lei", "李雷 LEI"},
        {"9lives!", "9LIVES!"},
        {"", ""},
        {"a\xff"
         "b",
         "A\xff"
         "B"},
        {"\xe2\x82", "\xe2\x82"},
    };
    for (auto [text, upper] : cases) EXPECT_EQ(Utils::ToUpper(text), upper) << text;
}

TEST(AvatarColors, APlayerKeepsOnePairAndPlayersGetThemAll) {
    const auto& c = Utils::AvatarColors();
    std::set<int> seen;
    for (long long id = 1; id <= 40; ++id) {
        EXPECT_EQ(Utils::AvatarColorFor(id), Utils::AvatarColorFor(id));
        // Turns the pair into its index in the list. A pair that is not in the list would give the
        // list's size and so break the comparison with 0 to 3.
        seen.insert(static_cast<int>(std::find(c.begin(), c.end(), Utils::AvatarColorFor(id)) - c.begin()));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(AvatarColors, TheFourPairsAllComeUp) {
    const auto& c = Utils::AvatarColors();
    EXPECT_EQ(c[0].bgColor, engine::Color::FromRgba8(31, 77, 139));
    EXPECT_EQ(c[1].fgColor, engine::Color::FromRgba8(255, 255, 255));
    EXPECT_EQ(c[2].fgColor, engine::Color::FromRgba8(248, 206, 70));
    EXPECT_EQ(c[3].fgColor, engine::Color::FromRgba8(75, 122, 175));
    // A fixed seed makes the 200 draws repeat from run to run, so seeing all four pairs is not
    // left to chance.
    std::mt19937 rng(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        auto pick = Utils::GetRandomColorForAvatar(rng);
        seen.insert(static_cast<int>(std::find(c.begin(), c.end(), pick) - c.begin()));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    // This overload takes no generator, so its result cannot be predicted, only checked for being
    // one of the pairs.
    auto any = Utils::GetRandomColorForAvatar();
    EXPECT_NE(std::find(c.begin(), c.end(), any), c.end());
}

}  // namespace
