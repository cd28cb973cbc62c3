#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/RectTransform.h"

namespace zob::engine {

class Component;
class Engine;

// A node of the scene tree. The parent owns its children, the node owns its components; everything
// else refers to nodes through Ref<Node>. Child order is draw order (last drawn on top).
// Main thread only. Create nodes with AddChild (or Scene); destroy them with Engine::Destroy.
class Node final : public Object {
public:
    Node(Engine& engine, std::string name, Node* parent);
    ~Node() override;

    Engine& GetEngine() const { return *_engine; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    RectTransform& Transform() { return _transform; }
    const RectTransform& Transform() const { return _transform; }

    // --- hierarchy ---
    Node* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    std::size_t ChildCount() const { return _children.size(); }
    Node& Child(std::size_t index) const { return *_children.at(index); }
    Node& AddChild(std::string name);
    // Direct child by name, or nullptr.
    Node* FindChild(std::string_view name) const;
    // Descendant by slash-separated path of names ("Panel/Buttons/Ok"), or nullptr.
    Node* Find(std::string_view path) const;
    bool IsDescendantOf(const Node& ancestor) const;

    // Moves this node under `newParent`, last among its children. With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local layout is kept.
    // Refused (logged) if newParent is this node or one of its descendants.
    void SetParent(Node& newParent, bool worldPositionStays = true);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // --- activation ---
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // --- components ---
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This node first, then descendants depth-first; inactive nodes are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // True once Engine::Destroy has been asked for it (or an ancestor) and until it is gone.
    bool IsDestroying() const;

private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    Component& AttachComponent(std::unique_ptr<Component> component);
    void PropagateActive(bool activeInHierarchy);
    void ComponentBecameEnabled(Component& component);
    void ComponentBecameDisabled(Component& component);

    Engine* _engine;
    Node* _parent;
    std::string _name;
    RectTransform _transform;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy;
    bool _destroyQueued = false;
    bool _destroying = false;
};

}  // namespace zob::engine

#include "engine/core/Component.h"

namespace zob::engine {

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](const Node& n, auto& self) -> void {
        if (!includeInactive && !n._activeInHierarchy) return;
        for (const auto& c : n._components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : n._children) self(*child, self);
    };
    visit(*this, visit);
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace zob::engine
