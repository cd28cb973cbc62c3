// The frame codec in the client's text-only mode, driven as the client drives it: reads of the sizes
// the input chooses land in the space Prepare offers, every complete frame is handled at once, each
// ping is answered by a masked pong and a close by its echo. Whatever the peer sends: every message
// handed on is valid UTF-8 text, a binary message is only ever dropped, nothing is handled after a
// close or a failure, and the same bytes read in one piece give the same story.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "engine/net/WebSocketFrameCodec.h"

using zob::engine::WebSocketFrameCodec;

namespace {

struct Client : WebSocketFrameCodec::Sink {
    std::vector<std::string> events;
    std::string written;  // what the client would send back
    bool closed = false;
    const std::uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};

    void Handled() {
        if (closed) std::abort();  // nothing after the close frame
    }
    void OnMessage(std::string_view payload, bool binary) override {
        Handled();
        if (binary || !WebSocketFrameCodec::IsValidUtf8(payload)) std::abort();
        events.push_back("T:" + std::string(payload));
    }
    void OnBinaryDropped(std::size_t bytes) override {
        Handled();
        events.push_back("B:" + std::to_string(bytes));
    }
    void OnPing(std::string_view payload) override {
        Handled();
        if (payload.size() > 125) std::abort();
        events.push_back("P:" + std::string(payload));
        WebSocketFrameCodec::AppendFrame(written, WebSocketFrameCodec::Opcode::Pong, payload, mask);
    }
    void OnPong() override {
        Handled();
        events.push_back("p");
    }
    void OnClose(int code, std::string_view reason) override {
        Handled();
        if (code != 0 && !WebSocketFrameCodec::IsValidCloseCode(code)) std::abort();
        if (!WebSocketFrameCodec::IsValidUtf8(reason)) std::abort();
        events.push_back("C:" + std::to_string(code) + ":" + std::string(reason));
        WebSocketFrameCodec::AppendCloseFrame(written, code, mask);
        closed = true;
    }
};

struct Outcome {
    std::vector<std::string> events;
    std::string written;
    WebSocketFrameCodec::Status status = WebSocketFrameCodec::Status::Ok;
    int failCode = 0;
};

Outcome Drive(std::string_view stream, const std::vector<std::size_t>& reads) {
    WebSocketFrameCodec codec(1 << 16, WebSocketFrameCodec::Messages::TextOnly);
    Client client;
    Outcome out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < stream.size() && out.status == WebSocketFrameCodec::Status::Ok; ++i) {
        auto space = codec.Prepare();
        if (space.empty()) std::abort();
        std::size_t n = i < reads.size() ? reads[i] : stream.size() - at;
        n = std::min({n, stream.size() - at, space.size()});
        std::memcpy(space.data(), stream.data() + at, n);
        codec.Commit(n);
        at += n;
        out.status = codec.Parse(client);
        if (out.status == WebSocketFrameCodec::Status::Closed && !client.closed) std::abort();
    }
    if (out.status == WebSocketFrameCodec::Status::Failed) {
        out.failCode = codec.FailCode();
        if (out.failCode != 1002 && out.failCode != 1007 && out.failCode != 1009) std::abort();
        if (codec.Parse(client) != WebSocketFrameCodec::Status::Failed) std::abort();  // it stays failed
    }
    out.events = std::move(client.events);
    out.written = std::move(client.written);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zob::fuzz::Input in(data, size);
    std::vector<std::size_t> reads;
    for (int count = in.Byte() % 16; count > 0; --count) reads.push_back(1 + in.Byte() % 64);
    const std::string_view stream = in.Rest();

    const Outcome split = Drive(stream, reads);
    const Outcome whole = Drive(stream, {});
    // Read in pieces, a bad byte may fail the read before the rest of its frame is there; the frames
    // handed on before it and the verdict are the same.
    if (whole.status != split.status || whole.events != split.events || whole.written != split.written ||
        whole.failCode != split.failCode) {
        std::abort();
    }
    return 0;
}
