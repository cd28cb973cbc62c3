#pragma once

#include <charconv>

// std::to_chars / std::from_chars for float and double: the shortest text that reads back as the same
// value, and a strict parse of a whole number (no leading space or '+', '.' as the point). libc++
// before 14 (the browser build's) lacks these overloads; there the same results come from the C
// library, which the browser build runs in the "C" locale.
namespace zob::engine {

std::to_chars_result FloatToChars(char* first, char* last, float value);
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

}  // namespace zob::engine
