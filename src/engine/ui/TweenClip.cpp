/*
 * Plays authored keyframe tracks on nodes. BindTemplate checks the template and turns each entry
 * into a track with at least two keys, filling from/to gaps with the node's own value. SetBool
 * starts or stops the clip; Play gives each track a tween that does nothing but count seconds, and
 * every step goes through Write, which asks Sample for the eased value and puts it on the target.
 * The tween callbacks find their track by its index in _tracks, so that list must keep its order
 * while they run.
 */
#include "engine/ui/TweenClip.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/TweenManager.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace zob::engine {

namespace {

constexpr std::pair<const char*, TweenClip::Property> kProperties[] = {
    {"anchoredPosition", TweenClip::Property::AnchoredPosition},
    {"scale", TweenClip::Property::Scale},
    {"rotation", TweenClip::Property::Rotation},
    {"alpha", TweenClip::Property::Alpha},
    {"color", TweenClip::Property::Color}};
constexpr std::pair<const char*, TweenClip::Loop> kLoops[] = {
    {"Once", TweenClip::Loop::Once}, {"Loop", TweenClip::Loop::Loop}, {"PingPong", TweenClip::Loop::PingPong}};

using Value4 = std::array<float, 4>;

// One authored value of the track's property; false when not authored.
bool ReadValue(TemplateBinder& in, TweenClip::Property property, std::string_view name, Value4& out) {
    using P = TweenClip::Property;
    // Every property is spread over four floats with the spare ones at 0, so Sample can blend all
    // four without knowing the property. When nothing is authored, out stays untouched, and the
    // from/to branch of BindTemplate relies on that to keep the rest value.
    switch (property) {
        case P::AnchoredPosition: {
            Vec2 v;
            if (!in.Value(v, name)) return false;
            out = {v.x, v.y, 0, 0};
            return true;
        }
        case P::Scale: {
            Vec3 v;
            if (!in.Value(v, name, 1)) return false;
            out = {v.x, v.y, v.z, 0};
            return true;
        }
        case P::Rotation:
        case P::Alpha: {
            float f = 0;
            if (!in.Value(f, name)) return false;
            // The negated range test turns down NaN as well.
            if (property == P::Alpha && !(f >= 0 && f <= 1)) in.Fail(name, "an alpha must be between 0 and 1");
            out = {f, 0, 0, 0};
            return true;
        }
        case P::Color: {
            Color c;
            if (!in.Value(c, name)) return false;
            out = {c.r, c.g, c.b, c.a};
            return true;
        }
    }
    return false;
}

// The node's value as authored, for a missing "from" or "to".
Value4 RestValue(const TweenClip::Track& t) {
    using P = TweenClip::Property;
    // Reads through the track's references, so target, group and graphic must be set before this
    // is called.
    const RectTransform& rect = t.target->Transform();
    switch (t.property) {
        case P::AnchoredPosition: return {rect.AnchoredPosition().x, rect.AnchoredPosition().y, 0, 0};
        case P::Scale: return {rect.LocalScale().x, rect.LocalScale().y, rect.LocalScale().z, 0};
        case P::Rotation: return {rect.LocalRotation(), 0, 0, 0};
        // Prefers the canvas group, in the same order as Write, so the value read is the one that
        // will be driven.
        case P::Alpha: return {t.group ? t.group->Alpha() : t.graphic->Alpha(), 0, 0, 0};
        case P::Color: {
            const Color c = t.graphic->GetColor();
            return {c.r, c.g, c.b, c.a};
        }
    }
    return {};
}

}  // namespace

// Tells how many of a key's four floats carry the property: rotation uses 1, a colour all 4.
int TweenClip::Width(Property property) {
    switch (property) {
        case Property::AnchoredPosition: return 2;
        case Property::Scale: return 3;
        case Property::Rotation:
        case Property::Alpha: return 1;
        case Property::Color: return 4;
    }
    return 1;
}

