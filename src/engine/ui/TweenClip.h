#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {

class CanvasGroup;
class Graphic;

// An authored animation clip for effects: tracks that each drive one property of a node under the
// clip (anchored position, scale, rotation, alpha or colour) through keys over a duration, after a
// delay, with an easing per segment, once, looping or ping-ponging. Its one parameter, "Play", starts
// the clip (true) or stops it (false). Every track runs as one engine tween owned by the clip, so the
// clip keeps the engine's clock and ends with its node.
//
// Contract:
//  - Until it plays, and again once stopped, every track shows its first key.
//  - Setting "Play" to the value it already has changes nothing; true again after false restarts.
//  - A track whose target node is destroyed stops writing; the others go on.
//
// Authored as:
//   { "type": "TweenClip", "tracks": [
//       { "target": "Burst", "property": "rotation", "from": 0, "to": -360, "duration": 24, "loop": "Loop" },
//       { "target": "Ribbon", "property": "anchoredPosition", "from": [0, 700], "duration": 0.6,
//         "delay": 0.1, "ease": "OutBack" },
//       { "target": "Star", "property": "alpha", "duration": 1.2, "loop": "PingPong",
//         "keys": [{ "at": 0, "value": 0.2 }, { "at": 0.4, "value": 1 }, { "at": 1.2, "value": 0.6 }] } ] }
// "target" is a slash path below the clip's node ("." or "" for the node itself). A missing "from"
// or "to" is the node's authored value; "keys" (at least two, "at" in seconds within the duration,
// in order) replaces both. "ease" defaults to Linear, "loop" to Once, "delay" to 0.
class TweenClip : public Component, public ITemplateBound {
public:
    enum class Property { AnchoredPosition, Scale, Rotation, Alpha, Color };
    enum class Loop { Once, Loop, PingPong };

    struct Key {
        float at = 0;
        std::array<float, 4> value{};
    };
    struct Track {
        Ref<Node> target;
        // Alpha drives the node's canvas group where it has one, else its graphic; colour its graphic.
        Ref<CanvasGroup> group;
        Ref<Graphic> graphic;
        Property property = Property::Alpha;
        std::vector<Key> keys;
        double duration = 0;
        double delay = 0;
        Ease ease = Ease::Linear;
        Loop loop = Loop::Once;
        Tween tween;
    };

    void BindTemplate(TemplateBinder& binder) override;

    // The clip's parameters; "Play" is the only one (others are logged and ignored).
    void SetBool(std::string_view name, bool value);
    bool IsPlaying() const { return _playing; }

    const std::vector<Track>& Tracks() const { return _tracks; }

    // The value of a track at `seconds` into one pass (clamped to the duration).
    static std::array<float, 4> Sample(const Track& track, double seconds);
    static int Width(Property property);

protected:
    void Awake() override;

private:
    void Play();
    void Stop();
    void Write(const Track& track, double seconds);

    std::vector<Track> _tracks;
    bool _playing = false;
};

}  // namespace zob::engine
