/*
 * Keeps the scene tree's links and turns changes of activity into component callbacks. SetActive
 * and SetParent both work out the node's new effective state and hand it to PropagateActive, which
 * walks down the subtree. A component added later goes through AttachComponent, which applies the
 * same Awake-then-enable order to it alone. Both routes end in ComponentBecameEnabled or
 * ComponentBecameDisabled, which keep _live and the engine's update list in step. Callbacks may
 * change the tree or its activity while these methods run, so state is written before a callback
 * and read again after it.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/reactive/Event.h"

namespace zob::engine {
namespace {

// A parent scale of zero yields a local scale of 0 instead of infinity or NaN.
float SafeDivide(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

Node::Node(Engine& engine, std::string name, Node* parent)
    : _engine(&engine), _parent(parent), _name(std::move(name)), _transform(*this),
      _activeInHierarchy(parent ? parent->_activeInHierarchy : true) {}

Node::~Node() {
    MarkDead();
    // Children before components, so that a child never outlives what its parent holds.
    while (!_children.empty()) _children.pop_back();
    // The engine's update list holds raw pointers, so a component that still has a slot must leave
    // it before being freed.
    for (auto& c : _components)
        if (c->_updateSlot != static_cast<std::size_t>(-1)) _engine->UnregisterUpdate(*c);
    _components.clear();
}

Node& Node::AddChild(std::string name) {
    _children.push_back(std::make_unique<Node>(*_engine, std::move(name), this));
    return *_children.back();
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : _children)
        if (child->_name == name) return child.get();
    return nullptr;
}

// Empty parts are skipped, so "/A//B" finds the same node as "A/B", and an empty path returns this
// node. Among siblings of the same name the first is followed, without trying the others.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (node && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        node = part.empty() ? node : node->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(node);
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == &ancestor) return true;
    return false;
}

bool Node::IsDestroying() const {
    for (const Node* n = this; n; n = n->_parent)
        if (n->_destroyQueued || n->_destroying) return true;
    return false;
}

void Node::SetParent(Node& newParent, bool worldPositionStays) {
    if (&newParent == _parent) return;
    if (&newParent == this || newParent.IsDescendantOf(*this)) {
        Log::Error("cannot move node '" + _name + "' under itself or one of its descendants");
        return;
    }
    if (!_parent) {
        Log::Error("cannot move the scene root '" + _name + "'");
        return;
    }
    // Read before relinking, because these values are computed through the current _parent chain.
    const Vec3 worldPosition = _transform.Position();
    const float worldRotation = _transform.Rotation();
    const Vec3 worldScale = _transform.LossyScale();

    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Ownership is taken out of the vector first; erasing the slot while it still held the pointer
    // would delete this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    _parent = &newParent;
    newParent._children.push_back(std::move(self));

    // Local values are solved against the new parent: a world scale of 2 under a parent scale of 4
    // becomes 0.5. Anchors and size delta stay as they were, so a stretched node takes its size
    // from the new parent.
    if (worldPositionStays) {
        const RectTransform& p = newParent.Transform();
        const Vec3 parentScale = p.LossyScale();
        _transform.SetLocalRotation(worldRotation - p.Rotation());
        _transform.SetLocalScale({SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                                  SafeDivide(worldScale.z, parentScale.z)});
        _transform.SetPosition(worldPosition);
    }
    const bool active = _activeSelf && newParent._activeInHierarchy;
    if (active != _activeInHierarchy) PropagateActive(active);
}

std::size_t Node::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// Rotating the range between the two places keeps the order of the other siblings: in A B C D,
// moving A to index 2 gives B C A D. An index past the end means last.
void Node::SetSiblingIndex(std::size_t index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const std::size_t from = SiblingIndex();
    const std::size_t to = std::min(index, siblings.size() - 1);
    if (from < to) std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
    else if (to < from) std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
}

void Node::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(_parent->_children.size() - 1);
}

// Under an inactive parent this just records the flag; callbacks wait until the ancestors become
// active.
void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const bool inHierarchy = active && (!_parent || _parent->_activeInHierarchy);
    if (inHierarchy != _activeInHierarchy) PropagateActive(inHierarchy);
}

void Node::PropagateActive(bool activeInHierarchy) {
    _activeInHierarchy = activeInHierarchy;
    // Callbacks may add components or children, or flip activity again: index loops, re-checked.
    for (std::size_t i = 0; i < _components.size() && _activeInHierarchy == activeInHierarchy; ++i) {
        Component& c = *_components[i];
        if (activeInHierarchy) {
            // Set before the call, so that a nested activation from inside Awake does not run
            // Awake twice.
            if (!c._awake) {
                c._awake = true;
                Guarded("Awake", [&] { c.Awake(); });
            }
            if (c._enabled && !c._live && _activeInHierarchy) ComponentBecameEnabled(c);
        } else {
            if (c._live) ComponentBecameDisabled(c);
            // Tested apart from _live, since a component that is already disabled may still have
            // routines to stop.
            if (c._hadRoutines) {
                c._hadRoutines = false;
                _engine->Routines().StopOwner(c.Id());
            }
        }
    }
    for (std::size_t i = 0; i < _children.size() && _activeInHierarchy == activeInHierarchy; ++i) {
        Node& child = *_children[i];
        // A child switched off by its own flag, or already in the wanted state, is passed over
        // with its whole subtree.
        if (child._activeSelf && child._activeInHierarchy != activeInHierarchy)
            child.PropagateActive(activeInHierarchy);
    }
}

// On an inactive node Awake is put off until PropagateActive first activates it.
Component& Node::AttachComponent(std::unique_ptr<Component> component) {
    component->_node = this;
    Component& c = *component;
    _components.push_back(std::move(component));
    if (_activeInHierarchy && !_destroying) {
        c._awake = true;
        Guarded("Awake", [&] { c.Awake(); });
        // Awake may have disabled the component or deactivated the node. If it toggled the node
        // off and on, the component is already live and must not get a second OnEnable.
        if (c.IsAlive() && c._enabled && !c._live && _activeInHierarchy) ComponentBecameEnabled(c);
    }
    return c;
}

// Marked live and registered before OnEnable, so that an OnEnable which deactivates its node finds
// a state that ComponentBecameDisabled can undo.
void Node::ComponentBecameEnabled(Component& c) {
    c._live = true;
    _engine->RegisterUpdate(c);
    Guarded("OnEnable", [&] { c.OnEnable(); });
}

void Node::ComponentBecameDisabled(Component& c) {
    c._live = false;
    _engine->UnregisterUpdate(c);
    Guarded("OnDisable", [&] { c.OnDisable(); });
}

}  // namespace zob::engine
