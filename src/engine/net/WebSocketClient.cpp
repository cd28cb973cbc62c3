#include "engine/net/WebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/WebSocketFrameCodec.h"

namespace zob::engine {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

// A concrete executor and a bare socket: the polymorphic executor costs measurable time per message.
using Executor = asio::io_context::executor_type;
using TcpSocket = asio::basic_stream_socket<tcp, Executor>;
using Resolver = asio::ip::basic_resolver<tcp, Executor>;
using SecureStream = ssl::stream<TcpSocket>;
using Timer =
    asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>, Executor>;

namespace {

std::string Base64(const unsigned char* data, std::size_t n) {
    std::string out(4 * ((n + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string AcceptFor(const std::string& key) {
    std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Base64(digest, sizeof digest);
}

bool HasToken(beast::string_view list, beast::string_view token) {
    for (auto t : http::token_list(list))
        if (beast::iequals(t, token)) return true;
    return false;
}

}  // namespace

// Lifetime: the owner and the network thread each hold the state; handlers queued in Asio hold only a
// plain pointer, so nothing left in the queue keeps it (and its descriptors) alive once both are done.
struct WebSocketClient::Impl : WebSocketFrameCodec::Sink {
    std::string url;
    Address address;
    bool addressOk = false;
    Handlers handlers;
    WebSocketSettings settings;

    asio::io_context ioc{1};  // one thread runs it: lets Asio skip most of its locking
    Resolver resolver{ioc.get_executor()};
    Timer connectTimer{ioc.get_executor()};
    Timer closeTimer{ioc.get_executor()};
    std::optional<ssl::context> sslContext;
    std::unique_ptr<TcpSocket> plain;
    std::unique_ptr<SecureStream> secure;

    // Upgrade request and answer; the bytes read past the answer are the first frames.
    std::string key;
    std::unique_ptr<http::request<http::empty_body>> request;
    std::unique_ptr<http::response_parser<http::string_body>> response;
    beast::flat_buffer handshakeBuffer;

    WebSocketFrameCodec codec{WebSocketFrameCodec::kDefaultMaxMessageBytes, WebSocketFrameCodec::Messages::TextOnly};

    // The connection's one state. The network thread alone moves it, only along these arrows:
    //   Connecting -> Open | TimedOut               (a failure to connect is told by onError only)
    //   Open       -> Closing | PeerClosed | Failed | Ended
    //   Closing    -> PeerClosed | Failed | Ended   (the peer answers our close, or the deadline)
    //   PeerClosed -> Ended                         (ours has echoed theirs; the transport goes)
    //   any        -> Ended                         (onClose told; Failed has told it already)
    // Other threads only read it (Send, IsOpen).
    enum class State : unsigned char {
        Connecting,  // resolve, TCP, TLS and the upgrade, under one deadline
        Open,  // frames flow both ways
        TimedOut,  // the connect deadline passed; the step under way ends with an error
        Closing,  // our close frame is queued (we asked): nothing of ours follows, data is dropped
        PeerClosed,  // the peer's close frame arrived; ours echoes it, then the transport ends
        Failed,  // the peer broke the protocol: already told; the socket goes once our close is out
        Ended,
    };
    std::atomic<State> state{State::Connecting};

    // Network thread only: every write goes through Flush, one write in flight at a time. Callers'
    // sends are posted to this thread, so a burst of them goes out as one write.
    std::string pending;  // queued frames, in order
    std::string pendingPongs;  // one pong per unanswered ping, in order, written first
    std::string pendingKeepAlive;  // the latest text keep-alive, written after the pongs
    std::string inFlight;  // the write in progress; empty when none is
    bool binaryLogged = false;  // binary messages are dropped; the first one of the connection is logged
    int closeCode = 0;
    std::string closeReason;

    unsigned char maskPool[1024];
    std::size_t maskUsed = sizeof maskPool;

    // From the owner to the network thread: the owner asked for the close, or is gone.
    std::atomic<bool> closeRequested{false};
    std::atomic<bool> muted{false};  // set by the owner's destructor: no handler may run any more

    State Now() const { return state.load(std::memory_order_acquire); }
    void Become(State next) { state.store(next, std::memory_order_release); }
    // Our close frame is queued or out: no frame of ours follows it.
    bool CloseQueued() const {
        const State s = Now();
        return s == State::Closing || s == State::PeerClosed || s == State::Failed;
    }
    bool SocketOpen() { return Lowest().is_open(); }

    std::thread thread;
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;

    template <class F>
    void WithStream(F&& f) {
        if (secure) f(*secure);
        else f(*plain);
    }

    TcpSocket& Lowest() { return secure ? secure->next_layer() : *plain; }

    // Every handler runs through here: what it throws is logged and never reaches Asio, so one bad
    // handler cannot end the read loop.
    template <class F, class... A>
    void Call(const char* what, const F& handler, A&&... args) {
        if (muted || !handler) return;
        Guarded(what, [&] { handler(std::forward<A>(args)...); });
    }

    void Error(const std::string& what, const beast::error_code& ec) {
        if (Now() == State::TimedOut) return Call("websocket error handler", handlers.onError, what + ": timed out");
        if (closeRequested && ec == asio::error::operation_aborted) return;  // our own close, not a failure
        Call("websocket error handler", handlers.onError, what + ": " + ec.message());
    }

    void Error(const std::string& what, const std::string& message) {
        if (Now() == State::TimedOut) return Call("websocket error handler", handlers.onError, what + ": timed out");
        Call("websocket error handler", handlers.onError, what + ": " + message);
    }

    // Tells onClose once (a failure has told it already) and ends the connection.
    void ReportClose(int code, std::string reason) {
        const State was = Now();
        Become(State::Ended);
        if (was != State::Failed && was != State::Ended) TellClose(code, std::move(reason));
    }

    void TellClose(int code, std::string reason) {
        closeTimer.cancel();
        idleTimer.cancel();
        Call("websocket close handler", handlers.onClose, code, std::move(reason));
    }

    // A peer that sends nothing for the idle time-out counts as gone (any complete frame counts,
    // so half a frame followed by silence does too).
    double idleSeconds = 0;  // network thread; 0: no time-out
    std::chrono::steady_clock::time_point lastFrame{};
    Timer idleTimer{ioc.get_executor()};

    void SetIdleTimeout(double seconds) {
        idleSeconds = seconds;
        lastFrame = std::chrono::steady_clock::now();
        idleTimer.cancel();
        if (seconds > 0 && SocketOpen() && Now() != State::Failed && Now() != State::Ended)
            ArmIdleTimer(Seconds(seconds));
    }

    void ArmIdleTimer(std::chrono::steady_clock::duration wait) {
        idleTimer.expires_after(wait);
        idleTimer.async_wait([self = this](beast::error_code ec) {
            if (!ec) self->CheckIdle();
        });
    }

    void CheckIdle() {
        if (Now() == State::Failed || Now() == State::Ended || idleSeconds <= 0) return;
        const auto limit = Seconds(idleSeconds);
        const auto quiet = std::chrono::steady_clock::now() - lastFrame;
        if (quiet < limit) return ArmIdleTimer(limit - quiet);
        Error("read",
              "nothing received for " + std::to_string(static_cast<long>(idleSeconds * 1000)) + " ms (ping time-out)");
        CloseSocket();
        ReportClose(1006, "ping time-out");
    }

    void FrameArrived() {
        if (idleSeconds > 0) lastFrame = std::chrono::steady_clock::now();
    }

    // Masking keys come from the system's secure generator, a block at a time (network thread).
    const std::uint8_t* NextMask() {
        if (maskUsed + 4 > sizeof maskPool) {
            if (RAND_bytes(maskPool, sizeof maskPool) != 1) {
                std::random_device rd;
                for (auto& b : maskPool) b = static_cast<unsigned char>(rd());
            }
            maskUsed = 0;
        }
        maskUsed += 4;
        return maskPool + maskUsed - 4;
    }

    void Start() {
        if (closeRequested) return;
        resolver.async_resolve(address.host, address.port,
                               [self = this](beast::error_code ec, tcp::resolver::results_type results) {
                                   self->OnResolve(ec, std::move(results));
                               });
    }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return Error("resolve", ec);
        if (closeRequested) return;
        // Connecting and both handshakes share one deadline.
        connectTimer.expires_after(Seconds(settings.handshakeTimeoutSeconds));
        connectTimer.async_wait([self = this](beast::error_code timerEc) {
            if (timerEc || self->Now() != State::Connecting) return;
            self->Become(State::TimedOut);
            self->CloseSocket();
        });
        asio::async_connect(Lowest(), results,
                            [self = this](beast::error_code ec2, const tcp::endpoint&) { self->OnConnect(ec2); });
    }

    static std::chrono::steady_clock::duration Seconds(double s) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
    }

    void OnConnect(beast::error_code ec) {
        if (ec) return Error("connect", ec);
        if (closeRequested) return CloseSocket();
        beast::error_code ignored;
        Lowest().set_option(tcp::no_delay(true), ignored);
        if (secure) {
            beast::error_code ipEc;
            asio::ip::make_address(address.host, ipEc);
            // SNI carries host names only, never address literals.
            if (ipEc && !SSL_set_tlsext_host_name(secure->native_handle(), address.host.c_str())) {
                beast::error_code sniEc{static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()};
                return Error("tls", sniEc);
            }
            secure->set_verify_mode(ssl::verify_peer);
            secure->set_verify_callback(ssl::host_name_verification(address.host));
            secure->async_handshake(ssl::stream_base::client,
                                    [self = this](beast::error_code ec2) { self->OnTlsHandshake(ec2); });
        } else {
            WsHandshake();
        }
    }

    void OnTlsHandshake(beast::error_code ec) {
        if (ec) return Error("tls handshake", ec);
        WsHandshake();
    }

    void WsHandshake() {
        if (closeRequested) return CloseSocket();
        unsigned char nonce[16];
        if (RAND_bytes(nonce, sizeof nonce) != 1) return Error("websocket handshake", "no random bytes for the key");
        key = Base64(nonce, sizeof nonce);
        std::string host = address.host;
        if (host.find(':') != std::string::npos) host = "[" + host + "]";  // IPv6 literal
        if ((address.secure && address.port != "443") || (!address.secure && address.port != "80"))
            host += ":" + address.port;
        request = std::make_unique<http::request<http::empty_body>>(http::verb::get, address.target, 11);
        request->set(http::field::host, host);
        request->set(http::field::upgrade, "websocket");
        request->set(http::field::connection, "Upgrade");
        request->set(http::field::sec_websocket_key, key);
        request->set(http::field::sec_websocket_version, "13");
        WithStream([&](auto& s) {
            http::async_write(s, *request, [self = this](beast::error_code ec, std::size_t) {
                if (ec) return self->Error("websocket handshake", ec);
                self->ReadUpgradeAnswer();
            });
        });
    }

    void ReadUpgradeAnswer() {
        response = std::make_unique<http::response_parser<http::string_body>>();
        response->body_limit(64 * 1024);
        WithStream([&](auto& s) {
            http::async_read(s, handshakeBuffer, *response,
                             [self = this](beast::error_code ec, std::size_t) { self->OnUpgradeAnswer(ec); });
        });
    }

    void OnUpgradeAnswer(beast::error_code ec) {
        if (ec) return Error("websocket handshake", ec);
        const auto& res = response->get();
        if (res.result() != http::status::switching_protocols || !HasToken(res[http::field::upgrade], "websocket") ||
            !HasToken(res[http::field::connection], "upgrade"))
            return Fatal("websocket handshake",
                         "the server declined the upgrade (" + std::to_string(res.result_int()) + ")");
        if (res[http::field::sec_websocket_accept] != AcceptFor(key))
            return Fatal("websocket handshake", "wrong Sec-WebSocket-Accept");
        // No extension or subprotocol was offered, so none may be chosen.
        if (res.count(http::field::sec_websocket_extensions) || res.count(http::field::sec_websocket_protocol))
            return Fatal("websocket handshake", "the server chose an extension or subprotocol not offered");
        auto rest = handshakeBuffer.cdata();
        codec.Append(std::string_view(static_cast<const char*>(rest.data()), rest.size()));
        handshakeBuffer = {};
        response.reset();
        request.reset();

        connectTimer.cancel();
        if (plain) {
            beast::error_code ignored;
            plain->non_blocking(true, ignored);
        }
        Become(State::Open);
        Call("websocket open handler", handlers.onOpen);
        if (closeRequested) DoClose();
        HandleFrames();
    }

    void Fatal(const std::string& what, const std::string& message) {
        Error(what, message);
        CloseSocket();
    }

    // Sink: called by the codec for each complete frame.
    void OnMessage(std::string_view payload, bool) override {
        FrameArrived();
        if (Now() != State::Open) return;  // after our close, data is dropped
        Call("websocket message handler", handlers.onMessage, payload);
    }

    void OnPong() override { FrameArrived(); }

    // Network thread: a text keep-alive takes the pong's slot (the latest unsent one is all the peer needs).
    void QueueKeepAlive(std::string_view text) {
        if (Now() != State::Open || !SocketOpen()) return;
        pendingKeepAlive.clear();
        WebSocketFrameCodec::AppendFrame(pendingKeepAlive, WebSocketFrameCodec::Opcode::Text, text, NextMask());
        Flush();
    }

    // Bytes waiting to be written or being written.
    std::size_t QueuedBytes() const {
        return pending.size() + pendingPongs.size() + pendingKeepAlive.size() + inFlight.size();
    }

    // Past the cap the peer counts as not reading: the connection fails rather than grow without end.
    bool OverCap(std::size_t more) {
        if (QueuedBytes() + more <= settings.maxQueuedBytes) return false;
        Overflow(QueuedBytes());
        return true;
    }

    // Each ping gets its own pong, in order. They share the outgoing cap: a peer that pings without
    // reading fails the connection there instead of growing the queue.
    void OnPing(std::string_view payload) override {
        FrameArrived();
        if (Now() != State::Open || !SocketOpen() || OverCap(payload.size() + 6)) return;
        WebSocketFrameCodec::AppendFrame(pendingPongs, WebSocketFrameCodec::Opcode::Pong, payload, NextMask());
        Flush();
    }

    void OnBinaryDropped(std::size_t bytes) override {
        FrameArrived();
        if (binaryLogged) return;
        binaryLogged = true;
        Log::Warning(
            "websocket: a binary message (" + std::to_string(bytes) +
            " bytes) was dropped; this client reads text only (further ones on this connection are dropped silently)");
    }

    // Queues our close frame and moves to `next` (Closing, PeerClosed or Failed); nothing of ours
    // follows it, so only the first one is queued.
    void QueueClose(int code, State next) {
        if (Now() == State::Ended) return;
        if (!CloseQueued()) WebSocketFrameCodec::AppendCloseFrame(pending, code, NextMask());
        Become(next);
    }

    bool WriteBusy() const { return QueuedBytes() > 0; }

    void OnClose(int code, std::string_view reason) override {
        FrameArrived();
        closeCode = code ? code : 1005;  // a close frame without a code: "no status received"
        closeReason = std::string(reason);
        QueueClose(code, State::PeerClosed);
    }

    void HandleFrames() {
        auto status = codec.Parse(*this);
        if (status == WebSocketFrameCodec::Status::Failed) {
            const bool told = Now() == State::Ended;
            QueueClose(codec.FailCode(), State::Failed);
            Error("read", codec.FailReason());
            if (!told) TellClose(1006, codec.FailReason());
            ArmCloseTimer();  // a peer that reads nothing cannot hold the socket open
            Flush();
            return;
        }
        if (status == WebSocketFrameCodec::Status::Closed) {
            if (WriteBusy()) {
                ArmCloseTimer();  // a peer that stops reading cannot hold our last write, and the socket, for ever
                return Flush();  // the teardown follows the last write
            }
            return Teardown();
        }
        DoRead();
    }

    void DoRead() {
        if (plain) return ReadPlain();
        auto space = codec.Prepare();
        WithStream([&](auto& s) {
            s.async_read_some(asio::buffer(space.data(), space.size()),
                              [self = this](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
        });
    }

    // The plain read path. While data is waiting, read it at once: Asio's own read posts every
    // completion and polls epoll once more for each. After a few reads in a row the turn goes back
    // to Asio, so posted sends are not held up by a long burst.
    //
    // A peer that streams (a turn brought at least kStreamingBytes) would otherwise wake this
    // thread for every few frames it writes, and those wake-ups, with the reads and window
    // updates they bring, cost several times the decoding. Worse, a reader that drains at once
    // also acknowledges at once, so the sender puts each small write on the wire as a segment of
    // its own and pays the whole loopback path (its send, our receive, the wake-up) per message.
    // So while it streams the socket's receive low-water mark is raised to kBatchBytes (the
    // kernel grows the receive buffer to hold it) and the gather timer lowers it again after
    // kGatherTime (lowering it wakes a waiting reader when anything is queued): between reads a
    // burst queues up, we acknowledge rarely, and the sender's writes join into large segments
    // (measured: a few thousand segments for 100 k messages instead of one each; a 1 ms gather
    // was too short for that). The tail of a burst waits at most kGatherTime, far less than a frame.
    // A single message, or a few, is read the moment it arrives, as before.
    // Invariant: exactly one read chain runs (a read turn, or one wait on the socket); the gather
    // timer only changes the mark, never reads.
    static constexpr int kReadsPerTurn = 4;
    static constexpr std::size_t kStreamingBytes = 1024;
    static constexpr int kBatchBytes = 1024 * 1024;
    static constexpr auto kGatherTime = std::chrono::microseconds(2000);
    int readsThisTurn = 0;
    std::size_t bytesThisTurn = 0;
    bool batching = false;  // the low-water mark is raised
    Timer gatherTimer{ioc.get_executor()};

    // Linux only: there, lowering the mark wakes a waiting reader when enough is queued already;
    // elsewhere the mark is never raised, and every arrival is read at once.
    void SetLowWaterMark(int bytes) {
#if defined(__linux__)
        ::setsockopt(plain->native_handle(), SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
#else
        (void)bytes;
#endif
    }

    void ReadPlain() {
        if (readsThisTurn < kReadsPerTurn) {
            ++readsThisTurn;
            auto space = codec.Prepare();
            beast::error_code ec;
            std::size_t n = plain->read_some(asio::buffer(space.data(), space.size()), ec);
            bytesThisTurn += n;
            if (ec != asio::error::would_block && ec != asio::error::try_again) return OnRead(ec, n);
        }
        const bool streaming = bytesThisTurn >= kStreamingBytes;
        readsThisTurn = 0;
        bytesThisTurn = 0;
#if defined(__linux__)
        if (streaming) {
            if (!batching) SetLowWaterMark(kBatchBytes);
            batching = true;
            gatherTimer.expires_after(kGatherTime);  // a pending gather ends as aborted
            gatherTimer.async_wait([self = this](beast::error_code ec) {
                if (ec || !self->batching || !self->plain->is_open()) return;
                self->batching = false;
                self->SetLowWaterMark(1);
            });
        } else if (batching) {
            batching = false;
            gatherTimer.cancel();
            SetLowWaterMark(1);
        }
#else
        (void)streaming;
#endif
        plain->async_wait(tcp::socket::wait_read, [self = this](beast::error_code ec) {
            if (ec) return self->OnRead(ec, 0);
            self->ReadPlain();
        });
    }

    // After the peer's close frame, a connection that ends (the peer dropped it without waiting for
    // our close) ended as the peer said; no error.
    bool EndAfterPeerClose() {
        if (Now() != State::PeerClosed) return false;
        CloseSocket();
        ReportClose(closeCode, closeReason);
        return true;
    }

    void OnRead(beast::error_code ec, std::size_t n) {
        if (ec) {
            if (EndAfterPeerClose()) return;
            const State s = Now();
            if (s == State::Open || s == State::Connecting) Error("read", ec);
            CloseSocket();
            return ReportClose(s == State::Closing ? 1000 : 1006, ec.message());
        }
        codec.Commit(n);
        HandleFrames();
    }

    // After both close frames: the server ends the TCP connection; give it the close deadline.
    void Teardown() {
        ArmCloseTimer();
        if (secure) {
            secure->async_shutdown([self = this](beast::error_code) { self->Finish(); });
            return;
        }
        beast::error_code ignored;
        plain->shutdown(tcp::socket::shutdown_send, ignored);
        DrainUntilEof();
    }

    void DrainUntilEof() {
        auto space = codec.Prepare();
        plain->async_read_some(asio::buffer(space.data(), space.size()),
                               [self = this](beast::error_code ec, std::size_t) {
                                   if (ec) return self->Finish();
                                   self->DrainUntilEof();
                               });
    }

    void Finish() {
        CloseSocket();
        ReportClose(closeCode, closeReason);
    }

    // Shutting down, the owner is waiting: a live peer answers our close at once, a gone one is not waited for.
    static constexpr double kShutdownGraceSeconds = 0.1;

    void ArmCloseTimer() {
        closeTimer.expires_after(Seconds(muted ? kShutdownGraceSeconds : settings.handshakeTimeoutSeconds));
        closeTimer.async_wait([self = this](beast::error_code ec) {
            if (!ec) self->CloseSocket();  // the pending read or shutdown ends and reports
        });
    }

    // Network thread: a caller's text, posted here. Dropped once our close is queued or the socket
    // is gone; past the cap the connection fails.
    void QueueText(std::string_view text) {
        if (Now() != State::Open || !SocketOpen() || OverCap(text.size())) return;
        WebSocketFrameCodec::AppendFrame(pending, WebSocketFrameCodec::Opcode::Text, text, NextMask());
        Flush();
    }

    void Overflow(std::size_t queued) {
        if (Now() == State::Failed || Now() == State::Ended) return;
        Error("write", "the peer stopped reading: " + std::to_string(queued) + " bytes wait to be sent (cap " +
                           std::to_string(settings.maxQueuedBytes) + ")");
        CloseSocket();
        ReportClose(1006, "outgoing queue over its cap");
    }

    // The one write path: whatever is queued goes out as one write, pongs first, once the write in
    // flight (if any) has ended.
    void Flush() {
        if (!inFlight.empty() || QueuedBytes() == 0 || !SocketOpen()) return;
        inFlight.swap(pendingPongs);
        if (inFlight.empty()) inFlight.swap(pendingKeepAlive);
        else inFlight.append(pendingKeepAlive);
        if (inFlight.empty()) inFlight.swap(pending);
        else inFlight.append(pending);
        pendingKeepAlive.clear();
        pending.clear();
        WithStream([&](auto& s) {
            asio::async_write(s, asio::buffer(inFlight),
                              [self = this](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
        });
    }

    void OnWrite(beast::error_code ec) {
        inFlight.clear();
        if (ec) {
            pending.clear();
            pendingPongs.clear();
            pendingKeepAlive.clear();
            // The peer is gone (it may have sent its close first): the connection ends here either way.
            if (EndAfterPeerClose()) return;
            if (Now() == State::Open) Error("write", ec);
            CloseSocket();
            return ReportClose(1006, ec.message());
        }
        if (QueuedBytes() > 0) return Flush();
        if (Now() == State::Failed) return CloseSocket();
        if (Now() == State::PeerClosed) Teardown();
    }

    void RequestClose() {
        if (Now() == State::Open) DoClose();
        else CloseSocket();
    }

    void DoClose() {
        if (CloseQueued()) return;
        QueueClose(1000, State::Closing);
        Flush();
        ArmCloseTimer();  // the pending read gets the peer's close, or ends with the deadline
    }

    // Drops the transport; pending operations end with an error.
    void CloseSocket() {
        resolver.cancel();
        connectTimer.cancel();
        closeTimer.cancel();
        idleTimer.cancel();
        gatherTimer.cancel();
        beast::error_code ignored;
        Lowest().close(ignored);
    }

    void Run() {
        for (;;) {
            try {
                ioc.run();
                break;
            } catch (...) {
                // Handlers are guarded, so this is our own state gone wrong: end the connection and say so,
                // then let the loop finish what is pending.
                Log::Exception("websocket network thread", std::current_exception());
                CloseSocket();
                ReportClose(1006, "network thread failure");
            }
        }
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_all();
    }
};
WebSocketClient::WebSocketClient(std::string url, Handlers handlers, WebSocketSettings settings)
    : _impl(std::make_shared<Impl>()) {
    _impl->url = std::move(url);
    _impl->handlers = std::move(handlers);
    _impl->settings = std::move(settings);
    _impl->addressOk = ParseUrl(_impl->url, _impl->address);
    if (_impl->addressOk && _impl->address.secure) {
        _impl->sslContext.emplace(ssl::context::tls_client);
        auto& ctx = *_impl->sslContext;
        ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        beast::error_code ec;
        ctx.set_default_verify_paths(ec);
        if (!_impl->settings.caFile.empty()) ctx.load_verify_file(_impl->settings.caFile, ec);
        ctx.set_verify_mode(ssl::verify_peer);
        _impl->secure = std::make_unique<SecureStream>(_impl->ioc.get_executor(), ctx);
    } else {
        _impl->plain = std::make_unique<TcpSocket>(_impl->ioc.get_executor());
    }
}

WebSocketClient::~WebSocketClient() { Shutdown(); }

void WebSocketClient::Shutdown() {
    _impl->muted = true;
    Close();
    if (_impl->thread.joinable()) {
        if (_impl->thread.get_id() == std::this_thread::get_id()) {
            _impl->thread.detach();  // destroyed from one of its own handlers: the shared state lives on
            return;
        }
        std::unique_lock lock(_impl->doneMutex);
        if (!_impl->doneCv.wait_for(lock, std::chrono::seconds(2), [&] { return _impl->done; })) _impl->ioc.stop();
        lock.unlock();
        _impl->thread.join();
    }
    _impl->handlers = {};  // nothing they hold outlives the client
}

void WebSocketClient::Connect() {
    if (_impl->thread.joinable()) return;
    if (!_impl->addressOk) {
        if (_impl->handlers.onError) _impl->handlers.onError("invalid websocket address");
        return;
    }
    asio::post(_impl->ioc, [self = _impl.get()] { self->Start(); });
    _impl->thread = std::thread([self = _impl] { self->Run(); });
}

// Sends are handed to the network thread, which alone writes (Impl::Flush); from one of its own
// handlers they are queued at once.
bool WebSocketClient::Send(std::string text) {
    if (!IsOpen()) return false;
    // A text frame must be UTF-8; ill-formed bytes go out as U+FFFD rather than break the peer's reader.
    if (!WebSocketFrameCodec::IsValidUtf8(text)) text = WebSocketFrameCodec::RepairUtf8(text);
    asio::dispatch(_impl->ioc, [self = _impl.get(), text = std::move(text)] { self->QueueText(text); });
    return true;
}

bool WebSocketClient::SendKeepAlive(std::string_view text) {
    if (!IsOpen() || !WebSocketFrameCodec::IsValidUtf8(text)) return false;
    asio::dispatch(_impl->ioc, [self = _impl.get(), text = std::string(text)] { self->QueueKeepAlive(text); });
    return true;
}

void WebSocketClient::Close() {
    if (_impl->closeRequested.exchange(true)) return;
    if (!_impl->thread.joinable()) return;
    asio::post(_impl->ioc, [self = _impl.get()] { self->RequestClose(); });
}

void WebSocketClient::SetIdleTimeout(double seconds) {
    asio::post(_impl->ioc, [self = _impl.get(), seconds] { self->SetIdleTimeout(seconds); });
}

bool WebSocketClient::IsOpen() const { return _impl->Now() == Impl::State::Open && !_impl->closeRequested; }

}  // namespace zob::engine
