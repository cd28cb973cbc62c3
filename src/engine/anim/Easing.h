#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zob::engine {

// Penner curves. Every curve maps 0 to 0 and 1 to 1; Back and Elastic overshoot in between.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The easing used when a tween names none.
inline constexpr Ease DefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

// Names as written in authored data: "Linear", "OutBack", "InOutSine", ...
std::string_view EaseName(Ease ease);
// Case-insensitive; nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace zob::engine
