#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/templates/TemplateBinder.h"
#include "engine/templates/TemplateError.h"
#include "engine/templates/TemplateRef.h"

namespace zob::engine {

class Component;
class Engine;
class Node;
class Resources;

namespace detail {
struct InstanceInfo {
    std::string templateName;
    Node* root = nullptr;
    std::shared_ptr<const nlohmann::json> document;
    std::unordered_map<const Node*, std::string> pointers;  // node -> JSON pointer of its description
};
}  // namespace detail

// Authored node trees in <assets>/templates/<Name>.json, copied at run time.
//
//   { "name": "Panel", "active": true,
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "anchoredPosition": [0,0],
//               "sizeDelta": [0,0], "scale": [1,1,1], "rotation": 0 },
//     "components": [ { "type": "Image", "sprite": "@rounded:24", "color": "#203040" },
//                     { "type": "MyView", "_cancelButton": "CancelButton", "_seconds": 3 } ],
//     "children": [ { "name": "CancelButton", ... }, { "name": "Card", "template": "CardItem" } ] }
//
// Every component type is registered by name. The built-in ones (Image, Text, Button, CanvasGroup,
// Canvas, Raycaster, RectMask: BuiltInComponents.cpp) come with a value reader that runs as the
// component is added; a view implementing ITemplateBound (TweenClip among the built-in ones) gets its
// fields after the whole copy exists and before anything in it wakes. Both read through TemplateBinder. A child with "template" is a
// copy of that template (its own name, active flag and rect values override the copy's).
// Anything wrong throws TemplateError naming the template, node and field; nothing is left behind.
class Templates {
public:
    using Factory = std::function<Component&(Node&)>;
    // Reads a component's authored values as it is added (for components that name no other node).
    using ValueReader = std::function<void(Component&, TemplateBinder&)>;

    Templates(Engine& engine, Resources& resources);
    ~Templates();
    // The engine's template service, made on first use.
    static Templates& Of(Engine& engine);

    void Register(std::string typeName, Factory factory, ValueReader values = nullptr);
    template <class T>
    void Register(std::string typeName) {
        Register(std::move(typeName), [](Node& n) -> Component& { return n.AddComponent<T>(); });
    }
    template <class T>
    void Register(std::string typeName, void (*values)(T&, TemplateBinder&)) {
        Register(
            std::move(typeName), [](Node& n) -> Component& { return n.AddComponent<T>(); },
            [values](Component& c, TemplateBinder& binder) { values(static_cast<T&>(c), binder); });
    }
    bool IsRegistered(std::string_view typeName) const;

    [[nodiscard]] Node& Instantiate(std::string_view name, Node& parent);
    // The copy's root component of type T (TemplateError when it has none).
    template <class T>
    T& Instantiate(std::string_view name, Node& parent) {
        Node& node = Instantiate(name, parent);
        if (T* c = node.GetComponent<T>()) return *c;
        Fail(name, node, "root has no component of the requested type");
    }

    // Names of every template file, sorted.
    std::vector<std::string> List() const;

    // Used by TemplateRef: copies one node description of a loaded document.
    Node& InstantiateFrom(const std::shared_ptr<const nlohmann::json>& document, const std::string& pointer,
                          std::string_view templateName, Node& parent);
    std::shared_ptr<const nlohmann::json> Load(std::string_view name);
    Resources& GetResources() { return _resources; }

private:
    struct PendingBind;
    void ApplyRect(const nlohmann::json& rect, Node& node, const detail::InstanceInfo& info);
    void Build(const nlohmann::json& desc, const std::string& pointer, Node& node,
               const std::shared_ptr<detail::InstanceInfo>& info, std::vector<PendingBind>& binds, std::string_view path,
               int depth);
    void AddComponent(const nlohmann::json& desc, Node& node, const std::shared_ptr<detail::InstanceInfo>& info,
                      std::vector<PendingBind>& binds, std::string_view path);
    [[noreturn]] void Fail(std::string_view templateName, const Node& node, const std::string& why) const;

    Engine& _engine;
    Resources& _resources;
    struct Registration {
        Factory make;
        ValueReader values;
    };
    std::map<std::string, Registration, std::less<>> _types;
};

template <class T>
T& TemplateRef::Instantiate(Node& parent) const {
    Node& node = Instantiate(parent);
    if (T* c = node.GetComponent<T>()) return *c;
    throw TemplateError("template " + _description + ": root has no component of the requested type");
}

}  // namespace zob::engine
