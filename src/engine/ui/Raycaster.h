#pragma once

#include "engine/core/Component.h"

namespace zob::engine {

// The pointer receiver of a canvas. While it is disabled nothing under its node gets pointer
// events; a canvas without one receives them.
class Raycaster : public Component {};

}  // namespace zob::engine
