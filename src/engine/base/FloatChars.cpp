/*
 * Converts float and double to and from text, through std::to_chars and std::from_chars where the
 * library has them and through snprintf, strtof and strtod where it does not. The fallback has to
 * imitate the standard results: ToChars searches for the shortest text that reads back equal, and
 * FromChars turns away openings that strtod would take but from_chars would not. Both report
 * through the standard result structs, so callers need not know which branch was built.
 */
#include "engine/base/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// Tested below the includes because the library's own headers define _LIBCPP_VERSION.
#define ZOB_FLOAT_CHARS_FALLBACK 1
#endif

namespace zob::engine {

#ifndef ZOB_FLOAT_CHARS_FALLBACK

std::to_chars_result FloatToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result FloatToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

namespace {

// A float is read with strtof, since going through double would round twice and could miss the
// nearest float.
template <class T>
T Read(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, end);
    else return std::strtod(text, end);
}

template <class T>
bool RoundTrips(const std::string& text, T value) {
    return Read<T>(text.c_str(), nullptr) == value;
}

// The shortest %g text that reads back exactly, or the fixed form when that is no longer (100, not 1e+02).
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    std::string text;
    if (std::isnan(value)) text = std::signbit(value) ? "-nan" : "nan";
    else if (std::isinf(value)) text = value < 0 ? "-inf" : "inf";
    else {
        char buf[64];
        constexpr int maxDigits = std::numeric_limits<T>::max_digits10;
        // max_digits10 significant digits (9 for float, 17 for double) are enough to read back any
        // finite value, so the last pass succeeds if no earlier one did.
        for (int digits = 1; digits <= maxDigits; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
            text = buf;
            if (RoundTrips(text, value)) break;
        }
        // 100 leaves the loop as "1e+02" and becomes "100", which is no longer; 100000 stays
        // "1e+05", as its fixed form has six characters against five.
        if (const auto e = text.find('e'); e != std::string::npos) {
            const int exponent = std::atoi(text.c_str() + e + 1);
            if (exponent >= 0 && exponent < maxDigits + 4) {
                std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
                if (std::strlen(buf) <= text.size() && RoundTrips(std::string(buf), value)) text = buf;
            }
        }
    }
    // When the text does not fit, the buffer is left untouched.
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    // strtod needs a terminated string, and the range from first to last need not be one.
    std::string text(first, last);
    // strtod also takes leading space, '+' and hexadecimal; from_chars takes none of them.
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start >= text.size()) return {first, std::errc::invalid_argument};
    const char c = text[start];
    const bool digitOrPoint = (c >= '0' && c <= '9') || c == '.';
    const bool word = c == 'i' || c == 'I' || c == 'n' || c == 'N';
    if (!digitOrPoint && !word) return {first, std::errc::invalid_argument};
    if (c == '0' && start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X')) {
        text.resize(start + 1);  // "0x1" reads as 0 followed by "x1", as from_chars does
    }
    char* end = nullptr;
    errno = 0;
    const T parsed = Read<T>(text.c_str(), &end);
    const std::size_t used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0) return {first, std::errc::invalid_argument};
    // `value` is assigned only on success, so a failed or out-of-range read leaves the caller's
    // number as it was.
    if (errno == ERANGE) return {first + used, std::errc::result_out_of_range};
    value = parsed;
    return {first + used, std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, float value) { return ToChars(first, last, value); }
std::to_chars_result FloatToChars(char* first, char* last, double value) { return ToChars(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return FromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return FromChars(first, last, value);
}

#endif

}  // namespace zob::engine
