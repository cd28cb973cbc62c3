#include "store/StorePrice.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace zob {

std::string FormatStorePrice(float price) {
    // In cents first, so 0.995 rounds to 1 rather than to ".100".
    const bool negative = price < 0;
    const std::int64_t cents = std::llround(std::fabs(static_cast<double>(price)) * 100.0);
    const std::int64_t whole = cents / 100;
    const int fraction = static_cast<int>(cents % 100);
    std::string text = negative && cents != 0 ? "-" : "";
    // A price below one keeps its leading zero: ".99$" reads as a typo.
    text += std::to_string(whole);
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text + "$";
}

}  // namespace zob
