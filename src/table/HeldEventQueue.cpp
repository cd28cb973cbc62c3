#include "table/HeldEventQueue.h"

#include <algorithm>

namespace zob {

void HeldEventQueue::Push(Work work, std::string key) {
    if (!work) return;
    if (_open && !_draining) {
        work();
        return;
    }
    if (!key.empty()) std::erase_if(_waiting, [&](const Item& i) { return i.key == key; });
    _waiting.push_back({std::move(key), std::move(work)});
}

void HeldEventQueue::Open() {
    _open = true;
    if (_draining) return;
    _draining = true;
    // Work may push more (queued behind) or close the gate again (the rest waits).
    while (_open && !_waiting.empty()) {
        Item next = std::move(_waiting.front());
        _waiting.erase(_waiting.begin());
        next.work();
    }
    _draining = false;
}

}  // namespace zob
