/*
 * Turns the text of one frame into a WebsocketMessage. Read parses the text once with simdjson,
 * picks the call ids and error from the top level, then chooses the message type by the "event"
 * member, or by "rid" when there is no event. The helpers above it read single members and the
 * data of handshake answers and publishes. Elements and string views point into the parser's
 * buffers, so what the message keeps is copied or decoded before Read returns.
 */
#include "net/socket/WebsocketConverter.h"

#include <fmt/format.h>

#include "net/Lumbermill.h"
#include "net/SocketBodyDecoder.h"
#include "net/json/JsonFastReader.h"

namespace zob {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// The last member named `key`, so that a repeated key reads the same here as in the body readers.
bool LastMember(object o, std::string_view key, element& out) {
    // The loop runs to the end instead of stopping at the first match: in {"a":1,"a":2} the result
    // is 2. When nothing matches, the output element is left alone.
    bool found = false;
    for (auto field : o) {
        if (field.key == key) {
            out = field.value;
            found = true;
        }
    }
    return found;
}

// An integer member by the record readers' rules (3 and 3.0, nothing out of range); null and other
// types read as none.
template <class I>
std::optional<I> Integer(element e) {
    // Null is caught first because ReadElement would read it as 0, and a null id must not pass for
    // a real one.
    if (e.type() == element_type::NULL_VALUE) return std::nullopt;
    I value{};
    if (!json::ReadElement(json::TypeOf<I>(), &value, e)) return std::nullopt;
    return value;
}

// Any type other than string gives an empty view. The view is valid only while the parser holds
// the document, so callers copy it.
std::string_view String(element e) {
    std::string_view s;
    return e.get(s) == simdjson::SUCCESS ? s : std::string_view{};
}

// Never fails: a member that is missing or of the wrong type keeps its default, so a damaged
// answer reads as not authenticated with a ping time-out of 0.
SocketAuthentication ReadAuthentication(element data) {
    SocketAuthentication auth;
    object o;
    if (data.get(o) != simdjson::SUCCESS) return auth;
    element v;
    if (LastMember(o, "id", v)) auth.id.assign(String(v));
    if (LastMember(o, "pingTimeout", v)) auth.pingTimeout = Integer<int>(v).value_or(0);
    bool b = false;
    if (LastMember(o, "isAuthenticated", v) && v.get(b) == simdjson::SUCCESS) auth.isAuthenticated = b;
    return auth;
}

// The outer object names the channel, and its "data" object holds both the event id and the body's
// members, as in {"channel":"room","data":{"event":7}}. The body is therefore read from the whole
// inner object.
bool ReadPublish(element data, SocketPublish& publish) {
    object o;
    if (data.get(o) != simdjson::SUCCESS) return false;
    element v;
    if (LastMember(o, "channel", v)) publish.channel.assign(String(v));
    element inner;
    object innerObject;
    if (!LastMember(o, "data", inner) || inner.get(innerObject) != simdjson::SUCCESS) return false;
    if (!LastMember(innerObject, "event", v)) return false;
    auto id = Integer<int>(v);
    if (!id) return false;
    publish.eventId = *id;
    const SocketBodyDecoder::BodyKind* kind = SocketBodyDecoder::Kind(*id);
    if (!kind) return true;  // an id without a body: passed on, nothing to read
    auto body = kind->make();
    if (!json::ReadElement(kind->type(), body.get(), inner)) return false;
    publish.body = std::move(body);
    return true;
}

}  // namespace

bool WebsocketConverter::Read(std::string_view text, WebsocketMessage& out) {
    out = WebsocketMessage{};
    // Declared before the elements and kept to the end of the function, so that a parser placed in
    // it outlives everything read from it.
    std::unique_ptr<simdjson::dom::parser> oneOff;
    element root;
    if (json::ParseText(json::ParserFor(text.size(), oneOff), text, root) != simdjson::SUCCESS) return false;
    object frame;
    if (root.get(frame) != simdjson::SUCCESS) return false;

    element event, data, v;
    const bool hasEvent = LastMember(frame, "event", event);
    const bool hasData = LastMember(frame, "data", data);
    if (LastMember(frame, "cid", v)) out.cid = Integer<std::int64_t>(v);
    if (LastMember(frame, "rid", v)) out.rid = Integer<std::int64_t>(v);
    if (LastMember(frame, "error", v) && v.type() != element_type::NULL_VALUE) out.error = simdjson::minify(v);

    if (!hasEvent) {
        // Socket restarts its numbering on each connection and sends the handshake first, so rid 1
        // is the handshake's answer. Other frames without an event, with or without a rid, count
        // as acknowledgements.
        if (out.rid && *out.rid == 1) {
            out.type = WebsocketMessageType::IsAuthenticated;
            out.data = hasData ? ReadAuthentication(data) : SocketAuthentication{};
        } else {
            out.type = WebsocketMessageType::AckReceive;
        }
        return true;
    }

    std::string_view name;
    // An "event" that is not a string, null included, is logged and still counts as read, so
    // Socket does not report the frame as invalid.
    if (event.get(name) != simdjson::SUCCESS) {
        out.type = WebsocketMessageType::Event;
        Lumbermill::LogError(fmt::format("event {0}", text));
        return true;
    }
    if (name == "#publish") {
        out.type = WebsocketMessageType::Publish;
        SocketPublish publish;
        if (!hasData || !ReadPublish(data, publish)) return false;
        out.data = std::move(publish);
        return true;
    }
    if (name == "#removeAuthToken") {
        out.type = WebsocketMessageType::RemoveToken;
        return true;
    }
    if (name == "#setAuthToken") {
        out.type = WebsocketMessageType::SetToken;
        SocketSetToken setToken;
        object o;
        if (hasData && data.get(o) == simdjson::SUCCESS && LastMember(o, "token", v)) setToken.token.assign(String(v));
        out.data = std::move(setToken);
        return true;
    }
    // Known but needing no action: type None makes Socket skip it, and unlike the unknown events
    // below it is not logged.
    if (name == "listen") {
        out.type = WebsocketMessageType::None;
        return true;
    }
    out.type = WebsocketMessageType::Event;
    Lumbermill::LogError(fmt::format("event {0}", text));
    return true;
}

}  // namespace zob
