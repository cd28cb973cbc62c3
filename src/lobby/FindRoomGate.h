#pragma once

#include <functional>

#include "engine/base/Object.h"

namespace zob {

// One table request at a time: the lobby's items share it, so a second tap (on the same item or
// another) before the server has answered sends nothing. The answer, a refusal included, opens it
// again; so does `timeoutSeconds` without an answer, so a lost answer cannot lock the lobby.
class FindRoomGate : public engine::Object {
public:
    using Clock = std::function<double()>;  // seconds

    FindRoomGate(Clock now, double timeoutSeconds = 5.0) : _now(std::move(now)), _timeout(timeoutSeconds) {}

    // True, and pending from now on, when no request is pending.
    bool TryBegin() {
        if (Pending()) return false;
        _pending = true;
        _since = _now ? _now() : 0;
        return true;
    }
    void End() { _pending = false; }
    bool Pending() const { return _pending && (!_now || _now() - _since < _timeout); }

private:
    Clock _now;
    double _timeout;
    bool _pending = false;
    double _since = 0;
};

}  // namespace zob
