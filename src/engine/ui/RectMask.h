#pragma once

#include "engine/core/Component.h"

namespace zob::engine {

// Clips everything under its node to its rectangle, for drawing and for the pointer.
// Drawing clips to the mask's axis-aligned bounds (exact unless the mask itself is rotated);
// hit-testing is exact.
class RectMask : public Component {};

}  // namespace zob::engine
