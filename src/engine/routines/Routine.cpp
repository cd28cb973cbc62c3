/*
 * Recycles coroutine frames through per-thread free lists, one for each 16-byte size class.
 * Allocation pops a block or falls back to the heap; freeing works out the class from the same
 * size and pushes the block back, or deletes it once the list is full.
 */
#include "engine/routines/Routine.h"

#include <new>
#include <vector>

#include "engine/reactive/Event.h"

namespace zob::engine::detail {

constinit thread_local Suspension* tSuspension = nullptr;

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 128;  // frames up to 2 KiB are pooled
constexpr std::size_t kMaxPooledPerClass = 4096;  // bounds what a burst of routines leaves behind

thread_local bool tPoolGone = false;  // frames freed during thread teardown bypass the pool

struct FramePool {
    std::vector<void*> free[kClasses];
    ~FramePool() {
        // A plain bool has no destructor, so it stays readable after the pool is destroyed.
        tPoolGone = true;
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};

FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    // Rounds up: 100 bytes gives class 7, kept in free[6].
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls == 0 || cls > kClasses || tPoolGone) return ::operator new(size);
    auto& list = Pool().free[cls - 1];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    // Allocates the whole class size, 112 bytes for class 7, so the block can later serve any size
    // in it.
    return ::operator new(cls* kGranule);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls == 0 || cls > kClasses || tPoolGone) {
        ::operator delete(frame);
        return;
    }
    auto& list = Pool().free[cls - 1];
    if (list.size() >= kMaxPooledPerClass) {
        ::operator delete(frame);
        return;
    }
    // Growing the list may throw, which would terminate in this noexcept function.
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

}  // namespace zob::engine::detail
