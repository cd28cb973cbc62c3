#include "net/json/JsonText.h"

#include "engine/base/FloatChars.h"

#include <nlohmann/json.hpp>

#include "net/json/JsonFastReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>

namespace zob::json {

namespace {

// ---------------------------------------------------------------- writing

void AppendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

// Copies s as a quoted JSON string. Ill-formed UTF-8 is repaired rather than refused: each maximal
// ill-formed subpart becomes one U+FFFD, so a bad byte in a player name never loses the whole request.
void AppendString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 0xF];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++p;
            continue;
        }
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) {
            length = 3;
            lo = 0xA0;
        } else if (c >= 0xE1 && c <= 0xEC) length = 3;
        else if (c == 0xED) {
            length = 3;
            hi = 0x9F;
        } else if (c >= 0xEE && c <= 0xEF) length = 3;
        else if (c == 0xF0) {
            length = 4;
            lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else if (c == 0xF4) {
            length = 4;
            hi = 0x8F;
        }
        if (length == 0) {
            AppendReplacement(out);
            ++p;
            continue;
        }
        int valid = 1;
        while (valid < length && p + valid < end) {
            unsigned char b = p[valid];
            unsigned char bLo = valid == 1 ? lo : 0x80;
            unsigned char bHi = valid == 1 ? hi : 0xBF;
            if (b < bLo || b > bHi) break;
            ++valid;
        }
        if (valid == length) out.append(reinterpret_cast<const char*>(p), length);
        else AppendReplacement(out);
        p += valid;
    }
    out += '"';
}

template <class N>
void AppendNumber(std::string& out, N value) {
    if constexpr (std::is_floating_point_v<N>) {
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
    }
    char buffer[64];
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<N>) result = engine::FloatToChars(buffer, buffer + sizeof buffer, value);
    else result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void Write(std::string& out, const TypeInfo& type, const void* value) {
    switch (type.kind) {
        case Kind::Bool: out += *static_cast<const bool*>(value) ? "true" : "false"; break;
        case Kind::Int32: AppendNumber(out, *static_cast<const int*>(value)); break;
        case Kind::Int64: AppendNumber(out, *static_cast<const std::int64_t*>(value)); break;
        case Kind::Float: AppendNumber(out, *static_cast<const float*>(value)); break;
        case Kind::Double: AppendNumber(out, *static_cast<const double*>(value)); break;
        case Kind::String: AppendString(out, *static_cast<const std::string*>(value)); break;
        case Kind::Optional:
            if (type.hasValue(value)) Write(out, type.element(), type.value(value));
            else out += "null";
            break;
        case Kind::List: {
            out += '[';
            const TypeInfo& element = type.element();
            const std::size_t n = type.size(value);
            for (std::size_t i = 0; i < n; ++i) {
                if (i) out += ',';
                Write(out, element, type.at(value, i));
            }
            out += ']';
            break;
        }
        case Kind::Map: {
            struct Ctx {
                std::string& out;
                const TypeInfo& element;
                bool first;
            } ctx{out, type.element(), true};
            out += '{';
            type.forEach(value, &ctx, [](void* c, std::string_view key, const void* item) {
                auto& x = *static_cast<Ctx*>(c);
                if (!x.first) x.out += ',';
                x.first = false;
                AppendString(x.out, key);
                x.out += ':';
                Write(x.out, x.element, item);
            });
            out += '}';
            break;
        }
        case Kind::Record: {
            out += '{';
            bool first = true;
            for (const FieldInfo& field : type.fields()) {
                if (!first) out += ',';
                first = false;
                AppendString(out, field.key);
                out += ':';
                // The accessor only computes a member address; nothing is written through it here.
                Write(out, field.type(), field.access(const_cast<void*>(value)));
            }
            out += '}';
            break;
        }
    }
}

// ---------------------------------------------------------------- shared number rules

template <class I>
bool IntFromDouble(double d, I& out) {
    // Both bounds are exact powers of two as doubles; the upper one is exclusive.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = -lo;
    if (!(d >= lo && d < hi) || std::trunc(d) != d) return false;
    out = static_cast<I>(d);
    return true;
}

