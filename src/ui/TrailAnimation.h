#pragma once

#include <functional>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/routines/Routine.h"
#include "engine/routines/Scheduler.h"

namespace zob::engine {
class Node;
}

namespace zob {

// Flies copies of a template (coins, stars) from one point to another, one after the
// other, each over 0.2 s. The copies live in the container and the flight ends with it.
class TrailAnimation {
public:
    // Makes one copy of the flying object under the given parent.
    using Prefab = std::function<engine::Node&(engine::Node& parent)>;
    // Whether a copy shrinks to ArrivalScale on its way.
    enum class Scale { Keep, ShrinkOnArrival };

    TrailAnimation(Prefab prefab, engine::Node& container, Scale scale);

    // Points are world positions. onComplete runs after the last copy's wait; the last
    // copies may still be in flight then. Returns the routine's handle.
    engine::RoutineHandle StartTrailAnimation(engine::Vec3 startPoint, engine::Vec3 endPoint, int count, float duration,
                                              std::function<void()> onComplete = {});

    static constexpr double FlightSeconds = 0.2;
    static constexpr float ArrivalScale = 0.4f;

private:
    engine::Routine Trail(engine::Vec3 startPoint, engine::Vec3 endPoint, int count, float duration,
                          std::function<void()> onComplete);

    Prefab _prefab;
    engine::Ref<engine::Node> _container;
    Scale _scale;
};

}  // namespace zob
