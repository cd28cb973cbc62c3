#pragma once

// Field tables for wire records. Each record lists its fields once (name, member) and that one list drives
// writing and both readers, so the key order on the wire is the declaration order and no record can drift
// between its writer and its reader. No JSON library is included here on purpose: this header sits under
// every body header.
//
// Supported member types: bool, int, std::int64_t, float, double, std::string, std::optional<X>,
// std::vector<X>, std::map<std::string, X> and records (types with ZOB_JSON_RECORD_DECL()).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zob::json {

enum class Kind : std::uint8_t { Bool, Int32, Int64, Float, Double, String, Optional, List, Map, Record };

struct TypeInfo;

// A member is found by its offset rather than through an accessor function: one indirect call per member
// from a single call site mispredicts on nearly every field and dominated decoding.
struct FieldInfo {
    std::string_view key;
    const TypeInfo* info;
    std::ptrdiff_t offset;

    const TypeInfo& type() const { return *info; }
    void* access(void* record) const { return static_cast<char*>(record) + offset; }
};

// Type-erased operations on one C++ type; only those of its kind are set.
struct TypeInfo {
    Kind kind;
    void (*reset)(void*) = nullptr;  // back to the zero value
    const TypeInfo& (*element)() = nullptr;  // Optional, List, Map
    std::span<const FieldInfo> (*fields)() = nullptr;  // Record
    bool (*hasValue)(const void*) = nullptr;  // Optional
    const void* (*value)(const void*) = nullptr;  // Optional
    void* (*emplace)(void*) = nullptr;  // Optional: engage; List: append
    std::size_t (*size)(const void*) = nullptr;  // List, Map
    const void* (*at)(const void*, std::size_t) = nullptr;  // List
    void (*reserve)(void*, std::size_t) = nullptr;  // List
    void* (*insert)(void*, std::string_view) = nullptr;  // Map
    void (*forEach)(const void*, void* ctx, void (*fn)(void* ctx, std::string_view, const void*)) = nullptr;  // Map
};

template <class T>
concept JsonRecordType = requires {
    { T::JsonFields() } -> std::same_as<std::span<const FieldInfo>>;
};

template <class T>
struct TypeTraits;

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = TypeTraits<T>::Make();
    return info;
}

template <class T>
void ResetTo(void* p) {
    *static_cast<T*>(p) = T{};
}

template <class T>
TypeInfo ScalarInfo(Kind kind) {
    TypeInfo info{kind};
    info.reset = &ResetTo<T>;
    return info;
}

template <>
struct TypeTraits<bool> {
    static TypeInfo Make() { return ScalarInfo<bool>(Kind::Bool); }
};
template <>
struct TypeTraits<int> {
    static TypeInfo Make() { return ScalarInfo<int>(Kind::Int32); }
};
template <>
struct TypeTraits<std::int64_t> {
    static TypeInfo Make() { return ScalarInfo<std::int64_t>(Kind::Int64); }
};
template <>
struct TypeTraits<float> {
    static TypeInfo Make() { return ScalarInfo<float>(Kind::Float); }
};
template <>
struct TypeTraits<double> {
    static TypeInfo Make() { return ScalarInfo<double>(Kind::Double); }
};
template <>
struct TypeTraits<std::string> {
    static TypeInfo Make() { return ScalarInfo<std::string>(Kind::String); }
};

template <class X>
struct TypeTraits<std::optional<X>> {
    using T = std::optional<X>;
    static TypeInfo Make() {
        TypeInfo info{Kind::Optional};
        info.reset = &ResetTo<T>;
        info.element = &TypeOf<X>;
        info.hasValue = [](const void* p) { return static_cast<const T*>(p)->has_value(); };
        info.value = [](const void* p) -> const void* { return &**static_cast<const T*>(p); };
        info.emplace = [](void* p) -> void* { return &static_cast<T*>(p)->emplace(); };
        return info;
    }
};

template <class X>
struct TypeTraits<std::vector<X>> {
    using T = std::vector<X>;
    static TypeInfo Make() {
        TypeInfo info{Kind::List};
        info.reset = [](void* p) { static_cast<T*>(p)->clear(); };
        info.element = &TypeOf<X>;
        info.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        info.at = [](const void* p, std::size_t i) -> const void* { return &(*static_cast<const T*>(p))[i]; };
        info.emplace = [](void* p) -> void* { return &static_cast<T*>(p)->emplace_back(); };
        info.reserve = [](void* p, std::size_t n) { static_cast<T*>(p)->reserve(n); };
        return info;
    }
};

template <class X>
struct TypeTraits<std::map<std::string, X>> {
    using T = std::map<std::string, X>;
    static TypeInfo Make() {
        TypeInfo info{Kind::Map};
        info.reset = [](void* p) { static_cast<T*>(p)->clear(); };
        info.element = &TypeOf<X>;
        info.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        info.insert = [](void* p, std::string_view key) -> void* {
            X& slot = (*static_cast<T*>(p))[std::string(key)];
            slot = X{};
            return &slot;
        };
        info.forEach = [](const void* p, void* ctx, void (*fn)(void*, std::string_view, const void*)) {
            for (const auto& [key, value] : *static_cast<const T*>(p)) fn(ctx, key, &value);
        };
        return info;
    }
};

template <JsonRecordType T>
struct TypeTraits<T> {
    static TypeInfo Make() {
        TypeInfo info{Kind::Record};
        info.reset = &ResetTo<T>;
        info.fields = &T::JsonFields;
        return info;
    }
};

template <class Self, auto Member>
FieldInfo MakeField(std::string_view key) {
    using M = std::remove_cvref_t<decltype(std::declval<Self&>().*Member)>;
    // Measured on a real object, so members of a base class land where the derived layout puts them.
    const Self probe{};
    const auto offset = reinterpret_cast<const char*>(&(probe.*Member)) - reinterpret_cast<const char*>(&probe);
    return FieldInfo{key, &TypeOf<M>(), offset};
}

}  // namespace zob::json

// In a record's body: declares its field table.
#define ZOB_JSON_RECORD_DECL() static std::span<const ::zob::json::FieldInfo> JsonFields()

// In a source file: defines the field table of T, fields in wire order.
#define ZOB_JSON_RECORD(T, ...)                                       \
    std::span<const ::zob::json::FieldInfo> T::JsonFields() {         \
        using Self = T;                                               \
        static const ::zob::json::FieldInfo fields[] = {__VA_ARGS__}; \
        return fields;                                                \
    }
#define ZOB_JSON_RECORD_EMPTY(T) \
    std::span<const ::zob::json::FieldInfo> T::JsonFields() { return {}; }

#define ZOB_FIELD(member) ::zob::json::MakeField<Self, &Self::member>(#member)
#define ZOB_FIELD_AS(member, key) ::zob::json::MakeField<Self, &Self::member>(key)