template <class I>
bool IntFromSigned(std::int64_t v, I& out) {
    if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) return false;
    out = static_cast<I>(v);
    return true;
}

template <class I>
bool IntFromUnsigned(std::uint64_t v, I& out) {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
    out = static_cast<I>(v);
    return true;
}

// Keys are short; a plain loop beats a library call per member.
inline bool KeyEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Finds the field of each member of one object. The search starts after the previous match because peers
// write members in our order, so a lookup is usually one comparison. A key read a second time in the same
// object starts again from the zero value, so the last occurrence wins whole (records merge nothing).
class FieldCursor {
public:
    FieldCursor(std::span<const FieldInfo> fields, void* record) : _fields(fields), _record(record) {}

    const FieldInfo* Find(std::string_view key) {
        const std::size_t n = _fields.size();
        std::size_t i = _next;
        for (std::size_t k = 0; k < n; ++k, ++i) {
            if (i == n) i = 0;
            const FieldInfo& field = _fields[i];
            if (!KeyEquals(field.key, key)) continue;
            _next = i + 1;
            const std::uint64_t bit = i < 64 ? std::uint64_t{1} << i : 0;
            if (_seen & bit) field.type().reset(field.access(_record));
            _seen |= bit;
            return &field;
        }
        return nullptr;
    }

private:
    std::span<const FieldInfo> _fields;
    void* _record;
    std::size_t _next = 0;
    std::uint64_t _seen = 0;
};

// ---------------------------------------------------------------- tree reader (nlohmann)

using Tree = nlohmann::json;

template <class I>
bool TreeInt(const Tree& j, I& out) {
    switch (j.type()) {
        case Tree::value_t::number_integer: return IntFromSigned(j.get<std::int64_t>(), out);
        case Tree::value_t::number_unsigned: return IntFromUnsigned(j.get<std::uint64_t>(), out);
        case Tree::value_t::number_float: return IntFromDouble(j.get<double>(), out);
        default: return false;
    }
}

