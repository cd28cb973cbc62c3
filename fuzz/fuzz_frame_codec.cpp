// The frame codec sees the same byte stream as one read and as reads split at the places the
// input chooses; both must report the same messages, pings, closes and failure.

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "engine/net/WebSocketFrameCodec.h"

using zob::engine::WebSocketFrameCodec;

namespace {

struct Recorder : WebSocketFrameCodec::Sink {
    std::vector<std::string> events;
    void OnMessage(std::string_view payload, bool binary) override {
        events.push_back((binary ? "B:" : "T:") + std::string(payload));
    }
    void OnPing(std::string_view payload) override { events.push_back("P:" + std::string(payload)); }
    void OnClose(int code, std::string_view reason) override {
        events.push_back("C:" + std::to_string(code) + ":" + std::string(reason));
    }
};

struct Outcome {
    std::vector<std::string> events;
    WebSocketFrameCodec::Status status = WebSocketFrameCodec::Status::Ok;
    int failCode = 0;
};

// Feeds `stream` in pieces of the given sizes (the last piece takes the rest).
Outcome Feed(std::string_view stream, const std::vector<std::size_t>& pieces) {
    WebSocketFrameCodec codec(1 << 16);
    Recorder sink;
    Outcome out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < stream.size() && out.status == WebSocketFrameCodec::Status::Ok; ++i) {
        std::size_t n = i < pieces.size() ? pieces[i] : stream.size() - at;
        n = std::min(n, stream.size() - at);
        codec.Append(stream.substr(at, n));
        at += n;
        out.status = codec.Parse(sink);
    }
    out.events = std::move(sink.events);
    out.failCode = codec.FailCode();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zob::fuzz::Input in(data, size);
    std::vector<std::size_t> pieces;
    for (int count = in.Byte() % 16; count > 0; --count) pieces.push_back(1 + in.Byte() % 32);
    const std::string_view stream = in.Rest();

    const Outcome whole = Feed(stream, {});
    const Outcome split = Feed(stream, pieces);
    if (whole.status != split.status || whole.events != split.events ||
        (whole.status == WebSocketFrameCodec::Status::Failed && whole.failCode != split.failCode)) {
        std::abort();
    }
    return 0;
}
