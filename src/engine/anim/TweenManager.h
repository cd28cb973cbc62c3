#pragma once

#include <cstdint>

namespace zob::engine {

// Owns every running tween, keyed by the id of the object it animates.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every tween by dt seconds; called once per frame by the engine.
    void Update(double dt);

    // Drops every tween of the target without running any callback (the target died).
    void KillTarget(std::uint64_t targetId);
};

}  // namespace zob::engine
