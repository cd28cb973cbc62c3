/*
 * Forwards the manager's calls to a single TweenStore, which holds the tweens and steps them, and
 * fills in the owner fields of new settings.
 */
#include "engine/anim/TweenManager.h"

#include "engine/anim/TweenStore.h"

namespace zob::engine {

// Must be held by a shared_ptr: the store puts weak references to itself in Tween handles and
// keeps itself alive during Update.
TweenManager::TweenManager() : _store(std::make_shared<TweenStore>()) {}
TweenManager::~TweenManager() = default;

void TweenManager::Update(double dt) { _store->Update(dt); }

void TweenManager::KillTarget(std::uint64_t targetId) {
    // Id 0 means no owner, and the store links no tween under it.
    if (targetId != 0) _store->KillOwner(targetId, false);
}

int TweenManager::Kill(ObjectId target, bool complete) { return target != 0 ? _store->KillOwner(target, complete) : 0; }

bool TweenManager::IsTweening(ObjectId target) const { return target != 0 && _store->HasTweens(target); }

std::size_t TweenManager::ActiveCount() const { return _store->ActiveCount(); }

void TweenManager::SetRandomSeed(std::uint32_t seed) { _store->SetRandomSeed(seed); }

Tween TweenManager::Add(TweenSettings settings) { return _store->Add(std::move(settings)); }

Tween TweenManager::Interval(const Object* owner, double seconds) {
    TweenSettings settings = SettingsFor(owner);
    // The target stays null here, so without these stubs the store would copy floats straight from
    // and to it.
    settings.property.read = [](const void*, float* value) { value[0] = 0; };
    settings.property.write = [](void*, const float*) {};
    settings.duration = seconds;
    return Add(std::move(settings));
}

TweenSettings TweenManager::SettingsFor(const Object* owner) {
    TweenSettings settings;
    if (owner) {
        settings.owner = owner->Id();
        settings.life = owner->LifeToken();
    }
    return settings;
}

}  // namespace zob::engine
