#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"
#include "engine/core/Node.h"
#include "engine/base/Object.h"
#include "engine/resources/Sprite.h"
#include "engine/templates/TemplateError.h"
#include "engine/templates/TemplateRef.h"

namespace zob::engine {

class Templates;
namespace detail {
struct InstanceInfo;
}

// Hands a view component its authored fields. Node references are written as a node name (found
// anywhere in the instance, depth-first), a slash path from the instance root, "." for the
// component's own node, or null for an empty reference. Bind fails when the field is not authored
// or does not resolve; Value keeps the current value when the field is not authored.
class TemplateBinder {
public:
    TemplateBinder(Templates& templates, const detail::InstanceInfo& instance, Node& self, std::string componentType,
                   const nlohmann::json& fields);
    ~TemplateBinder();

    template <class T>
    void Bind(Ref<T>& field, std::string_view name) {
        field = Ref<T>(ResolveComponent<T>(name, false));
    }
    template <class T>
    void Bind(T*& field, std::string_view name) {
        field = ResolveComponent<T>(name, false);
    }
    // Null is allowed in the template for references that are optional.
    template <class T>
    void BindOptional(Ref<T>& field, std::string_view name) {
        field = Ref<T>(ResolveComponent<T>(name, true));
    }
    template <class T>
    void Bind(std::vector<Ref<T>>& field, std::string_view name) {
        field.clear();
        for (std::size_t i = 0, n = ListSize(name); i < n; ++i) field.emplace_back(ResolveListComponent<T>(name, i));
    }
    template <class T>
    void Bind(std::vector<T*>& field, std::string_view name) {
        field.clear();
        for (std::size_t i = 0, n = ListSize(name); i < n; ++i) field.push_back(ResolveListComponent<T>(name, i));
    }
    void Bind(TemplateRef& field, std::string_view name);
    void Bind(std::shared_ptr<Sprite>& field, std::string_view name);
    void Bind(std::vector<std::shared_ptr<Sprite>>& field, std::string_view name);

    void Value(bool& field, std::string_view name);
    void Value(int& field, std::string_view name);
    void Value(float& field, std::string_view name);
    void Value(double& field, std::string_view name);
    void Value(std::string& field, std::string_view name);
    void Value(Vec2& field, std::string_view name);
    void Value(Vec3& field, std::string_view name);
    void Value(Color& field, std::string_view name);
    void Value(std::vector<std::string>& field, std::string_view name);
    void Value(std::vector<float>& field, std::string_view name);
    void Value(std::vector<int>& field, std::string_view name);

    bool Has(std::string_view name) const;
    // Authored fields no Bind or Value asked for (typos); the template system reports them.
    std::vector<std::string> Unused() const;

    [[noreturn]] void Fail(std::string_view field, const std::string& why) const;

private:
    const nlohmann::json* Field(std::string_view name, bool required);
    // nullptr only when optional and authored as null.
    Node* ResolveNode(std::string_view field, const nlohmann::json& value, bool allowNull);
    std::size_t ListSize(std::string_view name);
    Node* ListNode(std::string_view name, std::size_t index);

    template <class T>
    T* ComponentOf(Node* node, std::string_view name) const {
        if constexpr (std::is_same_v<T, Node>) {
            return node;
        } else {
            T* c = node->GetComponent<T>();
            if (!c) Fail(name, "node '" + node->Name() + "' has no component of the needed type");
            return c;
        }
    }
    template <class T>
    T* ResolveComponent(std::string_view name, bool optional) {
        const nlohmann::json* v = Field(name, !optional);
        if (!v) return nullptr;
        Node* node = ResolveNode(name, *v, optional);
        return node ? ComponentOf<T>(node, name) : nullptr;
    }
    template <class T>
    T* ResolveListComponent(std::string_view name, std::size_t i) {
        return ComponentOf<T>(ListNode(name, i), name);
    }

    Templates& _templates;
    const detail::InstanceInfo& _instance;
    Node& _self;
    std::string _componentType;
    const nlohmann::json& _fields;
    std::vector<std::string> _used;
};

// Implemented by view components made from templates: called once the whole instance exists and
// before the component wakes.
class ITemplateBound {
public:
    virtual ~ITemplateBound() = default;
    virtual void BindTemplate(TemplateBinder& binder) = 0;
};

}  // namespace zob::engine
