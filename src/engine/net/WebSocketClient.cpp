#include "engine/net/WebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/buffered_read_stream.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace boost::beast {

// The websocket close hand-shake tears down the socket under the read buffer.
template <class Executor, class Handler>
void async_teardown(role_type role,
                    buffered_read_stream<asio::basic_stream_socket<asio::ip::tcp, Executor>, flat_buffer>& stream,
                    Handler&& handler) {
    websocket::async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

template <class Executor>
void teardown(role_type role,
              buffered_read_stream<asio::basic_stream_socket<asio::ip::tcp, Executor>, flat_buffer>& stream,
              error_code& ec) {
    websocket::teardown(role, stream.next_layer(), ec);
}

}  // namespace boost::beast

namespace zob::engine {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;

// A concrete executor and a bare socket: the polymorphic executor and the timed tcp_stream cost
// measurable time per message, and the websocket layer keeps its own time-outs.
using Executor = asio::io_context::executor_type;
using TcpSocket = asio::basic_stream_socket<tcp, Executor>;
using Resolver = asio::ip::basic_resolver<tcp, Executor>;
// Beast reads the socket in 1.5 KB steps; a buffer below it turns those into one large read per wake-up.
using BufferedSocket = beast::buffered_read_stream<TcpSocket, beast::flat_buffer>;
using PlainStream = websocket::stream<BufferedSocket>;
using SecureStream = websocket::stream<beast::ssl_stream<TcpSocket>>;

struct WebSocketClient::Impl : std::enable_shared_from_this<Impl> {
    std::string url;
    Address address;
    bool addressOk = false;
    Handlers handlers;
    WebSocketSettings settings;

    asio::io_context ioc{1};  // one thread runs it: lets Asio skip most of its locking
    Resolver resolver{ioc.get_executor()};
    asio::basic_waitable_timer<std::chrono::steady_clock, asio::wait_traits<std::chrono::steady_clock>, Executor>
        connectTimer{ioc.get_executor()};
    std::optional<ssl::context> sslContext;
    std::unique_ptr<PlainStream> plain;
    std::unique_ptr<SecureStream> secure;
    beast::flat_buffer buffer;

    // Network-thread state.
    std::deque<std::string> outbox;
    bool writing = false;
    bool closeSent = false;
    bool closeReported = false;

    std::atomic<bool> open{false};
    std::atomic<bool> closeRequested{false};
    std::atomic<bool> muted{false};
    bool timedOut = false;  // the connect deadline passed (network thread)  // set by the owner's destructor: no handler may run any more

    std::thread thread;
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;

    template <class F>
    void WithStream(F&& f) {
        if (secure) f(*secure);
        else f(*plain);
    }

    void Error(const std::string& what, const beast::error_code& ec) {
        if (muted || !handlers.onError) return;
        if (timedOut) return handlers.onError(what + ": timed out");
        if (closeRequested && ec == asio::error::operation_aborted) return;  // our own close, not a failure
        handlers.onError(what + ": " + ec.message());
    }

    void ReportClose(int code, std::string reason) {
        if (closeReported) return;
        closeReported = true;
        open = false;
        if (!muted && handlers.onClose) handlers.onClose(code, std::move(reason));
    }

    void Start() {
        if (closeRequested) return;
        resolver.async_resolve(address.host, address.port,
                               [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                                   self->OnResolve(ec, std::move(results));
                               });
    }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return Error("resolve", ec);
        if (closeRequested) return;
        // Connecting and both handshakes share one deadline; the websocket layer times the rest.
        connectTimer.expires_after(std::chrono::milliseconds(static_cast<long>(settings.handshakeTimeoutSeconds * 1000)));
        connectTimer.async_wait([self = shared_from_this()](beast::error_code timerEc) {
            if (timerEc || self->open) return;
            self->timedOut = true;
            self->CloseSocket();
        });
        WithStream([&](auto& ws) {
            asio::async_connect(beast::get_lowest_layer(ws), results,
                                [self = shared_from_this()](beast::error_code ec2, const tcp::endpoint&) { self->OnConnect(ec2); });
        });
    }

    void OnConnect(beast::error_code ec) {
        if (ec) return Error("connect", ec);
        if (closeRequested) return CloseSocket();
        WithStream([](auto& ws) {
            beast::error_code ignored;
            beast::get_lowest_layer(ws).set_option(tcp::no_delay(true), ignored);
        });
        if (secure) {
            auto& tls = secure->next_layer();
            beast::error_code ipEc;
            asio::ip::make_address(address.host, ipEc);
            // SNI carries host names only, never address literals.
            if (ipEc && !SSL_set_tlsext_host_name(tls.native_handle(), address.host.c_str())) {
                beast::error_code sniEc{static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()};
                return Error("tls", sniEc);
            }
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(address.host));
            tls.async_handshake(ssl::stream_base::client,
                                [self = shared_from_this()](beast::error_code ec2) { self->OnTlsHandshake(ec2); });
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
        WithStream([&](auto& ws) {
            ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
            std::string host = address.host;
            if ((address.secure && address.port != "443") || (!address.secure && address.port != "80"))
                host += ":" + address.port;
            ws.async_handshake(host, address.target,
                               [self = shared_from_this()](beast::error_code ec) { self->OnWsHandshake(ec); });
        });
    }

