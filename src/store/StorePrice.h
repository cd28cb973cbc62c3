#pragma once

#include <string>

namespace zob {

// A pack's price as the store shows it: the pattern "#.##" followed by the dollar sign, so at most
// two decimals, no trailing zeros and no leading zero (0.99 -> ".99$", 4.5 -> "4.5$", 10 -> "10$").
std::string FormatStorePrice(float price);

}  // namespace zob
