#include "engine/anim/TweenStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "engine/anim/EasingCurves.h"
#include "engine/base/Log.h"

namespace zob::engine {
namespace {

// Frame times are sums of binary fractions such as 1/60: a tween of 0.3 s must end on frame 18,
// not 19, when the sum lands a hair short of its duration.
constexpr double kEpsilon = 1e-6;

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// An oscillation that starts and ends at 0: `iterations` swings, linearly damped, with swings
// below the start scaled by `elasticity`.
float PunchWave(float t, int iterations, float elasticity) {
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    float s = std::sin(t * static_cast<float>(iterations) * 2.0f * kPi);
    if (s < 0.0f) s *= elasticity;
    return s * (1.0f - t);
}

// The plain path tests the end of a loop on the progress it computes anyway, in floats, and
// leaves the last ten-thousandth of a loop to the exact test of the general path. For loops
// longer than this, that margin exceeds both the float rounding and kEpsilon, so the plain path
// never steps past a frame on which the exact test would end the loop.
constexpr float kPlainProgressLimit = 1.0f - 1e-4f;
constexpr double kShortDuration = 0.05;

int Iterations(float vibrato, double duration) {
    const double n = std::round(static_cast<double>(vibrato) * duration);
    return static_cast<int>(std::clamp(n, 1.0, 10000.0));
}

}  // namespace

TweenStore::TweenStore() : _random(0x7a0b7a0bu) {}

TweenStore::~TweenStore() {
    // Nothing runs: callbacks are simply dropped with the storage.
    ++_updating;
}

template <>
TweenStore::Pool<1>& TweenStore::PoolOf<1>() {
    return _pool1;
}
template <>
TweenStore::Pool<2>& TweenStore::PoolOf<2>() {
    return _pool2;
}
template <>
TweenStore::Pool<3>& TweenStore::PoolOf<3>() {
    return _pool3;
}
template <>
TweenStore::Pool<4>& TweenStore::PoolOf<4>() {
    return _pool4;
}

template <class F>
decltype(auto) TweenStore::Visit(std::uint32_t slot, F&& f) {
    const Slot& s = _slots[slot];
    auto pick = [&](auto& pool) -> decltype(auto) {
        auto& list = s.pending ? pool.pending : pool.live;
        return f(list[s.index]);
    };
    switch (s.width) {
        case 1: return pick(_pool1);
        case 2: return pick(_pool2);
        case 3: return pick(_pool3);
        default: return pick(_pool4);
    }
}

template <class F>
decltype(auto) TweenStore::Visit(std::uint32_t slot, F&& f) const {
    return const_cast<TweenStore*>(this)->Visit(slot, std::forward<F>(f));
}

double& TweenStore::ElapsedOf(std::uint32_t slot) {
    const Slot& s = _slots[slot];
    auto pick = [&](auto& pool) -> double& { return (s.pending ? pool.pendingElapsed : pool.liveElapsed)[s.index]; };
    switch (s.width) {
        case 1: return pick(_pool1);
        case 2: return pick(_pool2);
        case 3: return pick(_pool3);
        default: return pick(_pool4);
    }
}

bool TweenStore::Valid(std::uint32_t slot, std::uint32_t generation) const {
    return slot < _slots.size() && _slots[slot].width != 0 && _slots[slot].generation == generation;
}

template <class F>
bool TweenStore::WithRecord(std::uint32_t slot, std::uint32_t generation, F&& f) {
    if (!Valid(slot, generation)) return false;
    return Visit(slot, [&](auto& r) {
        if (r.flags & kDead) return false;
        f(r);
        return true;
    });
}

Tween TweenStore::Add(TweenSettings settings) {
    const int width = std::clamp(settings.property.width, 1, 4);
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
        _side.emplace_back();
    }
    Slot& s = _slots[slot];
    s.width = static_cast<std::uint8_t>(width);
    s.pending = _updating > 0;

