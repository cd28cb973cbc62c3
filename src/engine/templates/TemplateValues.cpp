/*
 * Turns authored JSON into vectors and colours and reports a wrong shape as nullopt, leaving the
 * caller to raise an error that names the field. Array input passes one shared check of length,
 * element type and range before its elements are converted.
 */
#include "engine/templates/TemplateValues.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/render/RichText.h"

namespace zob::engine::template_values {

namespace {
// Both bounds are inclusive. The range test is written as a negated <= so that NaN fails it too.
bool AllNumbers(const nlohmann::json& v, std::size_t min, std::size_t max) {
    if (!v.is_array() || v.size() < min || v.size() > max) return false;
    // Within float range too: converting 1e300 to a float is undefined.
    for (const auto& e : v)
        if (!e.is_number() || !(std::fabs(e.get<double>()) <= std::numeric_limits<float>::max())) return false;
    return true;
}
}  // namespace

std::optional<Vec2> ReadVec2(const nlohmann::json& v) {
    if (!AllNumbers(v, 2, 2)) return std::nullopt;
    return Vec2{v[0].get<float>(), v[1].get<float>()};
}

// With defaultZ 1, [2, 3] gives (2, 3, 1), while a plain 2 gives (2, 2, 2) and ignores defaultZ.
std::optional<Vec3> ReadVec3(const nlohmann::json& v, float defaultZ) {
    if (v.is_number()) {
        if (!(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max())) return std::nullopt;
        const float f = v.get<float>();
        return Vec3{f, f, f};
    }
    if (!AllNumbers(v, 2, 3)) return std::nullopt;
    return Vec3{v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : defaultZ};
}

std::optional<Color> ReadColor(const nlohmann::json& v) {
    if (v.is_string()) return ParseColor(v.get<std::string>());
    if (!AllNumbers(v, 3, 4)) return std::nullopt;
    return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.f};
}

std::string Describe(const nlohmann::json& v) {
    std::string s = v.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

}  // namespace zob::engine::template_values
