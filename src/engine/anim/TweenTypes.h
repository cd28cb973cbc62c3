#pragma once

#include <cstdint>

namespace zob::engine {

// How a tween with several loops plays each one after the first.
enum class LoopType : std::uint8_t {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,  // odd loops run backwards, so two loops end where the tween began
};

// How a rotation tween reaches its end angle.
enum class RotateMode : std::uint8_t {
    Shortest,  // the end angle is reached by the shorter way round (at most 180 degrees)
    FastBeyond360,  // the literal difference is turned, so -360 from 0 is a full turn
};

// Infinite loop count for Tween::SetLoops.
inline constexpr int kInfiniteLoops = -1;

}  // namespace zob::engine
