#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zob {

// What a view must hold back until it is ready (the deal has ended, the deck is in place), in the
// order it was announced. While the gate is closed, work waits; opening the gate runs it in order
// and from then on work runs at once. A work item with a key replaces a waiting item of the same key:
// a newer turn replaces an older turn, a hide of the wished suit replaces its show. Main thread only.
class HeldEventQueue {
public:
    using Work = std::function<void()>;

    // Runs `work` now when open; else queues it, dropping a waiting item with the same (non-empty) key.
    void Push(Work work, std::string key = {});
    // Runs what waits, in order (work pushed meanwhile runs too), and stays open.
    void Open();
    void Close() { _open = false; }
    // Forgets what waits (the round or the view it belonged to is over).
    void Clear() { _waiting.clear(); }

    bool IsOpen() const { return _open; }
    std::size_t Waiting() const { return _waiting.size(); }

private:
    struct Item {
        std::string key;
        Work work;
    };
    std::vector<Item> _waiting;
    bool _open = false;
    bool _draining = false;
};

}  // namespace zob
