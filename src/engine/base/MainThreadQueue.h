#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Object.h"

namespace zob::engine {

// Work handed to the main thread from anywhere. Post never runs the work itself; it runs at the next
// Drain (once per frame), in posting order. Work posted while a Drain runs waits for the next Drain.
// An exception escaping a work item is logged as an error and the remaining items still run.
class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void Post(std::function<void()> work);  // any thread
    // Work on behalf of `owner` (any thread): dropped at the drain if the owner has died by then.
    // Owners die on the main thread, so one cannot go while its work runs. A thread that may outlive
    // the owner posts with a handle taken on the main thread (`Post(*this, ...)` needs it alive).
    void Post(Ref<const Object> owner, std::function<void()> work);
    void Drain();  // main thread
    std::size_t PendingCount() const;  // any thread
    void Clear();  // drops pending work without running it

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
    std::vector<std::function<void()>> _running;  // kept to reuse its capacity
    bool _draining = false;
};

}  // namespace zob::engine
