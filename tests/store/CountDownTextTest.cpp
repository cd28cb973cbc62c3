/*
 * Checks how a countdown is written, with negative times shown as zero, and how milliseconds
 * become whole seconds.
 */
#include <gtest/gtest.h>

#include "store/CountDownText.h"

namespace zob::test {

TEST(CountDownText, HoursMinutesSecondsWithDaysInFront) {
    const struct {
        long long seconds;
        const char* shown;
    } cases[] = {{0, "00:00:00"},       {299, "00:04:59"},     {3599, "00:59:59"}, {86399, "23:59:59"},
                 {86400, "1.00:00:00"}, {90061, "1.01:01:01"}, {-5, "00:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatCountDown(c.seconds), c.shown) << c.seconds;
}

TEST(CountDownText, ServerMillisecondsRoundUpSoNothingLooksReadyEarly) {
    EXPECT_EQ(CoolDownSeconds(0), 0);
    EXPECT_EQ(CoolDownSeconds(-10), 0);
    EXPECT_EQ(CoolDownSeconds(1), 1);
    EXPECT_EQ(CoolDownSeconds(1000), 1);
    // 299001 ms is 299.001 s; the extra millisecond already counts as a full second, giving 300.
    EXPECT_EQ(CoolDownSeconds(299001), 300);
}

}  // namespace zob::test
