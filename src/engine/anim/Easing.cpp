/*
 * Evaluates easing curves chosen at run time and converts between them and their names.
 * EvaluateInline computes the curves, and both name lookups share one table indexed by the enum's
 * value.
 */
#include "engine/anim/Easing.h"

#include "engine/anim/EasingCurves.h"

#include <array>

namespace zob::engine {

namespace {

// The order must match the enum, since both directions use the position as the value. Too few
// names would still compile and leave empty ones at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, whatever the locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

float Evaluate(Ease ease, float t) { return EvaluateInline(ease, t); }

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<std::size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // Position 5 holds "OutQuad", so "outquad" gives the Ease with value 5.
        if (SameIgnoringCase(kNames[i], name)) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

}  // namespace zob::engine
