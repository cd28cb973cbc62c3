#pragma once

#include "engine/base/Object.h"
#include "engine/routines/Routine.h"
#include "engine/routines/Scheduler.h"

namespace zob::engine {

class Engine;
class Node;
class RectTransform;

// Behaviour attached to a node, owned by it. Lifecycle (all on the main thread):
//  - Awake: once, when the node is first active in the hierarchy (at once if it already is).
//  - OnEnable / OnDisable: whenever the component becomes, or stops being, active and enabled.
//  - Start: once, before the first Update.
//  - Update(dt): every frame while active and enabled.
//  - OnDestroy: once, when destroyed (only if Awake ran).
// The node is attached after construction: use GetNode() from Awake on, not in a constructor.
// Routines run only while the node is active: deactivating the node ends them, as does destruction.
class Component : public Object {
public:
    Component();
    ~Component() override;

    Node& GetNode() const { return *_node; }
    Engine& GetEngine() const;
    RectTransform& Transform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _live; }

    template <class T>
    T* GetComponent() const;

    // Refused (with a warning) while the node is inactive, as nothing would ever resume it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(double /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Engine;

    Node* _node = nullptr;
    std::size_t _updateSlot = static_cast<std::size_t>(-1);
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _live = false;  // OnEnable ran and OnDisable has not
    bool _hadRoutines = false;
};

}  // namespace zob::engine

#include "engine/core/Node.h"

namespace zob::engine {
template <class T>
T* Component::GetComponent() const {
    return _node->GetComponent<T>();
}
}  // namespace zob::engine
