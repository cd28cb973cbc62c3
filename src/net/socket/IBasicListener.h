#pragma once

#include <string>
#include <string_view>

namespace zob {

class Socket;

// Life-cycle and frame observer of a Socket. Every call comes from the socket's network thread.
class IBasicListener {
public:
    virtual ~IBasicListener() = default;
    virtual void OnMessage(std::string_view text) = 0;  // every text frame received
    virtual void OnSent(std::string_view text) = 0;  // every text frame sent
    virtual void OnConnected(Socket& socket) = 0;
    virtual void OnDisconnected(Socket& socket, int code, const std::string& reason) = 0;
    virtual void OnConnectError(Socket& socket, const std::string& message) = 0;
    virtual void OnAuthentication(Socket& socket, bool isAuthenticated) = 0;
    virtual void OnSetAuthToken(const std::string& token, Socket& socket) = 0;
};

}  // namespace zob
