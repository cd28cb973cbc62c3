#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Object.h"

namespace zob::engine {

// Plain function pointers rather than std::function: a property tween steps without an allocation
// or a type-erased call per frame.
using TweenReadFn = void (*)(const void* target, float* value);
using TweenWriteFn = void (*)(void* target, const float* value);

// What a tween reads at its start and writes every step: `width` floats (1..4) of `target`.
// With no read/write functions the target is a plain float array accessed directly.
struct TweenProperty {
    void* target = nullptr;
    TweenReadFn read = nullptr;
    TweenWriteFn write = nullptr;
    int width = 1;
};

enum class TweenShape : std::uint8_t {
    Lerp,  // start to end along the easing curve
    Punch,  // oscillates around the start value and settles back on it
    Shake,  // random offsets around the start value, back on it at the end
};

// Everything needed to create a tween; TweenManager and the helpers in Tweens.h fill it.
struct TweenSettings {
    ObjectId owner = 0;  // killed with this object (0: no owner)
    std::shared_ptr<detail::LifeToken> life;  // checked every step when set
    TweenProperty property;
    float end[4] = {};  // Lerp: end value; Punch: punch; Shake: strength
    double duration = 0;
    TweenShape shape = TweenShape::Lerp;
    bool shortestAngle = false;  // width 1: reach `end` the shorter way round 360
    float vibrato = 10;  // Punch/Shake: vibrations per second
    float elasticity = 1;  // Punch: 0 never passes the start value, 1 swings fully past it
    float randomness = 90;  // Shake: degrees of spread between successive directions
    bool fadeOut = true;  // Shake: the amplitude falls to nothing by the end
    std::shared_ptr<void> keepAlive;  // owns what `property.target` points into, if anything
};

}  // namespace zob::engine
