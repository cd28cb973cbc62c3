#include "net/socket/WebsocketConverter.h"

#include <simdjson.h>

#include <fmt/format.h>

#include "net/Lumbermill.h"

namespace zob {

namespace od = simdjson::ondemand;

struct WebsocketConverter::Impl {
    od::parser parser;
    od::parser innerParser;
    std::string buffer;
};

namespace {

// The JSON text of any value, consuming it.
bool RawText(od::value& v, std::string_view& out) {
    od::json_type type;
    if (v.type().get(type)) return false;
    if (type == od::json_type::object) {
        od::object o;
        if (v.get_object().get(o)) return false;
        return !o.raw_json().get(out);
    }
    if (type == od::json_type::array) {
        od::array a;
        if (v.get_array().get(a)) return false;
        return !a.raw_json().get(out);
    }
    out = v.raw_json_token();
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n' || out.back() == '\r' || out.back() == '\t'))
        out.remove_suffix(1);
    return true;
}

std::optional<std::int64_t> Integer(od::value& v) {
    std::int64_t n;
    od::number_type nt;
    if (v.get_number_type().get(nt)) return std::nullopt;
    if (nt == od::number_type::floating_point_number) {
        double d;
        if (v.get_double().get(d)) return std::nullopt;
        if (d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (v.get_int64().get(n)) return std::nullopt;
    return n;
}

bool IsNumber(od::value& v) {
    od::json_type t;
    return !v.type().get(t) && t == od::json_type::number;
}


}  // namespace

WebsocketConverter::WebsocketConverter() : _impl(std::make_unique<Impl>()) {}
WebsocketConverter::~WebsocketConverter() = default;
WebsocketConverter::WebsocketConverter(WebsocketConverter&&) noexcept = default;
WebsocketConverter& WebsocketConverter::operator=(WebsocketConverter&&) noexcept = default;

bool WebsocketConverter::Read(std::string_view text, WebsocketMessage& out) {
    out = WebsocketMessage{};
    auto& buf = _impl->buffer;
    if (buf.capacity() < text.size() + simdjson::SIMDJSON_PADDING) buf.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    buf.assign(text.data(), text.size());
    const char* base = buf.data();
    const std::size_t capacity = buf.capacity();

    od::document doc;
    if (_impl->parser.iterate(simdjson::padded_string_view(base, buf.size(), capacity)).get(doc)) return false;
    od::object obj;
    if (doc.get_object().get(obj)) return false;

    bool hasEvent = false;
    bool eventIsString = false;
    std::string_view event;
    std::string_view dataText;
    bool hasData = false;
    for (auto field : obj) {
        std::string_view key;
        if (field.unescaped_key().get(key)) return false;
        od::value v;
        if (field.value().get(v)) return false;
        if (key == "event") {
            hasEvent = true;
            od::json_type t;
            if (v.type().get(t)) return false;
            if (t == od::json_type::string) {
                if (v.get_string().get(event)) return false;
                eventIsString = true;
            } else {
                std::string_view ignored;
                if (!RawText(v, ignored)) return false;
            }
        } else if (key == "cid" || key == "rid") {
            std::optional<std::int64_t> n;
            if (IsNumber(v)) n = Integer(v);
            else {
                std::string_view ignored;
                if (!RawText(v, ignored)) return false;
            }
            (key == "cid" ? out.cid : out.rid) = n;
        } else if (key == "data") {
            if (!RawText(v, dataText)) return false;
            hasData = true;
        } else if (key == "error") {
            std::string_view errorText;
            if (!RawText(v, errorText)) return false;
            if (errorText != "null") out.error.assign(errorText);
        } else {
            std::string_view ignored;
            if (!RawText(v, ignored)) return false;
        }
    }

    // Sub-documents point into the same padded buffer, so they can be parsed in place.
    auto parseObject = [&](od::parser& parser, std::string_view sub, od::document& subDoc, od::object& subObj) {
        if (sub.empty() || sub.front() != '{') return false;
        std::size_t offset = static_cast<std::size_t>(sub.data() - base);
        if (parser.iterate(simdjson::padded_string_view(sub.data(), sub.size(), capacity - offset)).get(subDoc)) return false;
        return !subDoc.get_object().get(subObj);
    };

    if (!hasEvent) {
        if (out.rid && *out.rid == 1) {
            out.type = WebsocketMessageType::IsAuthenticated;
            SocketAuthentication auth;
            od::document d;
            od::object o;
            if (hasData && parseObject(_impl->innerParser, dataText, d, o)) {
                for (auto field : o) {
                    std::string_view key;
                    od::value v;
                    if (field.unescaped_key().get(key) || field.value().get(v)) break;
                    if (key == "id") {
                        std::string_view id;
                        if (!v.get_string().get(id)) auth.id.assign(id);
                    } else if (key == "pingTimeout") {
                        if (IsNumber(v)) auth.pingTimeout = static_cast<int>(Integer(v).value_or(0));
                    } else if (key == "isAuthenticated") {
                        bool b;
                        if (!v.get_bool().get(b)) auth.isAuthenticated = b;
                    }
                }
            }
            out.data = std::move(auth);
        } else {
            out.type = WebsocketMessageType::AckReceive;
        }
        return true;
    }

    if (!eventIsString) {
        out.type = WebsocketMessageType::Event;
        Lumbermill::LogError(fmt::format("event {0}", text));
        return true;
    }

    if (event == "#publish") {
        out.type = WebsocketMessageType::Publish;
        SocketPublish publish;
        od::document d;
        od::object o;
        if (!hasData || !parseObject(_impl->innerParser, dataText, d, o)) return false;
        std::string_view inner;
        bool hasInner = false;
        for (auto field : o) {
            std::string_view key;
            od::value v;
            if (field.unescaped_key().get(key) || field.value().get(v)) return false;
            if (key == "channel") {
                std::string_view channel;
                if (!v.get_string().get(channel)) publish.channel.assign(channel);
            } else if (key == "data") {
                if (!RawText(v, inner)) return false;
                hasInner = true;
            } else {
                std::string_view ignored;
                if (!RawText(v, ignored)) return false;
            }
        }
        if (!hasInner) return false;
        od::document innerDoc;
        od::object innerObj;
        if (!parseObject(_impl->parser, inner, innerDoc, innerObj)) return false;
        od::value ev;
        if (innerObj.find_field_unordered("event").get(ev) || !IsNumber(ev)) return false;
        auto id = Integer(ev);
        if (!id || *id < INT32_MIN || *id > INT32_MAX) return false;
        publish.eventId = static_cast<int>(*id);
        publish.rawData.assign(inner);
        out.data = std::move(publish);
        return true;
    }
    if (event == "#removeAuthToken") {
        out.type = WebsocketMessageType::RemoveToken;
        return true;
    }
    if (event == "#setAuthToken") {
        out.type = WebsocketMessageType::SetToken;
        SocketSetToken setToken;
        od::document d;
        od::object o;
        if (hasData && parseObject(_impl->innerParser, dataText, d, o)) {
            od::value v;
            std::string_view token;
            if (!o.find_field_unordered("token").get(v) && !v.get_string().get(token)) setToken.token.assign(token);
        }
        out.data = std::move(setToken);
        return true;
    }
    if (event == "listen") {
        out.type = WebsocketMessageType::None;
        return true;
    }
    out.type = WebsocketMessageType::Event;
    Lumbermill::LogError(fmt::format("event {0}", text));
    return true;
}

}  // namespace zob
