/*
 * Flattens a value into Width consecutive floats with Write and rebuilds it with Read, so both
 * must keep the same component order. The primary template has no definition, so using a type
 * without a specialisation fails to compile.
 */
#pragma once

#include "engine/base/Math.h"

namespace zob::engine {

// How a tweenable value maps onto the flat floats the tween storage works with.
template <class T>
struct TweenValue;

template <>
struct TweenValue<float> {
    static constexpr int Width = 1;
    static void Write(float v, float* out) { out[0] = v; }
    static float Read(const float* in) { return in[0]; }
};

template <>
struct TweenValue<Vec2> {
    static constexpr int Width = 2;
    static void Write(Vec2 v, float* out) {
        out[0] = v.x;
        out[1] = v.y;
    }
    static Vec2 Read(const float* in) { return {in[0], in[1]}; }
};

template <>
struct TweenValue<Vec3> {
    static constexpr int Width = 3;
    static void Write(Vec3 v, float* out) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    }
    static Vec3 Read(const float* in) { return {in[0], in[1], in[2]}; }
};

template <>
struct TweenValue<Color> {
    // ColorTo repeats this 4 as its buffer size and settings width, so they must change together;
    // TweenStore has no wider pool.
    static constexpr int Width = 4;
    static void Write(Color v, float* out) {
        out[0] = v.r;
        out[1] = v.g;
        out[2] = v.b;
        out[3] = v.a;
    }
    static Color Read(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};

}  // namespace zob::engine
