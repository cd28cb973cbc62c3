/*
 * Turns linear progress into eased progress, choosing the formula by Ease value. EvaluateInline
 * switches on the easing: short formulas sit in its cases, while bounce and elastic go to the
 * stateless helpers in easing_detail. When the easing is a template constant, as in
 * TweenStore::StepRun, the forced inlining lets the switch reduce to one formula inside the loop.
 * Input is not clamped in general, so callers keep t in 0..1; outside it the polynomial curves
 * simply extrapolate.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Easing.h"

namespace zob::engine {
namespace easing_detail {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float HalfPi = Pi * 0.5f;
constexpr float TwoPi = Pi * 2.0f;

// Overshoot of the Back curves: about 10% past the end.
constexpr float BackOvershoot = 1.70158f;
// InOutBack halves the height of each half, so it needs a larger coefficient (about 2.59) to keep
// the overshoot near 10%.
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;

// Elastic defaults: amplitude 1 and a period of 0.3 of the duration (0.45 for in-out).
constexpr float ElasticPeriod = 0.3f;
constexpr float ElasticPeriodInOut = ElasticPeriod * 1.5f;

inline float OutBounce(float t) {
    // n is d squared (2.75 * 2.75), so the parabolas meet at height 1: the second starts at 1/d,
    // which is 0.5/d from its centre 1.5/d, giving 0.25 + 0.75.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // A quarter-period shift puts the sine at -1 at the end, so the negated product lands on 1. At
    // t = 0 the formula would leave about -0.0005, hence the early returns.
    constexpr float s = ElasticPeriod / 4.0f;
    t -= 1.0f;
    return -(std::exp2(10.0f * t) * std::sin((t - s) * TwoPi / ElasticPeriod));
}

inline float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float s = ElasticPeriod / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - s) * TwoPi / ElasticPeriod) + 1.0f;
}

inline float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float s = ElasticPeriodInOut / 4.0f;
    // Remapped to -1..1 so the halves meet at 0, where the sine is -1 and both branches give 0.5.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * std::exp2(10.0f * t) * std::sin((t - s) * TwoPi / ElasticPeriodInOut);
    return 0.5f * std::exp2(-10.0f * t) * std::sin((t - s) * TwoPi / ElasticPeriodInOut) + 1.0f;
}

}  // namespace easing_detail

// The curves inline, for loops that evaluate one easing many times.
[[gnu::always_inline]] inline float EvaluateInline(Ease ease, float t) {
    using namespace easing_detail;
    switch (ease) {
        case Ease::Linear: return t;

        case Ease::InSine: return 1.0f - std::cos(t * HalfPi);
        case Ease::OutSine: return std::sin(t * HalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(Pi * t) - 1.0f);

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;

        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }

        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }

        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }

        // exp2(-10) is about 0.001 rather than 0, so the ends are pinned to avoid a small jump.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : std::exp2(10.0f * (t - 1.0f)));
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : 1.0f - std::exp2(-10.0f * t));
        case Ease::InOutExpo: {
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
        }

        // A t just past 1 would make the radicand negative; max keeps sqrt from returning NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(std::max(0.0f, 1.0f - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t)));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f);
        }

        // Negative until t passes about 0.63, lowest near -0.1 at t = 0.42, so results do not stay
        // within 0..1.
        case Ease::InBack: return t * t * ((BackOvershoot + 1.0f) * t - BackOvershoot);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((BackOvershoot + 1.0f) * u + BackOvershoot) + 1.0f;
        }
        case Ease::InOutBack: {
            constexpr float s = BackOvershootInOut;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }

        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return OutElastic(t);
        case Ease::InOutElastic: return InOutElastic(t);

        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // Each half plays at half the time and height: t = 0.25 gives 0.5 * (1 -
            // OutBounce(0.5)) = 0.5 * (1 - 0.765625), about 0.117.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value outside the enumerators, which then behaves as Linear.
    return t;
}

}  // namespace zob::engine
