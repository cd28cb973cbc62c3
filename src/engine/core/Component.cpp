/*
 * Passes a component's requests on to its node and, through the node, to the engine's scheduler.
 * GetEngine and Transform need an attached node; the other methods check for one.
 */
#include "engine/core/Component.h"

#include "engine/base/Log.h"
#include "engine/core/Engine.h"

namespace zob::engine {

Component::Component() = default;

Component::~Component() = default;

Engine& Component::GetEngine() const { return _node->GetEngine(); }

RectTransform& Component::Transform() const { return _node->Transform(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_node || !IsAlive()) return;
    // Enabling before Awake, or under an inactive node, only records the flag. Checking _live
    // keeps the enable and disable notifications paired.
    if (enabled && _awake && !_live && _node->ActiveInHierarchy()) _node->ComponentBecameEnabled(*this);
    else if (!enabled && _live) _node->ComponentBecameDisabled(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The null test comes first because the later ones read the node.
    if (!_node || !IsAlive() || !_node->ActiveInHierarchy() || _node->_destroying) {
        Log::Warning("routine not started: node '" + (_node ? _node->Name() : std::string("?")) + "' is inactive");
        return {};
    }
    _hadRoutines = true;
    // The engine reports this component's end to the scheduler (deactivation, destruction).
    return GetEngine().Routines().StartReported(std::move(routine), *this);
}

void Component::StopRoutine(RoutineHandle handle) {
    // Without a node there is no engine to reach, so this does nothing.
    if (_node) GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (_node) GetEngine().Routines().StopOwner(Id());
}

}  // namespace zob::engine
