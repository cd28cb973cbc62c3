#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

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
    // Work for a receiver that may die first (any thread): dropped at the drain if `receiver` has
    // expired by then. The receiver must die on the main thread, so it cannot go while the work runs.
    void Post(std::weak_ptr<const void> receiver, std::function<void()> work);
    void Drain();                           // main thread
    std::size_t PendingCount() const;       // any thread
    void Clear();                           // drops pending work without running it

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
    std::vector<std::function<void()>> _running;  // kept to reuse its capacity
    bool _draining = false;
};

}  // namespace zob::engine
