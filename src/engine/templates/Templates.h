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
// fields after the whole copy exists and before anything in it wakes. Both read through TemplateBinder. A child with
// "template" is a copy of that template (its own name, active flag and rect values override the copy's).
//
// A template can also be another one with changes, so that two layouts that differ in a few nodes have
// one source:
//
//   { "name": "WidePanel", "base": "Panel",
//     "changes": [ { "op": "replace", "path": "/children/Title/rect/sizeDelta", "value": [600, 80] },
//                  { "op": "add", "path": "/children/Title", "value": { "name": "Badge" } },
//                  { "op": "replace", "path": "/components/MyView/_seconds", "value": 5 } ] }
//
// Each change is a JSON Patch operation (add, remove, replace, move, copy, test) applied in order to a copy
// of the base's document. Where a path meets a list it may give, instead of an index, the name of a child
// or the type of a component (the one element whose "name" or "type" it is); "add" at a child inserts
// before it, "/children/-" appends. Without a "name" the variant's root takes its own template's name.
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
    // A template's document, a variant's with its changes made.
    std::shared_ptr<const nlohmann::json> Load(std::string_view name);
    Resources& GetResources() { return _resources; }

private:
    struct PendingBind;
    std::shared_ptr<const nlohmann::json> Load(std::string_view name, int depth);
    void ApplyRect(const nlohmann::json& rect, Node& node, const detail::InstanceInfo& info);
    void Build(const nlohmann::json& desc, const std::string& pointer, Node& node,
               const std::shared_ptr<detail::InstanceInfo>& info, std::vector<PendingBind>& binds,
               std::string_view path, int depth);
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
    // Variants made so far (their base documents are cached by Resources and never change).
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> _variants;
};

template <class T>
T& TemplateRef::Instantiate(Node& parent) const {
    Node& node = Instantiate(parent);
    if (T* c = node.GetComponent<T>()) return *c;
    throw TemplateError("template " + _description + ": root has no component of the requested type");
}

}  // namespace zob::engine
