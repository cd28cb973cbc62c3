#pragma once

// The tween store keeps one fast path, StepRun: consecutive tweens with one easing are stepped by a
// loop specialised for that easing. It relies on:
//  - the live arrays neither grow nor move while a frame steps them: tweens added meanwhile wait in
//    `pending` and are merged after the frame;
//  - a killed tween is only marked dead; compaction runs once the frame is over, so a callback may
//    kill or add anything, its own tween included;
//  - a record takes the fast path only when it is started, carries no flag outside kPlainFlags (so no
//    per-step callback, pause, shape or death), its owner is alive and its step stays inside the
//    current loop (progress below kPlainProgressLimit); anything else goes through StepOne;
//  - callbacks and cold data live in a deque indexed by slot, so they run in place and never move;
//  - a record's flags, ease and shape are adjacent, so the fast path tests them as one word (the
//    static_asserts in StepRun check the layout).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenSettings.h"
#include "engine/anim/TweenTypes.h"
#include "engine/base/Object.h"

namespace zob::engine {

// The storage behind TweenManager and Tween handles. Tweens live in dense arrays, one per value
// width, so a frame is a linear walk with no lookups; callbacks and rarely used data sit in a side
// table indexed by the tween's slot. Tweens added while a frame is stepped join after it; killed
// ones are only marked and are compacted away at the end of the frame, so any call is safe from
// inside a callback.
class TweenStore : public std::enable_shared_from_this<TweenStore> {
public:
    TweenStore();
    ~TweenStore();
    TweenStore(const TweenStore&) = delete;
    TweenStore& operator=(const TweenStore&) = delete;

    Tween Add(TweenSettings settings);
    void Update(double dt);
    // Stops every tween of the owner; `complete` writes end values and runs OnComplete, otherwise nothing runs.
    int KillOwner(ObjectId owner, bool complete);
    bool HasTweens(ObjectId owner) const;
    std::size_t ActiveCount() const { return _activeCount; }
    void SetRandomSeed(std::uint32_t seed) { _random.seed(seed); }

    // Handle operations; an out-of-date handle is ignored.
    void SetDelay(std::uint32_t slot, std::uint32_t generation, double seconds);
    void SetEase(std::uint32_t slot, std::uint32_t generation, Ease ease);
    void SetLoops(std::uint32_t slot, std::uint32_t generation, int count, LoopType type);
    void SetRelative(std::uint32_t slot, std::uint32_t generation, bool relative);
    void SetFrom(std::uint32_t slot, std::uint32_t generation, std::span<const float> value);
    void SetPaused(std::uint32_t slot, std::uint32_t generation, bool paused);
    enum class Callback { Start, Update, Complete };
    void SetCallback(std::uint32_t slot, std::uint32_t generation, Callback which, std::function<void()> fn);
    void Kill(std::uint32_t slot, std::uint32_t generation, bool complete);
    bool IsActive(std::uint32_t slot, std::uint32_t generation) const;
    bool IsPaused(std::uint32_t slot, std::uint32_t generation) const;
    bool IsStarted(std::uint32_t slot, std::uint32_t generation) const;
    int CompletedLoops(std::uint32_t slot, std::uint32_t generation) const;
    ObjectId Owner(std::uint32_t slot, std::uint32_t generation) const;
    struct TimingInfo {
        double duration = 0, delay = 0;
        int loops = 0;
    };
    TimingInfo Timing(std::uint32_t slot, std::uint32_t generation);

private:
    enum Flag : std::uint16_t {
        kStarted = 1 << 0,
        kPaused = 1 << 1,
        kDead = 1 << 2,
        kRelative = 1 << 3,
        kHasFrom = 1 << 4,
        kYoyo = 1 << 5,
        kShortestAngle = 1 << 6,
        kHasStart = 1 << 7,
        kHasUpdate = 1 << 8,
        kHasComplete = 1 << 9,
        kShaped = 1 << 10,  // punch or shake
        kShort = 1 << 11,  // too short for the plain path's end test (see StepRun)
        kBackwards = 1 << 12,  // an odd loop of a yoyo: the curve runs backwards in time
    };
    // A tween whose flags are kStarted plus any of these takes the plain path of a step.
    static constexpr std::uint16_t kPlainFlags =
        kStarted | kRelative | kHasFrom | kShortestAngle | kHasStart | kHasComplete | kYoyo | kBackwards;

