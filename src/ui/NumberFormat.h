#pragma once

#include <cstdint>
#include <string>

namespace zob {

// The amount patterns of the game's texts. Each '#' is an optional digit and each blank is
// literal, so blanks stay even when the number is too short to need them; zero alone is written
// "0", never as blanks only:
//   "### ###"      25000 -> "25 000", 500 -> " 500", 1234567 -> "1234 567", 0 -> "0"
//   "### ### ###"  1234567 -> "1 234 567", 500 -> "  500", 0 -> "0"
// A negative amount keeps the pattern of its magnitude with the minus sign right before
// the first digit ("-25 000", " -500"), so columns of amounts still line up.
struct NumberFormat {
    // "### ###": coins and experience.
    static std::string Thousands(std::int64_t value) { return Grouped(value, 2); }
    // "### ### ###": the coin panel.
    static std::string Millions(std::int64_t value) { return Grouped(value, 3); }
    // `groups` three-digit groups separated by blanks; extra digits join the first group.
    static std::string Grouped(std::int64_t value, int groups);
};

}  // namespace zob