    Side& side = _side[slot];
    side.read = settings.property.read;
    side.life = std::move(settings.life);
    side.keepAlive = std::move(settings.keepAlive);
    side.iterations = Iterations(settings.vibrato, settings.duration);
    // A shake needs one offset between its two rests to move at all.
    if (settings.shape == TweenShape::Shake) side.iterations = std::max(side.iterations, 2);
    side.elasticity = std::clamp(settings.elasticity, 0.0f, 1.0f);
    side.randomness = std::clamp(settings.randomness, 0.0f, 180.0f);
    side.fadeOut = settings.fadeOut;
    if (settings.owner != 0) Link(slot, settings.owner);

    auto fill = [&](auto& pool, auto tag) {
        constexpr int N = decltype(tag)::value;
        auto& list = s.pending ? pool.pending : pool.live;
        s.index = static_cast<std::uint32_t>(list.size());
        (s.pending ? pool.pendingElapsed : pool.liveElapsed).push_back(0.0);
        Record<N>& r = list.emplace_back();
        // Durations are kept in floats: exact to a microsecond up to about 16 s.
        const double duration = std::isfinite(settings.duration) ? std::clamp(settings.duration, 0.0, 1e7) : 0.0;
        r.duration = static_cast<float>(duration);
        r.target = settings.property.target;
        r.write = settings.property.write;
        // A tween without an owner reads a token that never dies: one check fewer per step.
        static const detail::LifeToken kForever{};
        r.life = side.life ? side.life.get() : &kForever;
        std::fill(std::begin(r.from), std::end(r.from), 0.0f);
        std::copy_n(settings.end, N, r.to);
        r.inverseDuration = duration > 0 ? static_cast<float>(1.0 / duration) : 0.0f;
        r.loops = 1;
        r.slot = slot;
        r.loop = 0;
        r.flags = 0;
        if (duration < kShortDuration) r.flags |= kShort;
        if (settings.shortestAngle && N == 1) r.flags |= kShortestAngle;
        if (settings.shape != TweenShape::Lerp) r.flags |= kShaped;
        r.ease = settings.shape == TweenShape::Lerp ? DefaultEase : Ease::Linear;
        r.shape = settings.shape;
    };
    switch (width) {
        case 1: fill(_pool1, std::integral_constant<int, 1>{}); break;
        case 2: fill(_pool2, std::integral_constant<int, 2>{}); break;
        case 3: fill(_pool3, std::integral_constant<int, 3>{}); break;
        default: fill(_pool4, std::integral_constant<int, 4>{}); break;
    }
    ++_activeCount;
    return Tween(weak_from_this(), slot, s.generation);
}

void TweenStore::Link(std::uint32_t slot, ObjectId owner) {
    Side& side = _side[slot];
    side.owner = owner;
    side.prevOfOwner = kNoSlot;
    auto [it, inserted] = _firstOfOwner.try_emplace(owner, slot);
    if (inserted) {
        side.nextOfOwner = kNoSlot;
    } else {
        side.nextOfOwner = it->second;
        _side[it->second].prevOfOwner = slot;
        it->second = slot;
    }
}

void TweenStore::Unlink(std::uint32_t slot) {
    Side& side = _side[slot];
    if (side.owner == 0) return;
    if (side.prevOfOwner != kNoSlot) {
        _side[side.prevOfOwner].nextOfOwner = side.nextOfOwner;
    } else if (side.nextOfOwner != kNoSlot) {
        _firstOfOwner[side.owner] = side.nextOfOwner;
    } else {
        _firstOfOwner.erase(side.owner);
    }
    if (side.nextOfOwner != kNoSlot) _side[side.nextOfOwner].prevOfOwner = side.prevOfOwner;
    side.owner = 0;
    side.prevOfOwner = side.nextOfOwner = kNoSlot;
}

void TweenStore::FreeSlot(std::uint32_t slot) {
    Unlink(slot);
    _graveyard.push_back(std::move(_side[slot]));
    _side[slot] = Side{};
    Slot& s = _slots[slot];
    s.width = 0;
    ++s.generation;
    _freeSlots.push_back(slot);
}

