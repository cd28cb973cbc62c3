#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/json/JsonText.h"

namespace zob {

struct MorvanelExtensions {
    // The wire JSON of a record (every field, nulls and zeros included).
    template <class T>
    static std::string ToJson(const T& value) {
        return ToJsonText(value);
    }

    static bool IsNullOrEmpty(const std::string* value) { return value == nullptr || value->empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& value) { return !value || value->empty(); }
    static bool IsNullOrEmpty(std::string_view value) { return value.empty(); }
};

}  // namespace zob