    // Hot data: exactly what a step touches.
    // Read-only during a plain step; the time, the one thing a step changes, lives in a parallel
    // array so that a frame writes back 8 bytes per tween rather than a whole record.
    template <int N>
    struct Record {
        void* target;
        TweenWriteFn write;
        const detail::LifeToken* life;  // kept alive by the slot's side data; never null
        float duration;
        float inverseDuration;  // 0 for a zero duration
        float from[N];
        float to[N];
        std::uint32_t slot;
        std::int32_t loop;  // index of the current play
        std::int16_t loops;  // plays in all, -1 forever
        // flags, ease and shape are read as one 32-bit key on the plain path: keep them adjacent.
        std::uint16_t flags;
        Ease ease;
        TweenShape shape;
    };

    template <int N>
    struct Pool {
        std::vector<Record<N>> live;
        std::vector<double> liveElapsed;  // seconds into the current loop; negative while the delay runs
        std::vector<Record<N>> pending;  // added during a frame
        std::vector<double> pendingElapsed;
    };

    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t index = 0;
        std::uint8_t width = 0;  // 0: free
        bool pending = false;
    };

    // Cold data, by slot.
    struct Side {
        std::function<void()> onStart, onUpdate, onComplete;
        std::function<void()> nextOnUpdate;  // set while onUpdate itself runs
        bool hasNextOnUpdate = false;
        int updateDepth = 0;
        TweenReadFn read = nullptr;
        ObjectId owner = 0;
        std::uint32_t prevOfOwner = kNoSlot, nextOfOwner = kNoSlot;
        std::shared_ptr<detail::LifeToken> life;
        std::shared_ptr<void> keepAlive;
        int iterations = 1;  // punch and shake
        float elasticity = 1, randomness = 90;
        bool fadeOut = true;
        std::vector<float> waypoints;  // shake: (iterations + 1) x width
    };

    template <int N>
    Pool<N>& PoolOf();
    template <class F>
    decltype(auto) Visit(std::uint32_t slot, F&& f);
    template <class F>
    decltype(auto) Visit(std::uint32_t slot, F&& f) const;
    template <int N>
    Record<N>* Find(std::uint32_t slot, std::uint32_t generation);
    bool Valid(std::uint32_t slot, std::uint32_t generation) const;
    template <class F>
    bool WithRecord(std::uint32_t slot, std::uint32_t generation, F&& f);

    template <int N>
    void StepPool(Pool<N>& pool, double dt);
    template <int N>
    void StepOne(Record<N>& r, double& elapsed, double dt);
    template <Ease E, int N>
    static std::size_t StepRun(Record<N>* records, double* elapsed, std::size_t i, std::size_t count, double dt);
    double& ElapsedOf(std::uint32_t slot);
    template <int N>
    void Begin(Record<N>& r);
    template <int N>
    void Advance(Record<N>& r, double& elapsed);
    template <int N>
    static void SyncDirection(Record<N>& r);
    template <int N>
    void WriteAt(Record<N>& r, float t, bool forward);
    template <int N>
    void WriteFinal(Record<N>& r);
    template <int N>
    void Finish(Record<N>& r, bool complete, bool stepped);
    template <int N>
    void Compact(Pool<N>& pool);
    template <int N>
    void MergePending(Pool<N>& pool);

    void MarkDead(std::uint16_t& flags);
    void RunOnce(std::function<void()>& callback);
    void RunUpdate(std::uint32_t slot);
    void Link(std::uint32_t slot, ObjectId owner);
    void Unlink(std::uint32_t slot);
    void FreeSlot(std::uint32_t slot);

    Pool<1> _pool1;
    Pool<2> _pool2;
    Pool<3> _pool3;
    Pool<4> _pool4;
    std::vector<Slot> _slots;
    std::deque<Side> _side;  // a deque: callbacks run in place and must not move
    std::vector<std::uint32_t> _freeSlots;
    std::unordered_map<ObjectId, std::uint32_t> _firstOfOwner;
    std::vector<Side> _graveyard;  // side data of freed slots, destroyed once the storage is consistent
    std::mt19937 _random;
    std::size_t _activeCount = 0;
    std::size_t _deadCount = 0;
    int _updating = 0;
};

}  // namespace zob::engine
