/*
 * Checks the text FormatStorePrice makes of a price: at most two decimals, rounded, no trailing
 * zeros, the dollar sign last, so 19.999 reads 20$.
 */
#include <gtest/gtest.h>

#include "store/StorePrice.h"

namespace zob::test {

TEST(StorePrice, TwoDecimalsAtMostALeadingZeroBelowOneThenDollar) {
    const struct {
        float price;
        const char* shown;
    } cases[] = {{0.99f, "0.99$"}, {0.5f, "0.5$"}, {-0.25f, "-0.25$"}, {4.99f, "4.99$"},
                 {4.5f, "4.5$"},   {10.0f, "10$"}, {19.999f, "20$"},   {0.0f, "0$"}};
    for (const auto& c : cases) EXPECT_EQ(FormatStorePrice(c.price), c.shown) << c.price;
}

}  // namespace zob::test
