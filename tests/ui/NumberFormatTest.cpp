/*
 * Pins the exact text of two digit-grouping patterns, one splitting off the last three digits and
 * one the last two groups of three.
 */
#include "ui/NumberFormat.h"

#include <limits>

#include <gtest/gtest.h>

using zob::NumberFormat;

// The separator stays even when the group before it is empty, so 5 becomes a space and a 5, and
// -500 a space and -500. Zero alone is written bare.
TEST(NumberFormat, ThousandsPattern) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {25000, "25 000"},   {500, " 500"},       {1234567, "1234 567"}, {0, "0"},
        {5, " 5"},           {1000, "1 000"},     {1500, "1 500"},       {999, " 999"},
        {100000, "100 000"}, {-25000, "-25 000"}, {-500, " -500"},       {-1234567, "-1234 567"},
        {-5, " -5"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(NumberFormat::Thousands(value), text) << value;
}

TEST(NumberFormat, MillionsPattern) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1234567, "1 234 567"},   {0, "0"},
        {500, "  500"},           {25000, " 25 000"},
        {1000000, "1 000 000"},   {1234567890, "1234 567 890"},
        {-1234567, "-1 234 567"}, {-500, "  -500"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(NumberFormat::Millions(value), text) << value;
}

// The magnitude of the smallest value does not fit in a signed 64-bit integer, so negating it
// before formatting would overflow.
TEST(NumberFormat, ExtremesDoNotOverflow) {
    EXPECT_EQ(NumberFormat::Thousands(std::numeric_limits<std::int64_t>::min()), "-9223372036854775 808");
    EXPECT_EQ(NumberFormat::Thousands(std::numeric_limits<std::int64_t>::max()), "9223372036854775 807");
}
