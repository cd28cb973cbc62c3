// Cost of turning one received realtime frame into its body: frame parse, inner body, struct fill.
// Frames are real-sized samples in bench/frames/. "allocs/msg" counts every operator new per message,
// the body's own shared_ptr, strings and vectors included.
//
//   Tree/RawData  the frame parsed by nlohmann, the inner body written back to text and parsed again
//                 (the straightforward reading of the converter: eventId + rawData, then decode)
//   Fast/Frame    the socket's frame reader: the frame parsed by simdjson once, the body read from the
//                 inner element
//   Fast/RawData  only the body: its inner text (already cut out of the frame) parsed by simdjson and read
//
// bench/decode_js.js measures the JavaScript client's share (JSON.parse of the same frames) for comparison.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "net/SocketBodyDecoder.h"
#include "net/socket/WebsocketConverter.h"

#include "BenchSupport.h"

namespace {

std::string LoadFrame(const char* name) {
    std::string s = zob::bench::LoadFrame(name);
    if (s.empty()) std::abort();
    return s;
}

const char* kFrames[] = {"played_card.json", "valid_cards.json", "reconnect_game_state.json"};

template <class Decode>
void Run(benchmark::State& state, Decode decode) {
    const std::string frame = LoadFrame(kFrames[state.range(0)]);
    state.SetLabel(kFrames[state.range(0)]);
    if (!decode(frame)) {
        state.SkipWithError("frame did not decode");
        return;
    }
    const std::size_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        auto body = decode(frame);
        benchmark::DoNotOptimize(body);
    }
    const std::size_t allocations = gAllocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs/msg"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}

void TreeRawData(benchmark::State& state) {
    Run(state, [](const std::string& frame) {
        const auto tree = nlohmann::json::parse(frame);
        const auto& inner = tree["data"]["data"];
        const int eventId = inner["event"].get<int>();
        const std::string rawData = inner.dump();
        return zob::SocketBodyDecoder::Decode(eventId, rawData, zob::json::Reader::Tree);
    });
}

void FastFrame(benchmark::State& state) {
    Run(state, [](const std::string& frame) {
        zob::WebsocketMessage message;
        if (!zob::WebsocketConverter::Read(frame, message)) return zob::SocketBodyDecoder::Body{};
        return std::get<zob::SocketPublish>(message.data).body;
    });
}

void FastRawData(benchmark::State& state) {
    // The frame reader's share is left out: the inner text is cut out once, before timing.
    const auto tree = nlohmann::json::parse(LoadFrame(kFrames[state.range(0)]));
    const std::string inner = tree["data"]["data"].dump();
    const int eventId = tree["data"]["data"]["event"].get<int>();
    Run(state, [&](const std::string&) { return zob::SocketBodyDecoder::Decode(eventId, inner); });
}

BENCHMARK(TreeRawData)->Name("Tree/RawData")->DenseRange(0, 2);
BENCHMARK(FastFrame)->Name("Fast/Frame")->DenseRange(0, 2);
BENCHMARK(FastRawData)->Name("Fast/RawData")->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