bool ReadTreeNode(const TypeInfo& type, void* target, const Tree& j) {
    if (j.is_null()) {
        type.reset(target);
        return true;
    }
    switch (type.kind) {
        case Kind::Bool:
            if (!j.is_boolean()) return false;
            *static_cast<bool*>(target) = j.get<bool>();
            return true;
        case Kind::Int32: return TreeInt(j, *static_cast<int*>(target));
        case Kind::Int64: return TreeInt(j, *static_cast<std::int64_t*>(target));
        case Kind::Float:
            if (!j.is_number()) return false;
            *static_cast<float*>(target) = static_cast<float>(j.get<double>());
            return true;
        case Kind::Double:
            if (!j.is_number()) return false;
            *static_cast<double*>(target) = j.get<double>();
            return true;
        case Kind::String:
            if (!j.is_string()) return false;
            *static_cast<std::string*>(target) = j.get_ref<const std::string&>();
            return true;
        case Kind::Optional: return ReadTreeNode(type.element(), type.emplace(target), j);
        case Kind::List: {
            if (!j.is_array()) return false;
            type.reset(target);
            type.reserve(target, j.size());
            const TypeInfo& element = type.element();
            for (const Tree& item : j)
                if (!ReadTreeNode(element, type.emplace(target), item)) return false;
            return true;
        }
        case Kind::Map: {
            if (!j.is_object()) return false;
            type.reset(target);
            const TypeInfo& element = type.element();
            for (auto it = j.begin(); it != j.end(); ++it)
                if (!ReadTreeNode(element, type.insert(target, it.key()), it.value())) return false;
            return true;
        }
        case Kind::Record: {
            if (!j.is_object()) return false;
            FieldCursor cursor(type.fields(), target);
            for (auto it = j.begin(); it != j.end(); ++it) {
                const FieldInfo* field = cursor.Find(it.key());
                if (field && !ReadTreeNode(field->type(), field->access(target), it.value())) return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- fast reader (simdjson)

namespace {

using Element = simdjson::dom::element;
using ElementType = simdjson::dom::element_type;

template <class I>
bool FastInt(Element e, I& out) {
    switch (e.type()) {
        case ElementType::INT64: return IntFromSigned(e.get_int64().value_unsafe(), out);
        case ElementType::UINT64: return IntFromUnsigned(e.get_uint64().value_unsafe(), out);
        case ElementType::DOUBLE: return IntFromDouble(e.get_double().value_unsafe(), out);
        default: return false;
    }
}

bool FastNumber(Element e, double& out) {
    switch (e.type()) {
        case ElementType::INT64: out = static_cast<double>(e.get_int64().value_unsafe()); return true;
        case ElementType::UINT64: out = static_cast<double>(e.get_uint64().value_unsafe()); return true;
        case ElementType::DOUBLE: out = e.get_double().value_unsafe(); return true;
        default: return false;
    }
}

// The tree reader only ever sees the last occurrence of a key. A bad value under a key that comes again
// later is therefore no failure here either: the later one replaces it. So a failure is only remembered,
// per key, and judged when the object ends (one pass, however often keys repeat).

}  // namespace

bool ReadElement(const TypeInfo& type, void* target, Element e) {
    const ElementType et = e.type();
    if (et == ElementType::NULL_VALUE) {
        type.reset(target);
        return true;
    }
    switch (type.kind) {
        case Kind::Bool:
            if (et != ElementType::BOOL) return false;
            *static_cast<bool*>(target) = e.get_bool().value_unsafe();
            return true;
        case Kind::Int32: return FastInt(e, *static_cast<int*>(target));
        case Kind::Int64: return FastInt(e, *static_cast<std::int64_t*>(target));
        case Kind::Float: {
            double d;
            if (!FastNumber(e, d)) return false;
            *static_cast<float*>(target) = static_cast<float>(d);
            return true;
        }
        case Kind::Double: return FastNumber(e, *static_cast<double*>(target));
        case Kind::String:
            if (et != ElementType::STRING) return false;
            static_cast<std::string*>(target)->assign(e.get_string().value_unsafe());
            return true;
        case Kind::Optional: return ReadElement(type.element(), type.emplace(target), e);
        case Kind::List: {
            if (et != ElementType::ARRAY) return false;
            simdjson::dom::array array;
            if (e.get_array().get(array) != simdjson::SUCCESS) return false;
            type.reset(target);
            type.reserve(target, array.size());
            const TypeInfo& element = type.element();
            for (Element item : array)
                if (!ReadElement(element, type.emplace(target), item)) return false;
            return true;
        }
        case Kind::Map: {
            if (et != ElementType::OBJECT) return false;
            simdjson::dom::object object;
            if (e.get_object().get(object) != simdjson::SUCCESS) return false;
            type.reset(target);
            const TypeInfo& element = type.element();
            std::unordered_set<std::string_view> failed;  // keys whose latest value did not read
            for (auto it = object.begin(); it != object.end(); ++it) {
                void* slot = type.insert(target, it.key());
                if (ReadElement(element, slot, it.value())) {
                    if (!failed.empty()) failed.erase(it.key());
                } else {
                    failed.insert(it.key());
                }
            }
            return failed.empty();
        }
        case Kind::Record: {
            if (et != ElementType::OBJECT) return false;
            simdjson::dom::object object;
            if (e.get_object().get(object) != simdjson::SUCCESS) return false;
            const auto fields = type.fields();
            FieldCursor cursor(fields, target);
            std::uint64_t failed = 0;  // fields whose latest value did not read
            for (auto it = object.begin(); it != object.end(); ++it) {
                const FieldInfo* field = cursor.Find(it.key());
                if (!field) continue;
                const bool ok = ReadElement(field->type(), field->access(target), it.value());
                const auto index = static_cast<std::size_t>(field - fields.data());
                if (index >= 64) {
                    if (!ok) return false;  // no record of ours is that wide; stay strict there
                    continue;
                }
                const std::uint64_t bit = std::uint64_t{1} << index;
                failed = ok ? failed & ~bit : failed | bit;
            }
            return failed == 0;
        }
    }
    return false;
}

// One parser per thread: the socket thread and the main thread each keep their buffers warm, and no
// parse allocates once they have grown to the largest message seen. A rare huge text gets a parser of its
// own, so one outsized message does not pin its buffers for the rest of the run.
simdjson::dom::parser& ParserFor(std::size_t length, std::unique_ptr<simdjson::dom::parser>& oneOff) {
    constexpr std::size_t kKeptCapacity = 64 * 1024;
    // The depth limit stays with a parser when it grows.
    auto limited = [](std::size_t capacity) {
        auto parser = std::make_unique<simdjson::dom::parser>();
        if (parser->allocate(capacity, kMaxDepth) != simdjson::SUCCESS)
            parser = std::make_unique<simdjson::dom::parser>();
        return parser;
    };
    thread_local std::unique_ptr<simdjson::dom::parser> parser = limited(4096);
    if (length <= kKeptCapacity) return *parser;
    oneOff = limited(length);
    return *oneOff;
}

namespace {

// Whether the integer literal (with its sign) is beyond what 64 bits hold, signed or not.
bool TooBigForInt64(std::string_view literal) {
    const char* begin = literal.data();
    const char* end = begin + literal.size();
    if (literal.front() == '-') {
        std::int64_t v;
        return std::from_chars(begin, end, v).ec == std::errc::result_out_of_range;
    }
    std::uint64_t v;
    return std::from_chars(begin, end, v).ec == std::errc::result_out_of_range;
}

// `text` with ".0" after every integer literal too big for 64 bits; false when there is none.
bool WidenHugeIntegers(std::string_view text, std::string& out) {
    bool changed = false;
    bool inString = false, escaped = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
            continue;
        }
        if (ch != '-' && (ch < '0' || ch > '9')) continue;
        // A whole number token; only a plain integer (no fraction, no exponent) can be too big.
        std::size_t end = i + 1;
        bool plain = true;
        while (end < text.size()) {
            const char c = text[end];
            if (c >= '0' && c <= '9') {
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
                plain = false;
            } else {
                break;
            }
            ++end;
        }
        const std::string_view literal = text.substr(i, end - i);
        if (plain && literal != "-" && TooBigForInt64(literal)) {
            out.append(text, copied, end - copied);
            out += ".0";
            copied = end;
            changed = true;
        }
        i = end - 1;
    }
    if (changed) out.append(text, copied);
    return changed;
}

}  // namespace

simdjson::error_code ParseText(simdjson::dom::parser& parser, std::string_view text, simdjson::dom::element& root) {
    const auto error = parser.parse(text.data(), text.size()).get(root);
    if (error != simdjson::NUMBER_ERROR) return error;
    std::string widened;  // the parser keeps its own copy of what it parsed
    if (!WidenHugeIntegers(text, widened)) return error;
    return parser.parse(widened).get(root);
}

// The tree reader gets the same two limits as the fast one: no NUL byte anywhere (simdjson refuses one
// inside and after a document; nlohmann would take one after it) and no deeper nesting than kMaxDepth.
bool AdmissibleText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    int depth = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') {
            if (++depth > static_cast<int>(kMaxDepth)) return false;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return true;
}

std::string WriteText(const TypeInfo& type, const void* value) {
    std::string out;
    out.reserve(128);
    Write(out, type, value);
    return out;
}

bool ReadTree(const TypeInfo& type, void* target, const nlohmann::json& tree) {
    if (tree.is_null() || tree.is_discarded()) return false;
    type.reset(target);
    return ReadTreeNode(type, target, tree);
}

bool ReadText(const TypeInfo& type, void* target, std::string_view text, Reader reader) {
    if (reader == Reader::Tree) {
        if (!AdmissibleText(text)) return false;
        Tree tree = Tree::parse(text, nullptr, /*allow_exceptions=*/false);
        return ReadTree(type, target, tree);
    }
    std::unique_ptr<simdjson::dom::parser> oneOff;
    Element root;
    if (ParseText(ParserFor(text.size(), oneOff), text, root) != simdjson::SUCCESS) return false;
    if (root.type() == ElementType::NULL_VALUE) return false;
    type.reset(target);
    return ReadElement(type, target, root);
}

}  // namespace zob::json

namespace zob {

bool FromJsonText(std::string_view text, nlohmann::json& out) {
    if (!json::AdmissibleText(text)) return false;
    auto tree = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) return false;
    out = std::move(tree);
    return true;
}

std::string ToJsonText(const nlohmann::json& tree) {
    return tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zob
