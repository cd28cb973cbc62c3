#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/Easing.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/core/Node.h"
#include "engine/resources/Sprite.h"
#include "engine/templates/TemplateError.h"
#include "engine/templates/TemplateRef.h"

namespace zob::engine {

class Templates;
namespace detail {
struct InstanceInfo;

enum class FieldRead { Bind, Optional, Value };
// One entry of a view's field list (ZOB_VIEW_FIELD and its kin below).
template <class T, FieldRead How>
struct ViewField {
    T& member;
    std::string_view name;
};
}  // namespace detail

// The one reader of authored values: hands a component (a view or a built-in one) or a node's own
// entry its fields, typed. Node references are written as a node name (found anywhere in the
// instance, depth-first), a slash path from the instance root, "." for the component's own node, or
// null for an empty reference. Bind fails when the field is not authored or does not resolve; Value
// keeps the current value when the field is not authored and says whether it was. A value of the
// wrong type or out of its field's range is a TemplateError naming the template, node and field.
class TemplateBinder {
public:
    // `owner` names what the fields belong to in messages ("Image", "rect"; empty for the node itself).
    TemplateBinder(Templates& templates, const detail::InstanceInfo& instance, Node& self, std::string owner,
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
    // A view's field list, each member read under its own name, in order:
    //   binder.Fields(ZOB_VIEW_FIELD(_title), ZOB_VIEW_OPTIONAL(_badge), ZOB_VIEW_VALUE(_seconds));
    // FIELD binds as Bind does, OPTIONAL as BindOptional, VALUE reads as Value.
    template <class... F>
    void Fields(const F&... fields) {
        (Read(fields), ...);
    }
    void Bind(std::shared_ptr<Sprite>& field, std::string_view name);
    void Bind(std::vector<std::shared_ptr<Sprite>>& field, std::string_view name);

    bool Value(bool& field, std::string_view name);
    bool Value(int& field, std::string_view name);
    bool Value(float& field, std::string_view name);
    bool Value(double& field, std::string_view name);
    bool Value(std::string& field, std::string_view name);
    bool Value(Vec2& field, std::string_view name);
    // [x, y] or [x, y, z] (z then `defaultZ`); a single number is that number on every axis.
    bool Value(Vec3& field, std::string_view name, float defaultZ = 0);
    bool Value(Color& field, std::string_view name);
    // An easing by name ("OutBack"), as EaseFromName reads it.
    bool Value(Ease& field, std::string_view name);
    // A sprite by name; an empty sprite stays as it is when not authored.
    bool Value(std::shared_ptr<Sprite>& field, std::string_view name);
    bool Value(std::vector<std::string>& field, std::string_view name);
    bool Value(std::vector<float>& field, std::string_view name);
    bool Value(std::vector<int>& field, std::string_view name);
    // An enum authored by name, from a table of names: {{"Simple", ImageType::Simple}, ...}.
    template <class E, std::size_t N>
    bool Value(E& field, std::string_view name, const std::pair<const char*, E> (&names)[N]) {
        std::array<std::string_view, N> keys;
        for (std::size_t i = 0; i < N; ++i) keys[i] = names[i].first;
        const auto chosen = Choose(name, keys.data(), N);
        if (chosen) field = names[*chosen].second;
        return chosen.has_value();
    }

    // A list of objects, each read by `read` through a binder of its own (errors name the entry as
    // "name[i]"); an entry's field that `read` did not ask for fails. Returns how many entries there
    // were, 0 when the list is not authored.
    std::size_t Entries(std::string_view name,
                        const std::function<void(TemplateBinder& entry, std::size_t index)>& read);

    bool Has(std::string_view name) const;
    // The authored value as it stands (nullptr when absent), counted as read. For shapes of their
    // own, such as a node's child list.
    const nlohmann::json* Raw(std::string_view name);
    // Authored fields no Bind or Value asked for (typos); the template system reports them.
    std::vector<std::string> Unused() const;
    // Fails on the first authored field nothing asked for.
    void FailOnUnused(const std::string& why) const;

    [[noreturn]] void Fail(std::string_view field, const std::string& why) const;

private:
    template <class T>
    void Read(const detail::ViewField<T, detail::FieldRead::Bind>& f) {
        Bind(f.member, f.name);
    }
    template <class T>
    void Read(const detail::ViewField<T, detail::FieldRead::Optional>& f) {
        BindOptional(f.member, f.name);
    }
    template <class T>
    void Read(const detail::ViewField<T, detail::FieldRead::Value>& f) {
        Value(f.member, f.name);
    }

    // Index of the authored name in `names`; nullopt when not authored; fails on any other value.
    std::optional<std::size_t> Choose(std::string_view field, const std::string_view* names, std::size_t count);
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
    std::string _owner;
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

// Entries of a view's field list (TemplateBinder::Fields): the member and, as its authored name, its own.
#define ZOB_VIEW_FIELD_AS(member, how)                                          \
    ::zob::engine::detail::ViewField<std::remove_reference_t<decltype(member)>, \
                                     ::zob::engine::detail::FieldRead::how> {   \
        member, #member                                                         \
    }
#define ZOB_VIEW_FIELD(member) ZOB_VIEW_FIELD_AS(member, Bind)
#define ZOB_VIEW_OPTIONAL(member) ZOB_VIEW_FIELD_AS(member, Optional)
#define ZOB_VIEW_VALUE(member) ZOB_VIEW_FIELD_AS(member, Value)
