#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace zob {

// A one-shot callback holder: views put work in it that must run once, invoke it, then
// dispose it. After Dispose, Invoke does nothing and added callbacks are dropped.
// Add, Remove and Dispose are safe from any thread; callbacks run outside the lock,
// so a callback may add, remove or dispose.
template <class... A>
class SelfDestructiveEvent {
public:
    using Callback = std::function<void(A...)>;
    using Handle = std::uint64_t;  // 0 is never a valid handle

    Handle Add(Callback callback) {
        if (!callback) return 0;
        std::lock_guard lock(_mutex);
        if (_disposed) return 0;
        _callbacks.emplace_back(++_lastHandle, std::move(callback));
        return _lastHandle;
    }

    void Remove(Handle handle) {
        std::lock_guard lock(_mutex);
        std::erase_if(_callbacks, [&](const auto& c) { return c.first == handle; });
    }

    // Calls every callback present when the call began (in the order added).
    SelfDestructiveEvent& Invoke(A... args) {
        std::vector<std::pair<Handle, Callback>> snapshot;
        {
            std::lock_guard lock(_mutex);
            if (_disposed) return *this;
            snapshot = _callbacks;
        }
        for (auto& [handle, callback] : snapshot) callback(args...);
        return *this;
    }

    void Dispose() {
        std::vector<std::pair<Handle, Callback>> dropped;
        std::lock_guard lock(_mutex);
        _disposed = true;
        dropped.swap(_callbacks);
    }

    bool IsDisposed() const {
        std::lock_guard lock(_mutex);
        return _disposed;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<Handle, Callback>> _callbacks;
    Handle _lastHandle = 0;
    bool _disposed = false;
};

}  // namespace zob
