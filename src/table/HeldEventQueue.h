#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace zob {

// What a view must hold back until it is ready (the hand's deal has ended, the deck is in place),
// in the order it was announced. The gate is the owner's own flag, read whenever the queue pumps:
// work at the front goes ahead while the gate is open; an ungated item needs no gate but still waits
// its turn behind held work, so the view shows events in announcement order. The owner pumps when its
// flag may have opened (every frame, or where it sets the flag); pushing pumps too.
//
// A work item with a key replaces a waiting item of the same key: a newer offer of valid cards
// replaces an older one, a hide of the wished suit replaces its show. Main thread only.
class HeldEventQueue {
public:
    using Work = std::function<void()>;
    using Gate = std::function<bool()>;

    explicit HeldEventQueue(Gate isOpen) : _isOpen(std::move(isOpen)) {}

    // Queues `work` behind what waits, first dropping a waiting item with the same (non-empty) key,
    // then pumps: with nothing waiting and the gate open it runs at once.
    void Push(Work work, std::string key = {});
    // The same for work that needs no gate, only its turn.
    void PushUngated(Work work);
    // Runs what may run now, in order; work pushed meanwhile runs in its turn.
    void Pump();
    // Drops the waiting items of `key` (the event they belonged to was withdrawn).
    void Cancel(std::string_view key);
    // Forgets what waits (the round or the view it belonged to is over).
    void Clear() { _waiting.clear(); }

    bool IsOpen() const { return _isOpen && _isOpen(); }
    std::size_t Waiting() const { return _waiting.size(); }

private:
    struct Item {
        std::string key;
        bool gated = true;
        Work work;
    };
    void Enqueue(Item item);

    Gate _isOpen;
    std::deque<Item> _waiting;
    bool _pumping = false;
};

}  // namespace zob
