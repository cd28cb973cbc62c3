/*
 * Builds tweens that animate a node's transform and hands them to the tween manager of the node's
 * engine. Constants pair a width with a reader and a writer for one part of the transform; a
 * public function picks a constant and passes it with a value to Go, Punch, Shake or Rotate. Those
 * helpers flatten the value to floats, let SettingsOf fill the common settings, add what their
 * kind needs and finish in Start. No running tween is recorded here: callers reach it through the
 * returned handle or the node's id.
 */
#include "engine/anim/Tweens.h"

#include "engine/core/RectTransform.h"

namespace zob::engine::Tweens {
namespace {

// The cast from void* is unchecked, so the pointer must be the RectTransform address that
// SettingsOf puts in property.target.
RectTransform& Rt(void* t) { return *static_cast<RectTransform*>(t); }
const RectTransform& Rt(const void* t) { return *static_cast<const RectTransform*>(t); }

// One property of a transform: how to read it into floats and write it back.
struct Property {
    // Number of floats that read fills and write consumes. It must equal the Width of the
    // TweenValue type passed along with the property, which the compiler does not check.
    int width;
    TweenReadFn read;
    TweenWriteFn write;
};

// Replaces all three components on each write. If a MoveX runs on the same node, whichever of the
// two writes later in a frame decides x.
const Property kPosition{3, [](const void* t, float* v) { TweenValue<Vec3>::Write(Rt(t).Position(), v); },
                         [](void* t, const float* v) { Rt(t).SetPosition(TweenValue<Vec3>::Read(v)); }};
const Property kPositionX{1, [](const void* t, float* v) { v[0] = Rt(t).Position().x; },
                          [](void* t, const float* v) {
                              // The position is read afresh on each write and only x is replaced,
                              // so MoveX and MoveY can run together: from (0, 0, 5), writing x = 3
                              // and then y = 4 gives (3, 4, 5). Reusing a vector saved earlier
                              // would undo the other axis. The other single-axis writers work the
                              // same way.
                              Vec3 p = Rt(t).Position();
                              p.x = v[0];
                              Rt(t).SetPosition(p);
                          }};
const Property kPositionY{1, [](const void* t, float* v) { v[0] = Rt(t).Position().y; },
                          [](void* t, const float* v) {
                              Vec3 p = Rt(t).Position();
                              p.y = v[0];
                              Rt(t).SetPosition(p);
                          }};
const Property kLocal{3, [](const void* t, float* v) { TweenValue<Vec3>::Write(Rt(t).LocalPosition(), v); },
                      [](void* t, const float* v) { Rt(t).SetLocalPosition(TweenValue<Vec3>::Read(v)); }};
const Property kLocalX{1, [](const void* t, float* v) { v[0] = Rt(t).LocalPosition().x; },
                       [](void* t, const float* v) {
                           Vec3 p = Rt(t).LocalPosition();
                           p.x = v[0];
                           Rt(t).SetLocalPosition(p);
                       }};
const Property kLocalY{1, [](const void* t, float* v) { v[0] = Rt(t).LocalPosition().y; },
                       [](void* t, const float* v) {
                           Vec3 p = Rt(t).LocalPosition();
                           p.y = v[0];
                           Rt(t).SetLocalPosition(p);
                       }};
const Property kAnchored{2, [](const void* t, float* v) { TweenValue<Vec2>::Write(Rt(t).AnchoredPosition(), v); },
                         [](void* t, const float* v) { Rt(t).SetAnchoredPosition(TweenValue<Vec2>::Read(v)); }};
const Property kAnchoredX{1, [](const void* t, float* v) { v[0] = Rt(t).AnchoredPosition().x; },
                          [](void* t, const float* v) {
                              Vec2 p = Rt(t).AnchoredPosition();
                              p.x = v[0];
                              Rt(t).SetAnchoredPosition(p);
                          }};
const Property kAnchoredY{1, [](const void* t, float* v) { v[0] = Rt(t).AnchoredPosition().y; },
                          [](void* t, const float* v) {
                              Vec2 p = Rt(t).AnchoredPosition();
                              p.y = v[0];
                              Rt(t).SetAnchoredPosition(p);
                          }};
const Property kScale{3, [](const void* t, float* v) { TweenValue<Vec3>::Write(Rt(t).LocalScale(), v); },
                      [](void* t, const float* v) { Rt(t).SetLocalScale(TweenValue<Vec3>::Read(v)); }};
const Property kScaleX{1, [](const void* t, float* v) { v[0] = Rt(t).LocalScale().x; },
                       [](void* t, const float* v) {
                           Vec3 s = Rt(t).LocalScale();
                           s.x = v[0];
                           Rt(t).SetLocalScale(s);
                       }};
const Property kScaleY{1, [](const void* t, float* v) { v[0] = Rt(t).LocalScale().y; },
                       [](void* t, const float* v) {
                           Vec3 s = Rt(t).LocalScale();
                           s.y = v[0];
                           Rt(t).SetLocalScale(s);
                       }};
const Property kLocalRotation{1, [](const void* t, float* v) { v[0] = Rt(t).LocalRotation(); },
                              [](void* t, const float* v) { Rt(t).SetLocalRotation(v[0]); }};
const Property kRotation{1, [](const void* t, float* v) { v[0] = Rt(t).Rotation(); },
                         [](void* t, const float* v) { Rt(t).SetRotation(v[0]); }};
const Property kPivot{2, [](const void* t, float* v) { TweenValue<Vec2>::Write(Rt(t).Pivot(), v); },
                      [](void* t, const float* v) { Rt(t).SetPivot(TweenValue<Vec2>::Read(v)); }};
const Property kPivotX{1, [](const void* t, float* v) { v[0] = Rt(t).Pivot().x; },
                       [](void* t, const float* v) {
                           Vec2 p = Rt(t).Pivot();
                           p.x = v[0];
                           Rt(t).SetPivot(p);
                       }};
const Property kSizeDelta{2, [](const void* t, float* v) { TweenValue<Vec2>::Write(Rt(t).SizeDelta(), v); },
                          [](void* t, const float* v) { Rt(t).SetSizeDelta(TweenValue<Vec2>::Read(v)); }};
const Property kSizeDeltaX{1, [](const void* t, float* v) { v[0] = Rt(t).SizeDelta().x; },
                           [](void* t, const float* v) {
                               Vec2 s = Rt(t).SizeDelta();
                               s.x = v[0];
                               Rt(t).SetSizeDelta(s);
                           }};
const Property kSizeDeltaY{1, [](const void* t, float* v) { v[0] = Rt(t).SizeDelta().y; },
                           [](void* t, const float* v) {
                               Vec2 s = Rt(t).SizeDelta();
                               s.y = v[0];
                               Rt(t).SetSizeDelta(s);
                           }};

// Common base of the helpers below. The property's functions and width are copied into the
// settings, so nothing refers to the Property afterwards. `end` must hold at least p.width floats.
// The target is a plain pointer to the node's transform and does not by itself keep it alive.
TweenSettings SettingsOf(Node& node, const Property& p, const float* end, double duration) {
    TweenSettings settings = TweenManager::SettingsFor(&node);
    settings.property.target = &node.Transform();
    settings.property.read = p.read;
    settings.property.write = p.write;
    settings.property.width = p.width;
    for (int k = 0; k < p.width; ++k) settings.end[k] = end[k];
    settings.duration = duration;
    return settings;
}

// The node picks the manager: the tween goes to the engine the node belongs to, which is also
// where Kill(node) looks for it.
Tween Start(Node& node, TweenSettings settings) { return node.GetEngine().Tweens().Add(std::move(settings)); }

// T only decides how the end value is flattened, while p.width decides how many floats are used. A
// Vec3 (1, 2, 3) with kScale becomes raw {1, 2, 3, 0}, of which three are copied.
template <class T>
Tween Go(Node& node, const Property& p, T end, double duration) {
    // Zeroed so that a value narrower than the property would leave zeros, not indeterminate
    // floats, for SettingsOf to copy.
    float raw[4] = {};
    TweenValue<T>::Write(end, raw);
    return Start(node, SettingsOf(node, p, raw, duration));
}

// The punch vector travels in settings.end, the field that holds the destination in a plain tween.
// The shape tells the two apart, so it must be set before Start hands the settings over.
template <class T>
Tween Punch(Node& node, const Property& p, T punch, double duration, float vibrato, float elasticity) {
    float raw[4] = {};
    TweenValue<T>::Write(punch, raw);
    TweenSettings settings = SettingsOf(node, p, raw, duration);
    settings.shape = TweenShape::Punch;
    settings.vibrato = vibrato;
    settings.elasticity = elasticity;
    return Start(node, std::move(settings));
}

template <class T>
Tween Shake(Node& node, const Property& p, T strength, double duration, float vibrato, float randomness, bool fadeOut) {
    float raw[4] = {};
    TweenValue<T>::Write(strength, raw);
    TweenSettings settings = SettingsOf(node, p, raw, duration);
    settings.shape = TweenShape::Shake;
    settings.vibrato = vibrato;
    settings.randomness = randomness;
    settings.fadeOut = fadeOut;
    return Start(node, std::move(settings));
}

// Passes the address of one float as the end array, which works only for properties of width 1, as
// both rotation properties are. With Shortest, going from 350 to 10 turns forward by 20 degrees;
// with FastBeyond360 it turns back by 340.
Tween Rotate(Node& node, const Property& p, float degrees, double duration, RotateMode mode) {
    TweenSettings settings = SettingsOf(node, p, &degrees, duration);
    settings.shortestAngle = mode == RotateMode::Shortest;
    return Start(node, std::move(settings));
}

}  // namespace

Tween MoveTo(Node& node, Vec3 world, double duration) { return Go(node, kPosition, world, duration); }
Tween MoveX(Node& node, float worldX, double duration) { return Go(node, kPositionX, worldX, duration); }
Tween MoveY(Node& node, float worldY, double duration) { return Go(node, kPositionY, worldY, duration); }
Tween LocalMoveTo(Node& node, Vec3 local, double duration) { return Go(node, kLocal, local, duration); }
Tween LocalMoveX(Node& node, float x, double duration) { return Go(node, kLocalX, x, duration); }
Tween LocalMoveY(Node& node, float y, double duration) { return Go(node, kLocalY, y, duration); }
Tween AnchorPosTo(Node& node, Vec2 anchored, double duration) { return Go(node, kAnchored, anchored, duration); }
Tween AnchorPosX(Node& node, float x, double duration) { return Go(node, kAnchoredX, x, duration); }
Tween AnchorPosY(Node& node, float y, double duration) { return Go(node, kAnchoredY, y, duration); }
Tween ScaleTo(Node& node, Vec3 scale, double duration) { return Go(node, kScale, scale, duration); }
// The Vec3 is needed: a bare float would make Go use TweenValue<float>, fill only raw[0] and send
// y and z to 0. A uniform scale of 2 ends at (2, 2, 2), so z changes too.
Tween ScaleTo(Node& node, float uniform, double duration) {
    return Go(node, kScale, Vec3(uniform, uniform, uniform), duration);
}
Tween ScaleX(Node& node, float x, double duration) { return Go(node, kScaleX, x, duration); }
Tween ScaleY(Node& node, float y, double duration) { return Go(node, kScaleY, y, duration); }
Tween LocalRotateTo(Node& node, float degrees, double duration, RotateMode mode) {
    return Rotate(node, kLocalRotation, degrees, duration, mode);
}
Tween RotateTo(Node& node, float degrees, double duration, RotateMode mode) {
    return Rotate(node, kRotation, degrees, duration, mode);
}
Tween PivotTo(Node& node, Vec2 pivot, double duration) { return Go(node, kPivot, pivot, duration); }
Tween PivotXTo(Node& node, float x, double duration) { return Go(node, kPivotX, x, duration); }
Tween SizeDeltaTo(Node& node, Vec2 sizeDelta, double duration) { return Go(node, kSizeDelta, sizeDelta, duration); }
Tween SizeDeltaXTo(Node& node, float width, double duration) { return Go(node, kSizeDeltaX, width, duration); }
Tween SizeDeltaYTo(Node& node, float height, double duration) { return Go(node, kSizeDeltaY, height, duration); }

Tween PunchScale(Node& node, Vec3 punch, double duration, float vibrato, float elasticity) {
    return Punch(node, kScale, punch, duration, vibrato, elasticity);
}
// Punches the local position, so the vector is in local coordinates, whereas MoveTo takes a world
// position.
Tween PunchPosition(Node& node, Vec3 punch, double duration, float vibrato, float elasticity) {
    return Punch(node, kLocal, punch, duration, vibrato, elasticity);
}
Tween PunchAnchorPos(Node& node, Vec2 punch, double duration, float vibrato, float elasticity) {
    return Punch(node, kAnchored, punch, duration, vibrato, elasticity);
}
// Calls Punch rather than Rotate, so shortestAngle stays as SettingsFor set it: degrees is the
// size of the punch, not an angle to reach.
Tween PunchRotation(Node& node, float degrees, double duration, float vibrato, float elasticity) {
    return Punch(node, kLocalRotation, degrees, duration, vibrato, elasticity);
}

// One strength covers x and y, with 0 for z: a strength of 10 becomes (10, 10, 0). The Vec3
// overload is the one that can give z a strength.
Tween ShakePosition(Node& node, float strength, double duration, float vibrato, float randomness, bool fadeOut) {
    return Shake(node, kLocal, Vec3(strength, strength, 0), duration, vibrato, randomness, fadeOut);
}
Tween ShakePosition(Node& node, Vec3 strength, double duration, float vibrato, float randomness, bool fadeOut) {
    return Shake(node, kLocal, strength, duration, vibrato, randomness, fadeOut);
}
Tween ShakeAnchorPos(Node& node, Vec2 strength, double duration, float vibrato, float randomness, bool fadeOut) {
    return Shake(node, kAnchored, strength, duration, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Node& node, float degrees, double duration, float vibrato, float randomness, bool fadeOut) {
    return Shake(node, kLocalRotation, degrees, duration, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Node& node, Vec3 strength, double duration, float vibrato, float randomness, bool fadeOut) {
    return Shake(node, kScale, strength, duration, vibrato, randomness, fadeOut);
}

// Selects by the node's id and not by property, so it cannot stop a move while leaving a scale
// tween of the same node running.
int Kill(Node& node, bool complete) { return node.GetEngine().Tweens().Kill(node.Id(), complete); }
// For owners that are not nodes: the engine is not looked up through the owner, so the caller
// supplies the manager, which must be the one the tweens were added to.
int Kill(Object& owner, TweenManager& tweens, bool complete) { return tweens.Kill(owner.Id(), complete); }

}  // namespace zob::engine::Tweens
