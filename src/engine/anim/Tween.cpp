/*
 * Forwards each handle call to the TweenStore, locking the weak pointer so the store outlives the
 * call. The slot finds the record and the generation must match: the store raises it when a slot
 * is freed, so an old handle cannot reach the tween that reuses the slot. Setters return the
 * handle either way.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenStore.h"

namespace zob::engine {

// Kept as negative elapsed time: 0.5 is stored as -0.5 and counts up to 0. Ignored once the tween
// has started.
Tween& Tween::SetDelay(double seconds) {
    if (auto s = _store.lock()) s->SetDelay(_slot, _generation, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = _store.lock()) s->SetEase(_slot, _generation, ease);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto s = _store.lock()) s->SetLoops(_slot, _generation, count, type);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto s = _store.lock()) s->SetRelative(_slot, _generation, relative);
    return *this;
}

// Ignored once started. Floats beyond the tween's width are dropped.
Tween& Tween::SetFromRaw(std::span<const float> value) {
    if (auto s = _store.lock()) s->SetFrom(_slot, _generation, value);
    return *this;
}

Tween& Tween::Pause() {
    if (auto s = _store.lock()) s->SetPaused(_slot, _generation, true);
    return *this;
}

Tween& Tween::Play() {
    if (auto s = _store.lock()) s->SetPaused(_slot, _generation, false);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto s = _store.lock()) s->SetCallback(_slot, _generation, TweenStore::Callback::Start, std::move(callback));
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto s = _store.lock()) s->SetCallback(_slot, _generation, TweenStore::Callback::Update, std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto s = _store.lock()) {
        s->SetCallback(_slot, _generation, TweenStore::Callback::Complete, std::move(callback));
    }
    return *this;
}

// Completing a tween still in its delay reads its start value first, but runs neither OnStart nor
// OnUpdate.
void Tween::Kill(bool complete) {
    if (auto s = _store.lock()) s->Kill(_slot, _generation, complete);
}

void Tween::Complete() { Kill(true); }

bool Tween::IsActive() const {
    auto s = _store.lock();
    return s && s->IsActive(_slot, _generation);
}

bool Tween::IsPlaying() const {
    auto s = _store.lock();
    // IsPaused also answers false for a stale handle, so IsActive must be tested too.
    return s && s->IsActive(_slot, _generation) && !s->IsPaused(_slot, _generation);
}

bool Tween::IsStarted() const {
    auto s = _store.lock();
    // A dead record keeps its started flag until its slot is freed, hence the IsActive test.
    return s && s->IsActive(_slot, _generation) && s->IsStarted(_slot, _generation);
}

// Stays one short of the total during the last loop: with 3 loops it reads 0, 1, 2.
int Tween::CompletedLoops() const {
    auto s = _store.lock();
    return s ? s->CompletedLoops(_slot, _generation) : 0;
}

ObjectId Tween::Target() const {
    auto s = _store.lock();
    return s ? s->Owner(_slot, _generation) : 0;
}

}  // namespace zob::engine

namespace zob::engine {

double Tween::Duration() const {
    auto s = _store.lock();
    return s ? s->Timing(_slot, _generation).duration : 0.0;
}

int Tween::Loops() const {
    auto s = _store.lock();
    return s ? s->Timing(_slot, _generation).loops : 0;
}

double Tween::RemainingDelay() const {
    auto s = _store.lock();
    return s ? s->Timing(_slot, _generation).delay : 0.0;
}

}  // namespace zob::engine
