// Our realtime client against a SocketCluster server on loopback (bench/run-socket-bench starts the
// server and runs the JavaScript client against the same server, side by side):
//   paced  round trips at a game's rate (one publish -> echo every --pace-ms), as a table sends them:
//          client CPU microseconds per round trip (whole process, user and kernel, measured as Node's
//          process.cpuUsage() measures the JavaScript client) and round-trip p50 and p99;
//   burst  N publishes of a PlayedCardBody frame arriving at once, each read as it comes (no batching),
//          decoded into its body and written to a slot: client CPU microseconds per message;
//   rtt    back-to-back round trips with one in flight, p50 and p99 in microseconds, sent from the
//          main thread and awaited there (the game's path: two hand-overs between threads per trip);
//   rttNet the same trips driven from the network thread itself (no hand-over), like a one-thread client.
// Then, without the network, the frame reader alone (frame parse, inner body, struct fill):
// nanoseconds and allocations per message for three real frames.
//
//   bench_socket --port N [--count 100000] [--rtt 5000] [--paced 500] [--pace-ms 10] [--json]

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <functional>

#include <fmt/format.h>

#include "engine/reactive/EventSlot.h"
#include "net/SocketBodyDecoder.h"
#include "net/socket/Socket.h"
#include "net/socket/WebsocketConverter.h"
#include "net/socket/WebsocketMessage.h"

#include "BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole-process CPU split into user and kernel time, as Node's process.cpuUsage() reports it, so
// that both clients are measured the same way (the kernel's share is mostly receive and ACK work).
struct CpuTimes {
    double user = 0, system = 0;
};
CpuTimes CpuNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return {sec(u.ru_utime), sec(u.ru_stime)};
}

using zob::bench::LoadFrame;

// The inner body of a publish frame, cut out as text.
std::string InnerBody(const std::string& frame) {
    const std::string key = R"("data":)";
    const auto first = frame.find(key);
    const auto inner = first == std::string::npos ? first : frame.find(key, first + key.size());
    if (inner == std::string::npos) return {};
    std::string body = frame.substr(inner + key.size());
    while (!body.empty() && body.back() != '}') body.pop_back();
    return body.substr(0, body.size() - 2);  // the closing braces of "data" and the frame
}

struct Receiver {
    zob::engine::EventSlot<zob::BaseSocketReceive> slot;
    std::atomic<long> received{0};
    std::mutex mutex;
    std::condition_variable cv;

    // What NetworkService does with a publish: the socket has decoded the body; write the slot.
    void OnEvent(zob::SocketBodyDecoder::Body body) {
        if (body) Count(std::move(body));
    }
    // Round trips driven from the network thread: each arrival sends the next publish.
    std::function<void()> onArrival;

    void Count(zob::SocketBodyDecoder::Body body) {
        slot.Write(std::move(body));
        if (onArrival) onArrival();
        // Wake the waiting thread only when its target is reached, so the bench adds no wake-ups.
        long now = received.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (now >= target.load(std::memory_order_acquire)) {
            std::lock_guard lock(mutex);
            cv.notify_all();
        }
    }
    bool WaitFor(long n, double seconds) {
        std::unique_lock lock(mutex);
        target.store(n, std::memory_order_release);
        return cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return received.load() >= n; });
    }
    std::atomic<long> target{LONG_MAX};
};

bool SubscribeAndWait(zob::Socket& socket, const std::string& channel) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    socket.Subscribe(channel, [&](const std::string&, const std::string&, const std::string&) {
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
}

template <class Once>
void Measure(const char* path, const char* name, bool json, Once once) {
    for (int i = 0; i < 2000; ++i) once();
    const int n = 200000;
    const std::size_t a0 = gAllocations.load();
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) once();
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n;
    double allocs = static_cast<double>(gAllocations.load() - a0) / n;
    if (json)
        std::printf("{\"reader\":\"%s\",\"path\":\"%s\",\"nsPerMsg\":%.0f,\"allocsPerMsg\":%.1f}\n", name, path, ns,
                    allocs);
    else std::printf("  %-10s %-28s %8.0f ns/msg %6.1f allocs/msg\n", path, name, ns, allocs);
}

