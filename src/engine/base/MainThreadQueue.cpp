/*
 * Posting appends under a mutex; draining swaps the whole list out and runs it with the lock
 * released, so a work item may itself post without deadlocking.
 */
#include "engine/base/MainThreadQueue.h"

#include "engine/base/Log.h"

namespace zob::engine {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(work));
}

void MainThreadQueue::Post(Ref<const Object> owner, std::function<void()> work) {
    if (!work) return;
    Post([owner = std::move(owner), work = std::move(work)] {
        if (owner) work();
    });
}

void MainThreadQueue::Drain() {
    if (_draining) return;  // a work item that drains would run later items out of order
    {
        std::lock_guard lock(_mutex);
        if (_pending.empty()) return;
        // _pending receives the emptied buffer of the previous drain, so its capacity is reused.
        _running.swap(_pending);
    }
    _draining = true;
    for (auto& work : _running) {
        Guarded("queued work", work);
    }
    _running.clear();
    _draining = false;
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

void MainThreadQueue::Clear() {
    // Declared outside the locked block so the dropped closures, and whatever they captured, are
    // destroyed after the mutex is released.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_pending);
    }
}

}  // namespace zob::engine
