#pragma once

#include <concepts>
#include <functional>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenManager.h"
#include "engine/anim/TweenSettings.h"
#include "engine/anim/TweenTypes.h"
#include "engine/anim/TweenValue.h"
#include "engine/base/Math.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

// Tweens of the usual properties, each owned by the object it animates: a node for its transform,
// a component for its colour, alpha or fill. They start with the next tween step of the frame and
// die quietly with their owner. Moves use DefaultEase unless SetEase is called; punches and shakes
// run linearly in time (their shape is their own).
//   Tweens::AnchorPosY(panel, 0.0f, 0.2).SetEase(Ease::OutExpo).OnComplete(afterShow);
namespace zob::engine::Tweens {

// --- transform of a node ---
Tween MoveTo(Node& node, Vec3 world, double duration);
Tween MoveX(Node& node, float worldX, double duration);
Tween MoveY(Node& node, float worldY, double duration);
Tween LocalMoveTo(Node& node, Vec3 local, double duration);
Tween LocalMoveX(Node& node, float x, double duration);
Tween LocalMoveY(Node& node, float y, double duration);
Tween AnchorPosTo(Node& node, Vec2 anchored, double duration);
Tween AnchorPosX(Node& node, float x, double duration);
Tween AnchorPosY(Node& node, float y, double duration);
Tween ScaleTo(Node& node, Vec3 scale, double duration);
Tween ScaleTo(Node& node, float uniform, double duration);
Tween ScaleX(Node& node, float x, double duration);
Tween ScaleY(Node& node, float y, double duration);
// Local rotation about z, degrees.
Tween LocalRotateTo(Node& node, float degrees, double duration, RotateMode mode = RotateMode::Shortest);
// World rotation about z, degrees.
Tween RotateTo(Node& node, float degrees, double duration, RotateMode mode = RotateMode::Shortest);
Tween PivotTo(Node& node, Vec2 pivot, double duration);
Tween PivotXTo(Node& node, float x, double duration);
Tween SizeDeltaTo(Node& node, Vec2 sizeDelta, double duration);
Tween SizeDeltaXTo(Node& node, float width, double duration);
Tween SizeDeltaYTo(Node& node, float height, double duration);

// Punches swing away from the current value by `punch` and settle back on it; `vibrato` is the
// number of swings per second (at least one in all), `elasticity` 0..1 how far a swing passes the
// start the other way.
Tween PunchScale(Node& node, Vec3 punch, double duration, float vibrato = 10, float elasticity = 1);
Tween PunchPosition(Node& node, Vec3 punch, double duration, float vibrato = 10, float elasticity = 1);
Tween PunchAnchorPos(Node& node, Vec2 punch, double duration, float vibrato = 10, float elasticity = 1);
Tween PunchRotation(Node& node, float degrees, double duration, float vibrato = 10, float elasticity = 1);

// Shakes jump between random offsets of at most `strength` and end on the start value; `vibrato`
// is shakes per second, `randomness` (0..180 degrees) how far each direction strays from the
// opposite of the last one, `fadeOut` shrinks the offsets to nothing by the end. Offsets come from
// the manager's generator (TweenManager::SetRandomSeed).
Tween ShakePosition(Node& node, float strength, double duration, float vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakePosition(Node& node, Vec3 strength, double duration, float vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeAnchorPos(Node& node, Vec2 strength, double duration, float vibrato = 10, float randomness = 90,
                     bool fadeOut = true);
Tween ShakeRotation(Node& node, float degrees, double duration, float vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeScale(Node& node, Vec3 strength, double duration, float vibrato = 10, float randomness = 90,
                 bool fadeOut = true);

// Other names for the same moves.
inline Tween MoveLocal(Node& node, Vec3 local, double duration) { return LocalMoveTo(node, local, duration); }
inline Tween MoveAnchored(Node& node, Vec2 anchored, double duration) { return AnchorPosTo(node, anchored, duration); }

// Stops every tween of the node's transform (and nothing of its components or children).
int Kill(Node& node, bool complete = false);
int Kill(Object& owner, TweenManager& tweens, bool complete = false);

// --- components ---
// Anything living in a node with a colour (images, texts), an alpha of its own (canvas groups)
// or a fill amount (images).
template <class T>
concept HasColor = std::derived_from<T, Object> && requires(T& t, Color c) {
    { t.GetColor() } -> std::convertible_to<Color>;
    t.SetColor(c);
    t.GetEngine();
};
template <class T>
concept HasAlpha = std::derived_from<T, Object> && requires(T& t, float a) {
    { t.Alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
    t.GetEngine();
};
template <class T>
concept HasFill = std::derived_from<T, Object> && requires(T& t, float f) {
    { t.FillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(f);
    t.GetEngine();
};

namespace detail {
template <class T>
TweenSettings ComponentSettings(T& target, int width, const float* end, double duration) {
    TweenSettings settings = TweenManager::SettingsFor(&target);
    settings.property.target = &target;
    settings.property.width = width;
    for (int k = 0; k < width; ++k) settings.end[k] = end[k];
    settings.duration = duration;
    return settings;
}
}  // namespace detail

template <class T>
requires HasColor<T> Tween ColorTo(T& target, Color color, double duration) {
    float end[4];
    TweenValue<Color>::Write(color, end);
    TweenSettings settings = detail::ComponentSettings(target, 4, end, duration);
    settings.property.read = [](const void* t, float* v) {
        TweenValue<Color>::Write(static_cast<const T*>(t)->GetColor(), v);
    };
    settings.property.write = [](void* t, const float* v) { static_cast<T*>(t)->SetColor(TweenValue<Color>::Read(v)); };
    return target.GetEngine().Tweens().Add(std::move(settings));
}

// A canvas group's own alpha where it has one, else the alpha of its colour.
template <class T>
requires HasAlpha<T> || HasColor<T> Tween FadeTo(T& target, float alpha, double duration) {
    TweenSettings settings = detail::ComponentSettings(target, 1, &alpha, duration);
    if constexpr (HasAlpha<T>) {
        settings.property.read = [](const void* t, float* v) { v[0] = static_cast<const T*>(t)->Alpha(); };
        settings.property.write = [](void* t, const float* v) { static_cast<T*>(t)->SetAlpha(v[0]); };
    } else {
        settings.property.read = [](const void* t, float* v) { v[0] = static_cast<const T*>(t)->GetColor().a; };
        settings.property.write = [](void* t, const float* v) {
            auto* c = static_cast<T*>(t);
            c->SetColor(c->GetColor().WithAlpha(v[0]));
        };
    }
    return target.GetEngine().Tweens().Add(std::move(settings));
}

template <class T>
requires HasFill<T> Tween FillTo(T& target, float amount, double duration) {
    TweenSettings settings = detail::ComponentSettings(target, 1, &amount, duration);
    settings.property.read = [](const void* t, float* v) { v[0] = static_cast<const T*>(t)->FillAmount(); };
    settings.property.write = [](void* t, const float* v) { static_cast<T*>(t)->SetFillAmount(v[0]); };
    return target.GetEngine().Tweens().Add(std::move(settings));
}

// Any value through a getter and a setter, owned by `owner` (may be null) in `tweens`.
template <class T>
Tween To(TweenManager& tweens, const Object* owner, std::function<T()> getter, std::function<void(T)> setter, T end,
         double duration) {
    return tweens.To<T>(owner, std::move(getter), std::move(setter), end, duration);
}

// The same, owned by the node and run by its engine: a counter shown in a text, say.
template <class T>
Tween To(Node& owner, std::function<T()> getter, std::function<void(T)> setter, T end, double duration) {
    return owner.GetEngine().Tweens().To<T>(&owner, std::move(getter), std::move(setter), end, duration);
}

}  // namespace zob::engine::Tweens
