#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace zob::engine {

class Painter;
class Resources;

// What a graphic needs to draw itself.
struct DrawContext {
    Painter& painter;
    Resources& resources;
    float alpha = 1;  // product of the enclosing canvas groups
};

// Base of what is drawn and can be hit by the pointer: images and texts.
class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }

    // Whether the pointer stops at this graphic (and goes to it or to a handler above it).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v) { _raycastTarget = v; }

    // A multiplier set by buttons for their pressed and disabled looks; authored colour is kept.
    Color TransitionTint() const { return _tint; }
    void SetTransitionTint(Color c) { _tint = c; }
    // Colour as drawn: authored colour times the button tint (alpha excluded from groups).
    Color EffectiveColor() const { return _color * _tint; }

    // World point (canvas pixels) inside this graphic's rectangle.
    virtual bool IsRaycastHit(Vec2 world) const;
    virtual void Draw(DrawContext& context) = 0;

private:
    Color _color{1, 1, 1, 1};
    Color _tint{1, 1, 1, 1};
    bool _raycastTarget = true;
};

}  // namespace zob::engine