// The socket's frame reader: frame, inner body and struct fill in one parse.
void ReaderMicro(bool json) {
    const char* names[] = {"played_card.json", "valid_cards.json", "reconnect_game_state.json"};
    for (const char* name : names) {
        const std::string frame = LoadFrame(name);
        zob::WebsocketMessage message;
        Measure("one-pass", name, json, [&] {
            if (!zob::WebsocketConverter::Read(frame, message)) std::abort();
            if (!std::get<zob::SocketPublish>(message.data).body) std::abort();
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    long count = 100000;
    int rtts = 5000;
    bool json = false;
    bool reader = true;
    int paced = 500;
    double paceMs = 10;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc) port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--count") && i + 1 < argc) count = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--rtt") && i + 1 < argc) rtts = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--json")) json = true;
        else if (!std::strcmp(argv[i], "--no-reader")) reader = false;
        else if (!std::strcmp(argv[i], "--paced") && i + 1 < argc) paced = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pace-ms") && i + 1 < argc) paceMs = std::atof(argv[++i]);
    }
    if (!json) std::printf("C++ client\n");
    if (reader) ReaderMicro(json);
    if (port == 0) {
        if (!json) std::printf("  (no --port: the network part needs bench/run-socket-bench)\n");
        return 0;
    }

    const std::string frame = LoadFrame("played_card.json");
    const std::string body = InnerBody(frame);
    Receiver receiver;
    zob::engine::WebSocketSettings settings;
    zob::Socket socket(fmt::format("ws://127.0.0.1:{}/socket/socketcluster/?token=", port), settings);
    socket.onEvent = [&](int, std::string_view, zob::SocketBodyDecoder::Body body) {
        receiver.OnEvent(std::move(body));
    };
    socket.Connect();
    for (int i = 0; i < 3000 && !socket.IsOpen(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!socket.IsOpen() || !SubscribeAndWait(socket, "bench_client_cpp") ||
        !SubscribeAndWait(socket, "bench_echo_cpp")) {
        std::fprintf(stderr, "bench_socket: could not connect and subscribe\n");
        return 1;
    }

    auto burst = [&](long n) {
        long start = receiver.received.load();
        receiver.target = start + n;
        socket.Publish("bench_control",
                       fmt::format(R"({{"channel":"bench_client_cpp","count":{},"data":{}}})", n, body));
        return receiver.WaitFor(start + n, 300);
    };
    if (!burst(2000)) return 1;  // warm-up

    CpuTimes cpu0 = CpuNow();
    auto wall0 = Clock::now();
    if (!burst(count)) {
        std::fprintf(stderr, "bench_socket: the burst did not arrive\n");
        return 1;
    }
    CpuTimes cpu1 = CpuNow();
    double user = cpu1.user - cpu0.user, sys = cpu1.system - cpu0.system, cpu = user + sys;
    double wall = std::chrono::duration<double>(Clock::now() - wall0).count();

    // Round trips at a game's pace: the CPU of the whole process over the run, per trip.
    std::vector<double> pacedRtt;
    CpuTimes pacedCpu0 = CpuNow();
    auto next = Clock::now();
    for (int i = 0; i < paced; ++i) {
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(paceMs));
        std::this_thread::sleep_until(next);
        long start = receiver.received.load();
        receiver.target = start + 1;
        auto t0 = Clock::now();
        socket.Publish("bench_echo_cpp", body);
        if (!receiver.WaitFor(start + 1, 30)) return 1;
        pacedRtt.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    CpuTimes pacedCpu1 = CpuNow();
    double pacedCpuUs = ((pacedCpu1.user - pacedCpu0.user) + (pacedCpu1.system - pacedCpu0.system)) * 1e6 / paced;
    std::sort(pacedRtt.begin(), pacedRtt.end());
    double pp50 = pacedRtt[pacedRtt.size() / 2];
    double pp99 = pacedRtt[std::min(pacedRtt.size() - 1, pacedRtt.size() * 99 / 100)];

    std::vector<double> rtt;
    rtt.reserve(static_cast<std::size_t>(rtts));
    for (int i = 0; i < rtts + 200; ++i) {
        long start = receiver.received.load();
        receiver.target = start + 1;
        auto t0 = Clock::now();
        socket.Publish("bench_echo_cpp", body);
        if (!receiver.WaitFor(start + 1, 30)) return 1;
        if (i >= 200) rtt.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::sort(rtt.begin(), rtt.end());
    double p50 = rtt[rtt.size() / 2];
    double p99 = rtt[std::min(rtt.size() - 1, rtt.size() * 99 / 100)];

    std::vector<double> netRtt;
    netRtt.reserve(static_cast<std::size_t>(rtts));
    {
        int sent = 0;
        auto t0 = Clock::now();
        long start = receiver.received.load();
        receiver.target = start + rtts + 200;
        receiver.onArrival = [&] {
            auto now = Clock::now();
            if (sent > 200) netRtt.push_back(std::chrono::duration<double, std::micro>(now - t0).count());
            if (sent < rtts + 200) {
                ++sent;
                t0 = Clock::now();
                socket.Publish("bench_echo_cpp", body);
            }
        };
        ++sent;
        t0 = Clock::now();
        socket.Publish("bench_echo_cpp", body);
        if (!receiver.WaitFor(start + rtts + 200, 120)) return 1;
        receiver.onArrival = nullptr;
    }
    std::sort(netRtt.begin(), netRtt.end());
    double np50 = netRtt[netRtt.size() / 2];
    double np99 = netRtt[std::min(netRtt.size() - 1, netRtt.size() * 99 / 100)];

    if (json) {
        std::printf(
            "{\"client\":\"cpp\",\"paced\":%d,\"paceMs\":%.1f,\"pacedCpuUsPerTrip\":%.2f,\"pacedRttP50Us\":%.1f,"
            "\"pacedRttP99Us\":%.1f,\"count\":%ld,\"cpuUsPerMsg\":%.3f,\"userUsPerMsg\":%.3f,\"sysUsPerMsg\":%.3f,"
            "\"msgsPerSec\":%.0f,\"rttP50Us\":%.1f,\"rttP99Us\":%.1f,"
            "\"netRttP50Us\":%.1f,\"netRttP99Us\":%.1f}\n",
            paced, paceMs, pacedCpuUs, pp50, pp99, count, cpu * 1e6 / count, user * 1e6 / count, sys * 1e6 / count,
            count / wall, p50, p99, np50, np99);
    } else {
        std::printf("  paced %d trips every %.1f ms: %.2f us CPU/trip, p50 %.1f us, p99 %.1f us\n", paced, paceMs,
                    pacedCpuUs, pp50, pp99);
        std::printf("  burst %ld msgs: %.3f us CPU/msg (user %.3f, kernel %.3f), %.0f msgs/s\n", count,
                    cpu * 1e6 / count, user * 1e6 / count, sys * 1e6 / count, count / wall);
        std::printf("  rtt %d: p50 %.1f us, p99 %.1f us\n", rtts, p50, p99);
        std::printf("  rtt from the network thread: p50 %.1f us, p99 %.1f us\n", np50, np99);
    }
    socket.Disconnect();
    return 0;
}
