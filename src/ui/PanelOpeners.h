#pragma once

#include <functional>

#include "net/bodies/AnswerBodies.h"

namespace zob {

// A panel one subsystem opens and another owns: the owner's installer binds its opener in the
// scene's context, and the opener's users are handed it by their own installer.
struct LeaderboardOpener {
    // Shows `data` through the panel slot; false when the slot is taken or the panel cannot be made.
    std::function<bool(const LeaderboardData& data, std::function<void()> onClose)> open;
};

}  // namespace zob