void TweenClip::BindTemplate(TemplateBinder& binder) {
    // Binding again replaces the earlier tracks instead of adding to them.
    _tracks.clear();
    const std::size_t count = binder.Entries("tracks", [this](TemplateBinder& in, std::size_t) {
        Track t;
        std::string path;
        if (!in.Value(path, "target")) in.Fail("target", "missing: a path below the clip's node");
        Node* node = path.empty() || path == "." ? &GetNode() : GetNode().Find(path);
        if (!node) in.Fail("target", "no node '" + path + "' below '" + GetNode().Name() + "'");
        t.target = *node;
        if (!in.Value(t.property, "property", kProperties)) in.Fail("property", "missing");
        if (t.property == Property::Alpha || t.property == Property::Color) {
            // Only an alpha track looks for a canvas group, so a colour track on a node that has a
            // group but no graphic is refused below.
            if (t.property == Property::Alpha) t.group = node->GetComponent<CanvasGroup>();
            t.graphic = node->GetComponent<Graphic>();
            if (!t.group && !t.graphic)
                in.Fail("property", "node '" + node->Name() + "' has no image or text" +
                                        (t.property == Property::Alpha ? " or canvas group" : ""));
        }
        if (!in.Value(t.duration, "duration")) in.Fail("duration", "missing");
        // The negation catches NaN, and isfinite catches an infinite duration.
        if (!(t.duration > 0) || !std::isfinite(t.duration)) in.Fail("duration", "must be above 0 seconds");
        // A delay that is not authored skips the check and keeps its default of 0.
        if (in.Value(t.delay, "delay") && (!(t.delay >= 0) || !std::isfinite(t.delay)))
            in.Fail("delay", "must be 0 or more seconds");
        in.Value(t.ease, "ease");
        in.Value(t.loop, "loop", kLoops);

        const bool hasKeys = in.Has("keys");
        if (hasKeys && (in.Has("from") || in.Has("to"))) in.Fail("keys", "give either keys or from/to, not both");
        if (hasKeys) {
            const Property property = t.property;
            const double duration = t.duration;
            // The property has to be bound before the keys, since it decides how ReadValue reads
            // each value.
            in.Entries("keys", [&t, property, duration](TemplateBinder& k, std::size_t) {
                Key key;
                if (!k.Value(key.at, "at")) k.Fail("at", "missing");
                // Compared as floats: 2.4 authored is a little more than 2.4 as a double.
                if (!(key.at >= 0 && key.at <= static_cast<float>(duration)))
                    k.Fail("at", "must be within the track's duration");
                // Equal times are allowed and make a jump: with two keys at 0.4, Sample gives the
                // first one's value at 0.4 and blends onward from the second just after it.
                if (!t.keys.empty() && key.at < t.keys.back().at) k.Fail("at", "keys must be in time order");
                if (!ReadValue(k, property, "value", key.value)) k.Fail("value", "missing");
                t.keys.push_back(key);
            });
            if (t.keys.size() < 2) in.Fail("keys", "a track needs at least two keys");
        } else {
            // Both ends start as the node's present value and are then overwritten by what is
            // authored. With a node at [0, 50] and only "from": [0, 700], the track runs from 700
            // to 50 in y.
            Key from{0, RestValue(t)};
            Key to{static_cast<float>(t.duration), from.value};
            const bool hasFrom = ReadValue(in, t.property, "from", from.value);
            const bool hasTo = ReadValue(in, t.property, "to", to.value);
            if (!hasFrom && !hasTo) in.Fail("to", "a track needs from, to or keys");
            t.keys = {from, to};
        }
        _tracks.push_back(std::move(t));
    });
    if (count == 0) binder.Fail("tracks", "a clip needs at least one track");
}

void TweenClip::Awake() {
    // If the clip was started before waking, its tweens already drive the nodes and the first keys
    // must not be written over them.
    if (_playing) return;
    for (const Track& t : _tracks) Write(t, 0);
}