void TweenStore::MarkDead(std::uint16_t& flags) {
    if (flags & kDead) return;
    flags |= kDead;
    --_activeCount;
    ++_deadCount;
}

void TweenStore::RunOnce(std::function<void()>& callback) {
    if (!callback) return;
    // Moved out first: the callback may be the last owner of what it captured, and may kill or
    // replace callbacks of its own tween.
    std::function<void()> fn = std::move(callback);
    callback = nullptr;
    Guarded("tween callback", fn);
}

void TweenStore::RunUpdate(std::uint32_t slot) {
    // Run in place, so no copy and no allocation per frame. The side table is a deque, so tweens
    // added by the callback do not move it; a replacement set from inside waits until it returns.
    Side& side = _side[slot];
    if (!side.onUpdate) return;
    ++side.updateDepth;
    Guarded("tween update callback", side.onUpdate);
    if (--side.updateDepth == 0 && side.hasNextOnUpdate) {
        side.onUpdate = std::move(side.nextOnUpdate);
        side.nextOnUpdate = nullptr;
        side.hasNextOnUpdate = false;
    }
}

template <int N>
void TweenStore::Begin(Record<N>& r) {
    r.flags |= kStarted;
    Side& side = _side[r.slot];
    if (!(r.flags & kHasFrom)) {
        if (side.read) {
            float current[4] = {};
            side.read(r.target, current);
            std::copy_n(current, N, r.from);
        } else {
            std::memcpy(r.from, r.target, sizeof(float) * N);
        }
    }
    if (r.shape == TweenShape::Lerp) {
        if (r.flags & kRelative) {
            for (int k = 0; k < N; ++k) r.to[k] += r.from[k];
        }
        if (r.flags & kShortestAngle) r.to[0] = r.from[0] + WrapDegrees(r.to[0] - r.from[0]);
    } else if (r.shape == TweenShape::Shake) {
        // Waypoints: the start, then random offsets whose direction turns by about half a turn
        // (give or take `randomness`) each time, then the start again.
        const int n = side.iterations;
        side.waypoints.assign(static_cast<std::size_t>((n + 1) * N), 0.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        float angle = unit(_random) * 360.0f;
        for (int i = 1; i < n; ++i) {
            if (i > 1) angle += 180.0f + (unit(_random) * 2.0f - 1.0f) * side.randomness;
            const float amplitude = side.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
            const float rad = angle * kDegToRad;
            float* w = &side.waypoints[static_cast<std::size_t>(i * N)];
            w[0] = std::cos(rad) * r.to[0] * amplitude;
            if constexpr (N >= 2) w[1] = std::sin(rad) * r.to[1] * amplitude;
            if constexpr (N >= 3) w[2] = (unit(_random) * 2.0f - 1.0f) * r.to[2] * amplitude;
            if constexpr (N >= 4) w[3] = (unit(_random) * 2.0f - 1.0f) * r.to[3] * amplitude;
        }
    }
}

template <int N>
void TweenStore::SyncDirection(Record<N>& r) {
    if ((r.flags & kYoyo) && (r.loop & 1)) {
        r.flags |= kBackwards;
    } else {
        r.flags &= ~kBackwards;
    }
}

template <int N>
void TweenStore::WriteAt(Record<N>& r, float t, bool forward) {
    float value[N];
    const float u = EvaluateInline(r.ease, forward ? t : 1.0f - t);
    switch (r.shape) {
        case TweenShape::Lerp:
            for (int k = 0; k < N; ++k) value[k] = r.from[k] + (r.to[k] - r.from[k]) * u;
            break;
        case TweenShape::Punch: {
            const Side& side = _side[r.slot];
            const float wave = PunchWave(u, side.iterations, side.elasticity);
            for (int k = 0; k < N; ++k) value[k] = r.from[k] + r.to[k] * wave;
            break;
        }
        case TweenShape::Shake: {
            const Side& side = _side[r.slot];
            const int n = side.iterations;
            const float pos = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(n);
            const int i = std::min(static_cast<int>(pos), n - 1);
            const float f = pos - static_cast<float>(i);
            const float* a = &side.waypoints[static_cast<std::size_t>(i * N)];
            const float* b = a + N;
            for (int k = 0; k < N; ++k) value[k] = r.from[k] + a[k] + (b[k] - a[k]) * f;
            break;
        }
    }
    if (r.write) {
        r.write(r.target, value);
    } else {
        std::memcpy(r.target, value, sizeof(float) * N);
    }
}

template <int N>
void TweenStore::WriteFinal(Record<N>& r) {
    // Written exactly rather than through the curve, which may miss 1 by a rounding error.
    const float* value = r.from;
    if (r.shape == TweenShape::Lerp) {
        const int last = r.loops < 0 ? r.loop : r.loops - 1;
        const bool backwards = (r.flags & kYoyo) && (last % 2 == 1);
        value = backwards ? r.from : r.to;
    }
    if (r.write) {
        r.write(r.target, value);
    } else {
        std::memcpy(r.target, value, sizeof(float) * N);
    }
}

template <int N>
void TweenStore::Advance(Record<N>& r, double& elapsed) {
    bool finished = false;
    if (elapsed >= r.duration - kEpsilon) {
        const int loops = r.loops;
        if (loops >= 0 && r.loop + 1 >= loops) {
            finished = true;
        } else if (r.duration <= kEpsilon) {
            // Zero-length loops: one per frame when endless, all at once otherwise.
            if (loops < 0) {
                ++r.loop;
                elapsed = 0;
                SyncDirection(r);
                WriteAt(r, 1.0f, !(r.flags & kBackwards));
                if (r.flags & kHasUpdate) RunUpdate(r.slot);
                return;
            }
            r.loop = loops - 1;
            finished = true;
        } else {
            // However long the step, in one go: a stall must not spin through millions of loops.
            const double d = r.duration;
            double wraps = std::floor((elapsed + kEpsilon) / d);
            if (loops >= 0) wraps = std::min(wraps, static_cast<double>(loops - 1 - r.loop));
            elapsed -= wraps * d;
            // An endless loop's index wraps by an even amount, keeping the yoyo direction.
            constexpr double kWrap = 1 << 30;
            const double next = static_cast<double>(r.loop) + wraps;
            r.loop = static_cast<std::int32_t>(next - kWrap * 2.0 * std::floor(next / (kWrap * 2.0)));
            finished = loops >= 0 && r.loop + 1 >= loops && elapsed >= d - kEpsilon;
        }
    }
    if (finished) {
        Finish(r, true, true);
        return;
    }
    const float t = std::clamp(static_cast<float>(elapsed) * r.inverseDuration, 0.0f, 1.0f);
    SyncDirection(r);
    WriteAt(r, t, !(r.flags & kBackwards));
    if (r.flags & kHasUpdate) RunUpdate(r.slot);
}

template <int N>
void TweenStore::Finish(Record<N>& r, bool complete, bool stepped) {
    if (!complete) {
        MarkDead(r.flags);
        return;
    }
    if (!(r.flags & kStarted)) Begin(r);
    WriteFinal(r);
    const std::uint32_t slot = r.slot;
    const bool update = stepped && (r.flags & kHasUpdate);
    MarkDead(r.flags);
    // `r` may not be touched after a callback: outside a frame a callback can add tweens and
    // so move the array.
    if (update) RunUpdate(slot);
    RunOnce(_side[slot].onComplete);
}

// The plain path: consecutive started interpolations with the same easing, in the middle of a
// loop, with no per-step callback. The curve is a compile-time choice, so the loop body is a
// handful of instructions. Returns the index of the first tween it did not step.
template <Ease E, int N>
std::size_t TweenStore::StepRun(Record<N>* records, double* elapsedOf, std::size_t i, std::size_t count, double dt) {
    // Flags and easing are tested as one 32-bit word: measured, two separate tests cost about 5% of
    // the whole step, enough to take tweens past 1.5x of a bare loop.
    static_assert(std::endian::native == std::endian::little, "the key below packs flags, ease and shape");
    static_assert(offsetof(Record<N>, ease) == offsetof(Record<N>, flags) + 2 &&
                  offsetof(Record<N>, shape) == offsetof(Record<N>, flags) + 3);
    // Started, no flag outside the plain set (dead, paused, shaped, short, per-step callback), easing E.
    constexpr std::uint32_t kMask = static_cast<std::uint16_t>(~kPlainFlags | kStarted) | 0xffu << 16;
    constexpr std::uint32_t kWant = kStarted | static_cast<std::uint32_t>(E) << 16;
    for (; i < count; ++i) {
        const Record<N>& r = records[i];
        std::uint32_t key;
        std::memcpy(&key, &r.flags, sizeof(key));
        if ((key & kMask) != kWant || !r.life->alive) return i;
        const double elapsed = elapsedOf[i] + dt;
        const float progress = static_cast<float>(elapsed) * r.inverseDuration;
        if (!(progress < kPlainProgressLimit)) return i;
        elapsedOf[i] = elapsed;
        const float u = EvaluateInline(E, (key & kBackwards) ? 1.0f - progress : progress);
        float value[N];
        for (int k = 0; k < N; ++k) value[k] = r.from[k] + (r.to[k] - r.from[k]) * u;
        if (r.write) {
            r.write(r.target, value);
        } else if constexpr (N == 1) {
            *static_cast<float*>(r.target) = value[0];
        } else {
            std::memcpy(r.target, value, sizeof(value));
        }
    }
    return i;
}

template <int N>
void TweenStore::StepOne(Record<N>& r, double& elapsed, double dt) {
    if (r.flags & kDead) return;
    if (!r.life->alive) {
        MarkDead(r.flags);
        return;
    }
    if (r.flags & kPaused) return;
    elapsed += dt;
    if (elapsed < -kEpsilon) return;  // a delay of whole frames ends on its last frame
    if (!(r.flags & kStarted)) {
        Begin(r);
        if (r.flags & kHasStart) {
            RunOnce(_side[r.slot].onStart);
            if (r.flags & (kDead | kPaused)) return;
        }
    }
    Advance(r, elapsed);
}

template <int N>
void TweenStore::StepPool(Pool<N>& pool, double dt) {
    using Fn = std::size_t (*)(Record<N>*, double*, std::size_t, std::size_t, double);
    static constexpr auto kRuns = [] {
        std::array<Fn, kEaseCount> table{};
        [&]<std::size_t... E>(std::index_sequence<E...>) {
            ((table[E] = &TweenStore::StepRun<static_cast<Ease>(E), N>), ...);
        }
        (std::make_index_sequence<kEaseCount>{});
        return table;
    }();
    // New tweens go to `pending` while the frame runs, so the array neither grows nor moves here.
    Record<N>* records = pool.live.data();
    double* elapsed = pool.liveElapsed.data();
    const std::size_t count = pool.live.size();
    for (std::size_t i = 0; i < count;) {
        const auto ease = static_cast<std::size_t>(records[i].ease);
        const std::size_t next = ease < kRuns.size() ? kRuns[ease](records, elapsed, i, count, dt) : i;
        if (next != i) {
            i = next;
            continue;
        }
        StepOne(records[i], elapsed[i], dt);
        ++i;
    }
}

template <int N>
void TweenStore::Compact(Pool<N>& pool) {
    auto& live = pool.live;
    auto& elapsed = pool.liveElapsed;
    std::size_t write = 0;
    for (std::size_t read = 0; read < live.size(); ++read) {
        if (live[read].flags & kDead) {
            FreeSlot(live[read].slot);
            continue;
        }
        if (write != read) {
            live[write] = live[read];
            elapsed[write] = elapsed[read];
            _slots[live[write].slot].index = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    live.resize(write);
    elapsed.resize(write);
}

template <int N>
void TweenStore::MergePending(Pool<N>& pool) {
    for (std::size_t i = 0; i < pool.pending.size(); ++i) {
        Record<N>& r = pool.pending[i];
        Slot& s = _slots[r.slot];
        s.pending = false;
        s.index = static_cast<std::uint32_t>(pool.live.size());
        pool.live.push_back(r);
        pool.liveElapsed.push_back(pool.pendingElapsed[i]);
    }
    pool.pending.clear();
    pool.pendingElapsed.clear();
}

void TweenStore::Update(double dt) {
    if (_updating > 0) {
        Log::Error("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    if (!(dt > 0.0) || !std::isfinite(dt)) dt = 0.0;
    // Keep the storage alive even if a callback drops the last owner of the manager.
    auto self = shared_from_this();
    ++_updating;
    StepPool(_pool1, dt);
    StepPool(_pool2, dt);
    StepPool(_pool3, dt);
    StepPool(_pool4, dt);
    // Destroying freed side data runs destructors of captured state, which may add or kill
    // tweens: those only go to pending or get marked, so repeat until things settle.
    for (;;) {
        MergePending(_pool1);
        MergePending(_pool2);
        MergePending(_pool3);
        MergePending(_pool4);
        if (_deadCount == 0) break;
        _deadCount = 0;
        Compact(_pool1);
        Compact(_pool2);
        Compact(_pool3);
        Compact(_pool4);
        _graveyard.clear();
    }
    --_updating;
}

int TweenStore::KillOwner(ObjectId owner, bool complete) {
    auto it = _firstOfOwner.find(owner);
    if (it == _firstOfOwner.end()) return 0;
    int killed = 0;
    if (!complete) {
        // Nothing runs, so the owner's list cannot change under the walk.
        for (std::uint32_t s = it->second; s != kNoSlot; s = _side[s].nextOfOwner) {
            Visit(s, [&](auto& r) {
                if (r.flags & kDead) return;
                MarkDead(r.flags);
                ++killed;
            });
        }
        return killed;
    }
    // Completion callbacks may add or kill tweens of the same owner: take the list first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> victims;
    for (std::uint32_t s = it->second; s != kNoSlot; s = _side[s].nextOfOwner) {
        victims.emplace_back(s, _slots[s].generation);
    }
    for (auto [slot, generation] : victims) {
        if (!IsActive(slot, generation)) continue;
        Kill(slot, generation, true);
        ++killed;
    }
    return killed;
}

bool TweenStore::HasTweens(ObjectId owner) const {
    auto it = _firstOfOwner.find(owner);
    if (it == _firstOfOwner.end()) return false;
    for (std::uint32_t s = it->second; s != kNoSlot; s = _side[s].nextOfOwner) {
        if (Visit(s, [](const auto& r) { return !(r.flags & kDead); })) return true;
    }
    return false;
}

void TweenStore::SetDelay(std::uint32_t slot, std::uint32_t generation, double seconds) {
    WithRecord(slot, generation, [&](auto& r) {
        if (r.flags & kStarted) return;
        ElapsedOf(slot) = std::isfinite(seconds) ? -std::max(0.0, seconds) : 0.0;
    });
}

void TweenStore::SetEase(std::uint32_t slot, std::uint32_t generation, Ease ease) {
    WithRecord(slot, generation, [&](auto& r) { r.ease = ease; });
}

void TweenStore::SetLoops(std::uint32_t slot, std::uint32_t generation, int count, LoopType type) {
    WithRecord(slot, generation, [&](auto& r) {
        r.loops = static_cast<std::int16_t>(count < 0 ? -1 : std::clamp(count, 1, 32767));
        if (type == LoopType::Yoyo) {
            r.flags |= kYoyo;
        } else {
            r.flags &= ~kYoyo;
        }
        SyncDirection(r);
    });
}

void TweenStore::SetRelative(std::uint32_t slot, std::uint32_t generation, bool relative) {
    WithRecord(slot, generation, [&](auto& r) {
        if (r.flags & kStarted) return;
        if (relative) {
            r.flags |= kRelative;
        } else {
            r.flags &= ~kRelative;
        }
    });
}

void TweenStore::SetFrom(std::uint32_t slot, std::uint32_t generation, std::span<const float> value) {
    WithRecord(slot, generation, [&](auto& r) {
        if (r.flags & kStarted) return;
        const std::size_t n = std::min(value.size(), std::size(r.from));
        std::copy_n(value.begin(), n, r.from);
        r.flags |= kHasFrom;
    });
}

void TweenStore::SetPaused(std::uint32_t slot, std::uint32_t generation, bool paused) {
    WithRecord(slot, generation, [&](auto& r) {
        if (paused) {
            r.flags |= kPaused;
        } else {
            r.flags &= ~kPaused;
        }
    });
}

void TweenStore::SetCallback(std::uint32_t slot, std::uint32_t generation, Callback which, std::function<void()> fn) {
    WithRecord(slot, generation, [&](auto& r) {
        Side& side = _side[slot];
        const bool has = static_cast<bool>(fn);
        switch (which) {
            case Callback::Start:
                side.onStart = std::move(fn);
                r.flags = has ? (r.flags | kHasStart) : (r.flags & ~kHasStart);
                break;
            case Callback::Update:
                if (side.updateDepth > 0) {
                    // Running right now: swapped in once it returns (see RunUpdate).
                    side.nextOnUpdate = std::move(fn);
                    side.hasNextOnUpdate = true;
                } else {
                    side.onUpdate = std::move(fn);
                }
                r.flags = has ? (r.flags | kHasUpdate) : (r.flags & ~kHasUpdate);
                break;
            case Callback::Complete:
                side.onComplete = std::move(fn);
                r.flags = has ? (r.flags | kHasComplete) : (r.flags & ~kHasComplete);
                break;
        }
    });
}

void TweenStore::Kill(std::uint32_t slot, std::uint32_t generation, bool complete) {
    if (!Valid(slot, generation)) return;
    Visit(slot, [&](auto& r) {
        if (r.flags & kDead) return;
        Finish(r, complete, false);
    });
}

bool TweenStore::IsActive(std::uint32_t slot, std::uint32_t generation) const {
    if (!Valid(slot, generation)) return false;
    return Visit(slot, [](const auto& r) { return !(r.flags & kDead); });
}

bool TweenStore::IsPaused(std::uint32_t slot, std::uint32_t generation) const {
    if (!Valid(slot, generation)) return false;
    return Visit(slot, [](const auto& r) { return (r.flags & kPaused) != 0; });
}

bool TweenStore::IsStarted(std::uint32_t slot, std::uint32_t generation) const {
    if (!Valid(slot, generation)) return false;
    return Visit(slot, [](const auto& r) { return (r.flags & kStarted) != 0; });
}

int TweenStore::CompletedLoops(std::uint32_t slot, std::uint32_t generation) const {
    if (!Valid(slot, generation)) return 0;
    return Visit(slot, [](const auto& r) { return static_cast<int>(r.loop); });
}

TweenStore::TimingInfo TweenStore::Timing(std::uint32_t slot, std::uint32_t generation) {
    TimingInfo info;
    WithRecord(slot, generation, [&](auto& r) {
        info.duration = r.duration;
        info.loops = r.loops;
        if (!(r.flags & kStarted)) info.delay = std::max(0.0, -ElapsedOf(slot));
    });
    return info;
}

ObjectId TweenStore::Owner(std::uint32_t slot, std::uint32_t generation) const {
    if (!Valid(slot, generation)) return 0;
    return _side[slot].owner;
}

}  // namespace zob::engine
