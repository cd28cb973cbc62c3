#pragma once

// JSON text of wire records.
//
// Writing: every field under its key in declaration order; an empty optional is null, numbers and bools are
// always written (0, false), strings as UTF-8 with any invalid byte replaced by U+FFFD, lists as arrays.
// Non-finite floats have no JSON form and are written as null.
//
// Reading is lenient about shape and strict about types:
//   - members the record does not declare are ignored; missing members keep their zero value;
//   - null reads as the zero value (0, false, "", empty list, default record, empty optional);
//   - when a key repeats, the last occurrence wins;
//   - ints take any JSON number with an exact integer value that fits (3 and 3.0, not 3.5 or 1e20);
//     floats take any number; bools only true/false; strings only strings; lists only arrays;
//     records and maps only objects;
//   - anything else (a member of the wrong type, text that is not JSON, a top level that is not the
//     expected array/object) makes the whole read fail: FromJsonText returns false and leaves the target
//     untouched, so a caller reports nothing rather than half a body.
//   - a NUL byte anywhere in the text, or nesting deeper than 128, fails the read.
//   - an integer literal too big for 64 bits reads as a float: skipped like any value where the member is
//     not declared, a failure for an int member.
// Two readers implement these rules: the tree reader (nlohmann) and the fast reader (simdjson). They agree
// on every input the tests and the fuzz targets put to both. Repeated keys cost one pass, however many
// there are.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "net/json/JsonRecord.h"

namespace zob::json {

enum class Reader { Tree, Fast };

std::string WriteText(const TypeInfo& type, const void* value);
bool ReadText(const TypeInfo& type, void* target, std::string_view text, Reader reader);
// Reads an already parsed tree (the realtime frame's inner body, for instance).
bool ReadTree(const TypeInfo& type, void* target, const nlohmann::json& tree);

}  // namespace zob::json

namespace zob {

template <class T>
std::string ToJsonText(const T& value) {
    return json::WriteText(json::TypeOf<T>(), &value);
}

// T is a record, or a list/map of records (rooms map, level-up list, ...). Fails without touching `out`.
template <class T>
bool FromJsonText(std::string_view text, T& out, json::Reader reader = json::Reader::Fast) {
    T parsed{};
    if (!json::ReadText(json::TypeOf<T>(), &parsed, text, reader)) return false;
    out = std::move(parsed);
    return true;
}

template <class T>
bool FromJsonTree(const nlohmann::json& tree, T& out) {
    T parsed{};
    if (!json::ReadTree(json::TypeOf<T>(), &parsed, tree)) return false;
    out = std::move(parsed);
    return true;
}

// Untyped answers (GetOffers): the parsed tree itself. Fails on text that is not JSON.
bool FromJsonText(std::string_view text, nlohmann::json& out);
// Compact UTF-8 text of a tree; invalid UTF-8 in its strings becomes U+FFFD.
std::string ToJsonText(const nlohmann::json& tree);

}  // namespace zob
