#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenSettings.h"
#include "engine/anim/TweenValue.h"
#include "engine/base/Object.h"

namespace zob::engine {

class TweenStore;

// Owns every running tween, keyed by the object it animates. The engine steps it once per frame
// (after routines) and kills an object's tweens when the object dies; each tween also checks its
// target's liveness on every step and ends quietly, without callbacks, once the target is gone.
// Main thread only.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every tween by dt seconds. Time left over when a delay or a loop ends in the middle
    // of a step carries into the rest of the tween. Tweens created during the call start next frame.
    // Tweens of one value width (1 to 4 floats) step in the order they were made, widths in turn.
    void Update(double dt);

    // Drops every tween of the target without running any callback (the target died).
    void KillTarget(std::uint64_t targetId);
    // Stops every tween of the target; complete = true writes their end values and runs OnComplete.
    int Kill(ObjectId target, bool complete = false);
    bool IsTweening(ObjectId target) const;
    std::size_t ActiveCount() const;

    // Shakes draw their offsets from this generator; seed it for repeatable runs.
    void SetRandomSeed(std::uint32_t seed);

    // The general form every helper builds on.
    Tween Add(TweenSettings settings);

    // A plain value field of the owner (float, Vec2, Vec3 or Color), written directly every step.
    template <class T>
    Tween To(const Object& owner, T* field, T end, double duration) {
        static_assert(std::is_same_v<T, float> || sizeof(T) == sizeof(float) * TweenValue<T>::Width,
                      "a directly written value must be packed floats");
        TweenSettings settings = SettingsFor(&owner);
        settings.property.target = field;
        settings.property.width = TweenValue<T>::Width;
        TweenValue<T>::Write(end, settings.end);
        settings.duration = duration;
        return Add(std::move(settings));
    }

    // Any value reached through a getter and a setter. The owner (may be null for a tween that
    // belongs to no object) ends the tween when it dies.
    template <class T>
    Tween To(const Object* owner, std::function<T()> getter, std::function<void(T)> setter, T end, double duration) {
        TweenSettings settings = AccessorSettings<T>(std::move(getter), std::move(setter), end, duration);
        TweenSettings ownerFields = SettingsFor(owner);
        settings.owner = ownerFields.owner;
        settings.life = std::move(ownerFields.life);
        return Add(std::move(settings));
    }

    // Keyed by an object id only: it ends when the engine reports that object dead (KillTarget),
    // without a liveness check of its own.
    template <class T>
    Tween To(ObjectId owner, std::function<T()> getter, std::function<void(T)> setter, T end, double duration) {
        TweenSettings settings = AccessorSettings<T>(std::move(getter), std::move(setter), end, duration);
        settings.owner = owner;
        return Add(std::move(settings));
    }

    // A tween that animates nothing: a wait of `seconds` on the tween clock, for its callbacks.
    Tween Interval(const Object* owner, double seconds);

    // The owner fields of a settings: its id and liveness token (none for a null owner).
    static TweenSettings SettingsFor(const Object* owner);

private:
    template <class T>
    static TweenSettings AccessorSettings(std::function<T()> getter, std::function<void(T)> setter, T end,
                                          double duration) {
        struct Access {
            std::function<T()> get;
            std::function<void(T)> set;
        };
        auto access = std::make_shared<Access>(Access{std::move(getter), std::move(setter)});
        TweenSettings settings;
        settings.property.target = access.get();
        settings.property.width = TweenValue<T>::Width;
        settings.property.read = [](const void* target, float* value) {
            const auto* a = static_cast<const Access*>(target);
            TweenValue<T>::Write(a->get ? a->get() : T{}, value);
        };
        settings.property.write = [](void* target, const float* value) {
            auto* a = static_cast<Access*>(target);
            if (a->set) a->set(TweenValue<T>::Read(value));
        };
        TweenValue<T>::Write(end, settings.end);
        settings.duration = duration;
        settings.keepAlive = std::move(access);
        return settings;
    }

    std::shared_ptr<TweenStore> _store;
};

}  // namespace zob::engine
