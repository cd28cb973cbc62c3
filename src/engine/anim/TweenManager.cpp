#include "engine/anim/TweenManager.h"

#include "engine/anim/TweenStore.h"

namespace zob::engine {

TweenManager::TweenManager() : _store(std::make_shared<TweenStore>()) {}
TweenManager::~TweenManager() = default;

void TweenManager::Update(double dt) { _store->Update(dt); }

void TweenManager::KillTarget(std::uint64_t targetId) {
    if (targetId != 0) _store->KillOwner(targetId, false);
}

int TweenManager::Kill(ObjectId target, bool complete) {
    return target != 0 ? _store->KillOwner(target, complete) : 0;
}

bool TweenManager::IsTweening(ObjectId target) const { return target != 0 && _store->HasTweens(target); }

std::size_t TweenManager::ActiveCount() const { return _store->ActiveCount(); }

void TweenManager::SetRandomSeed(std::uint32_t seed) { _store->SetRandomSeed(seed); }

Tween TweenManager::Add(TweenSettings spec) { return _store->Add(std::move(spec)); }

Tween TweenManager::Interval(const Object* owner, double seconds) {
    TweenSettings spec = SettingsFor(owner);
    spec.property.read = [](const void*, float* value) { value[0] = 0; };
    spec.property.write = [](void*, const float*) {};
    spec.duration = seconds;
    return Add(std::move(spec));
}

TweenSettings TweenManager::SettingsFor(const Object* owner) {
    TweenSettings spec;
    if (owner) {
        spec.owner = owner->Id();
        spec.life = owner->LifeToken();
    }
    return spec;
}

}  // namespace zob::engine
