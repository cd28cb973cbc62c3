/*
 * Turns the node by speed times frame time; fmod keeps the angle within one turn of zero.
 */
#include "ui/Loader.h"

#include <cmath>

#include "engine/core/Node.h"

namespace zob {

void Loader::Update(double dt) {
    auto& t = GetNode().Transform();
    t.SetLocalRotation(std::fmod(t.LocalRotation() - _degreesPerSecond * static_cast<float>(dt), 360.0f));
}

}  // namespace zob
