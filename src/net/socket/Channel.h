/*
 * Forwards subscribe, unsubscribe and publish calls to a socket held by reference, filling in the
 * stored name, so the socket must outlive every use of the channel.
 */
#pragma once

#include <string>

#include "net/socket/Socket.h"

namespace zob {

// A channel name bound to its socket.
class Channel {
public:
    Channel(Socket& socket, std::string name) : _socket(socket), _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void Subscribe(Socket::AckCallback ack = {}) { _socket.Subscribe(_name, std::move(ack)); }
    void Unsubscribe() { _socket.Unsubscribe(_name); }
    void Publish(std::string bodyJson) { _socket.Publish(_name, std::move(bodyJson)); }

private:
    Socket& _socket;
    std::string _name;
};

}  // namespace zob
