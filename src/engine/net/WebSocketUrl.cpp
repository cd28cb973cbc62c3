/*
 * Cuts a WebSocket address into security flag, host, port and target by slicing text, with
 * defaults for a missing port or path; nothing is resolved or connected. `out` is meaningful only
 * when the result is true, since `secure` is set before the later checks.
 */
#include "engine/net/WebSocketClient.h"

// Shared by every socket transport (Beast on the desktop, the browser's WebSocket).
namespace zob::engine {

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
    // A query may follow the host directly: host?x=1 gives the target /?x=1.
    if (!target.empty() && target.front() == '?') target.insert(target.begin(), '/');
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority, port;
    if (authority.front() == '[') {  // IPv6 literal
        auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        // The brackets are dropped: [::1]:8080 gives host ::1 and port 8080. Colons inside them
        // never count as the port separator.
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
    // A bare colon with no digits after it also gets the default port.
    out.port = port.empty() ? (out.secure ? "443" : "80") : std::string(port);
    out.target = std::move(target);
    return true;
}

}  // namespace zob::engine
