#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"

namespace zob::engine::template_values {

// Readers for authored values; nullopt when the value has the wrong shape.
std::optional<Vec2> ReadVec2(const nlohmann::json& v);
// [x, y] or [x, y, z]; a single number is that number on every axis.
std::optional<Vec3> ReadVec3(const nlohmann::json& v, float defaultZ = 0);
// "#RRGGBB", "#RRGGBBAA", a colour name, or [r, g, b] / [r, g, b, a] in 0..1.
std::optional<Color> ReadColor(const nlohmann::json& v);
std::string Describe(const nlohmann::json& v);

}  // namespace zob::engine::template_values