    void OnWsHandshake(beast::error_code ec) {
        if (ec) return Error("websocket handshake", ec);
        connectTimer.cancel();
        WithStream([](auto& ws) { ws.text(true); });
        open = true;
        if (!muted && handlers.onOpen) handlers.onOpen();
        if (closeRequested) DoClose();
        DoRead();
    }

    void DoRead() {
        WithStream([&](auto& ws) {
            ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
        });
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec) {
            open = false;
            if (ec == websocket::error::closed) {
                int code = 1000;
                std::string reason;
                WithStream([&](auto& ws) {
                    code = ws.reason().code;
                    reason = std::string(ws.reason().reason.c_str());
                });
                return ReportClose(code, std::move(reason));
            }
            if (!closeSent) Error("read", ec);
            return ReportClose(closeSent ? 1000 : 1006, ec.message());
        }
        auto data = buffer.cdata();
        if (!muted && handlers.onMessage)
            handlers.onMessage(std::string_view(static_cast<const char*>(data.data()), data.size()));
        buffer.consume(buffer.size());
        DoRead();
    }

    void Enqueue(std::string text) {
        if (!open || closeSent) return;
        outbox.push_back(std::move(text));
        if (!writing) DoWrite();
    }

    void DoWrite() {
        writing = true;
        WithStream([&](auto& ws) {
            ws.async_write(asio::buffer(outbox.front()),
                           [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
        });
    }

    void OnWrite(beast::error_code ec) {
        writing = false;
        if (ec) {
            outbox.clear();
            if (!closeSent) Error("write", ec);
            return;
        }
        outbox.pop_front();
        if (!outbox.empty()) return DoWrite();
        if (closeRequested && open) DoClose();
    }

    void RequestClose() {
        if (open) {
            if (!writing) DoClose();  // otherwise the write completion closes
        } else {
            CloseSocket();
        }
    }

    void DoClose() {
        if (closeSent) return;
        closeSent = true;
        WithStream([&](auto& ws) {
            ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
                // The pending read completes with the close result and reports it.
            });
        });
    }

    // Before the connection is open there is nothing to hand-shake: drop the transport.
    void CloseSocket() {
        resolver.cancel();
        connectTimer.cancel();
        beast::error_code ignored;
        WithStream([&](auto& ws) { beast::get_lowest_layer(ws).close(ignored); });
    }

    void Run() {
        try {
            ioc.run();
        } catch (const std::exception& e) {
            if (!muted && handlers.onError) handlers.onError(std::string("network thread: ") + e.what());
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
        _impl->plain = std::make_unique<PlainStream>(_impl->ioc.get_executor());
        _impl->plain->next_layer().capacity(64 * 1024);
    }
}

WebSocketClient::~WebSocketClient() {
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
}

void WebSocketClient::Connect() {
    if (_impl->thread.joinable()) return;
    if (!_impl->addressOk) {
        if (_impl->handlers.onError) _impl->handlers.onError("invalid websocket address");
        return;
    }
    asio::post(_impl->ioc, [self = _impl] { self->Start(); });
    _impl->thread = std::thread([self = _impl] { self->Run(); });
}

bool WebSocketClient::Send(std::string text) {
    if (!_impl->open || _impl->closeRequested) return false;
    asio::post(_impl->ioc, [self = _impl, text = std::move(text)]() mutable { self->Enqueue(std::move(text)); });
    return true;
}

void WebSocketClient::Close() {
    if (_impl->closeRequested.exchange(true)) return;
    if (!_impl->thread.joinable()) return;
    asio::post(_impl->ioc, [self = _impl] { self->RequestClose(); });
}

bool WebSocketClient::IsOpen() const { return _impl->open && !_impl->closeRequested; }

bool WebSocketClient::ParseUrl(std::string_view url, Address& out) {
    std::string_view rest;
    if (url.starts_with("wss://")) {
        out.secure = true;
        rest = url.substr(6);
    } else if (url.starts_with("ws://")) {
        out.secure = false;
        rest = url.substr(5);
    } else {
        return false;
    }
    auto slash = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, slash);
    std::string target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    if (!target.empty() && target.front() == '?') target.insert(target.begin(), '/');
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority, port;
    if (authority.front() == '[') {  // IPv6 literal
        auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            port = after.substr(1);
        }
    } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    out.host = std::string(host);
    out.port = port.empty() ? (out.secure ? "443" : "80") : std::string(port);
    out.target = std::move(target);
    return true;
}

}  // namespace zob::engine
