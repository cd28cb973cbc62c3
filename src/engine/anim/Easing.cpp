#include "engine/anim/Easing.h"

#include "engine/anim/EasingCurves.h"

namespace zob::engine {

float Evaluate(Ease ease, float t) { return EvaluateInline(ease, t); }

}  // namespace zob::engine
