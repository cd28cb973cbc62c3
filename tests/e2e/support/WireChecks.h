#pragma once

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/bodies/GameEventBodies.h"
#include "net/json/JsonRecord.h"

namespace zob::test {

// Card codes as the wire carries them: nine per suit in suit order, "a".."z" then "A".."J".
inline constexpr std::string_view kCardCodes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";

inline bool IsCardCode(std::string_view code) {
    return code.size() == 1 && kCardCodes.find(code[0]) != std::string_view::npos;
}

// The code a wire Card stands for, or "" when suit or value is out of range.
inline std::string CodeOf(const Card& card) {
    int value = card.value.value_or(0);
    if (card.suit < 0 || card.suit > 3 || value < 0 || value > 8) return {};
    return std::string(1, kCardCodes[static_cast<std::size_t>(card.suit * 9 + value)]);
}

// Where a server's JSON and a client record disagree in shape: keys the record declares that the
// JSON lacks (they read as zero), and keys the JSON carries that the record ignores. Paths look
// like "PlayedCardBody.tooltipObject.cardName"; list elements add "[]", map values "{}".
struct ShapeDiff {
    std::set<std::string> missing;
    std::set<std::string> ignored;
};

inline void CompareShape(const json::TypeInfo& type, const nlohmann::json& value, const std::string& path,
                         ShapeDiff& out) {
    switch (type.kind) {
        case json::Kind::Record: {
            if (!value.is_object()) return;
            std::set<std::string> declared;
            for (const auto& field : type.fields()) {
                std::string key(field.key);
                declared.insert(key);
                auto it = value.find(key);
                if (it == value.end()) out.missing.insert(path + "." + key);
                else CompareShape(field.type(), *it, path + "." + key, out);
            }
            for (auto it = value.begin(); it != value.end(); ++it)
                if (!declared.count(it.key())) out.ignored.insert(path + "." + it.key());
            return;
        }
        case json::Kind::Optional:
            if (!value.is_null()) CompareShape(type.element(), value, path, out);
            return;
        case json::Kind::List:
            if (value.is_array())
                for (const auto& e : value) CompareShape(type.element(), e, path + "[]", out);
            return;
        case json::Kind::Map:
            if (value.is_object())
                for (auto it = value.begin(); it != value.end(); ++it)
                    CompareShape(type.element(), it.value(), path + "{}", out);
            return;
        default: return;
    }
}

}  // namespace zob::test
