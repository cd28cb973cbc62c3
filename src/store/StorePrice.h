#pragma once

#include <string>

namespace zob {

// A pack's price as the store shows it: at most two decimals, no trailing zeros, always a digit
// before the point, then the dollar sign (0.99 -> "0.99$", 4.5 -> "4.5$", 10 -> "10$").
std::string FormatStorePrice(float price);

}  // namespace zob
