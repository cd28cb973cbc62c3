#pragma once

#include "engine/core/Component.h"

namespace zob::engine {

// Clips everything under its node to its rectangle, for drawing and for the pointer, following the
// mask's rotation and scale.
class RectMask : public Component {};

}  // namespace zob::engine
