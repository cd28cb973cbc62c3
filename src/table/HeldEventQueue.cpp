/*
 * Runs queued work strictly from the front, so a gated item at a closed gate also holds back
 * everything behind it.
 */
#include "table/HeldEventQueue.h"

#include <algorithm>

namespace zob {

void HeldEventQueue::Push(Work work, std::string key) { Enqueue({std::move(key), true, std::move(work)}); }

void HeldEventQueue::PushUngated(Work work) { Enqueue({{}, false, std::move(work)}); }

void HeldEventQueue::Enqueue(Item item) {
    if (!item.work) return;
    if (!item.key.empty()) Cancel(item.key);
    _waiting.push_back(std::move(item));
    Pump();
}

void HeldEventQueue::Cancel(std::string_view key) {
    std::erase_if(_waiting, [key](const Item& i) { return i.key == key; });
}

void HeldEventQueue::Pump() {
    // A push from running work returns here; the outer loop picks the new item up in its turn.
    if (_pumping) return;
    _pumping = true;
    // Work may push more (queued behind) or close the gate again (the rest waits).
    while (!_waiting.empty() && (!_waiting.front().gated || IsOpen())) {
        // Taken out before it runs, because the work may itself change _waiting.
        Work next = std::move(_waiting.front().work);
        _waiting.pop_front();
        next();
    }
    _pumping = false;
}

}  // namespace zob
