// The frame reader (one parse of the whole frame) and the decoder's own readers of the inner body
// (tree and fast) agree on any publish frame: the same body, or all refuse it. Frames of any other
// shape are read or refused without a crash.

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "net/SocketBodyDecoder.h"
#include "net/json/JsonText.h"
#include "net/socket/WebsocketConverter.h"
#include "net/socket/WebsocketMessage.h"

using namespace zob;

namespace {

std::string TextOf(int eventId, const SocketBodyDecoder::Body& body) {
    const auto* kind = SocketBodyDecoder::Kind(eventId);
    if (!kind || !body) return "<none>";
    return json::WriteText(kind->type(), body.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.Byte();
    const std::string_view rest = in.Rest();

    // Mode 0: the input is a whole frame. Otherwise it is the inner body of a publish with the id
    // chosen by the mode byte, wrapped in a well-formed frame.
    std::string frame;
    int id = 0;
    std::string inner;
    if (mode == 0) {
        frame = std::string(rest);
    } else {
        id = mode % 48;
        inner = std::string(rest);
        frame = R"({"event":"#publish","data":{"channel":"room_r1_client","data":)" + inner + "}}";
    }

    WebsocketMessage message;
    const bool read = WebsocketConverter::Read(frame, message);
    if (mode == 0) return 0;

    // The frame is well formed around the body, so the reader's verdict is the body's.
    const auto tree = nlohmann::json::parse(inner, nullptr, false);
    const bool bodyIsObjectWithId =
        !tree.is_discarded() && tree.is_object() && tree.contains("event") && tree["event"].is_number_integer();
    if (!bodyIsObjectWithId) return 0;  // the reader's rule for the event member is its own; not compared
    const int bodyId = static_cast<int>(tree["event"].get<std::int64_t>());
    if (bodyId != tree["event"].get<double>()) return 0;
    const auto viaTree = SocketBodyDecoder::Decode(bodyId, inner, json::Reader::Tree);
    const auto viaFast = SocketBodyDecoder::Decode(bodyId, inner, json::Reader::Fast);
    if (TextOf(bodyId, viaTree) != TextOf(bodyId, viaFast)) std::abort();
    if (!SocketBodyDecoder::Handles(bodyId)) return 0;
    const bool decodes = viaTree != nullptr;
    if (read != decodes) std::abort();
    if (read) {
        if (message.type != WebsocketMessageType::Publish) std::abort();
        const auto& publish = std::get<SocketPublish>(message.data);
        if (publish.eventId != bodyId || TextOf(bodyId, publish.body) != TextOf(bodyId, viaTree)) std::abort();
    }
    (void)id;
    return 0;
}