void TweenClip::SetBool(std::string_view name, bool value) {
    if (name != "Play") {
        Log::Warning("TweenClip on '" + GetNode().Name() + "': no parameter '" + std::string(name) + "'");
        return;
    }
    // _playing stays true after the tweens of a Once clip have ended, so playing it again takes
    // false and then true.
    if (value == _playing) return;
    if (value) Play();
    else Stop();
}

void TweenClip::Play() {
    _playing = true;
    TweenManager& tweens = GetEngine().Tweens();
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        Track& t = _tracks[i];
        // Written at once so that a delayed track shows its first key while it waits.
        Write(t, 0);
        // Linear clip time: each segment eases by itself in Sample.
        t.tween = tweens
                      .To<float>(static_cast<const Object*>(this), std::function<float()>([] { return 0.0f; }),
                                 std::function<void(float)>([this, i](float seconds) { Write(_tracks[i], seconds); }),
                                 static_cast<float>(t.duration), t.duration)
                      .SetEase(Ease::Linear)
                      .SetDelay(t.delay)
                      .SetLoops(t.loop == Loop::Once ? 1 : kInfiniteLoops,
                                t.loop == Loop::PingPong ? LoopType::Yoyo : LoopType::Restart);
    }
}

void TweenClip::Stop() {
    _playing = false;
    for (Track& t : _tracks) {
        // The tween is killed before the first key is written, so that it cannot write over the
        // reset value afterwards.
        t.tween.Kill();
        Write(t, 0);
    }
}

std::array<float, 4> TweenClip::Sample(const Track& track, double seconds) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    // Times outside the pass are clamped to its ends, then compared as floats like the key times.
    const float at = static_cast<float>(std::clamp(seconds, 0.0, track.duration));
    if (at <= keys.front().at) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key at or after the time, which is why the keys must be in time
        // order.
        if (at > keys[i].at) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const float span = b.at - a.at;
        // The easing restarts in each segment. Between 1 at 0.4 and 0.6 at 1.2, time 0.8 gives a
        // linear u of 0.5 and a value of 0.8.
        const float u = Evaluate(track.ease, span > 0 ? (at - a.at) / span : 1.0f);
        Value4 v{};
        // An easing may take u outside 0 to 1, which carries the value past its keys; Write limits
        // that for alpha and colour only.
        for (int k = 0; k < 4; ++k) v[k] = a.value[k] + (b.value[k] - a.value[k]) * u;
        return v;
    }
    // When the last key comes before the end of the duration, its value is held for the rest of
    // the pass.
    return keys.back().value;
}

void TweenClip::Write(const Track& track, double seconds) {
    Node* node = track.target.Get();
    if (!node) return;
    const Value4 v = Sample(track, seconds);
    RectTransform& rect = node->Transform();
    switch (track.property) {
        // Position, scale and rotation are written unclamped, so an overshooting ease shows as
        // movement beyond the key.
        case Property::AnchoredPosition: rect.SetAnchoredPosition({v[0], v[1]}); break;
        case Property::Scale: rect.SetLocalScale({v[0], v[1], v[2]}); break;
        case Property::Rotation: rect.SetLocalRotation(v[0]); break;
        case Property::Alpha: {
            // Back and elastic easings overshoot; an alpha cannot.
            const float a = std::clamp(v[0], 0.0f, 1.0f);
            // The graphic is driven only when no canvas group is there, so the two never both
            // receive the alpha.
            if (auto* g = track.group.Get()) g->SetAlpha(a);
            else if (auto* graphic = track.graphic.Get()) graphic->SetAlpha(a);
            break;
        }
        case Property::Color:
            // Each channel is clamped by itself, since overshoot can push any of them out of
            // range.
            if (auto* g = track.graphic.Get())
                g->SetColor({std::clamp(v[0], 0.0f, 1.0f), std::clamp(v[1], 0.0f, 1.0f), std::clamp(v[2], 0.0f, 1.0f),
                             std::clamp(v[3], 0.0f, 1.0f)});
            break;
    }
}

}  // namespace zob::engine
