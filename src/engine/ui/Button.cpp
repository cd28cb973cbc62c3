/*
 * Turns pointer events into click notifications and keeps the target graphic's tint and the node's
 * scale in step with the button's state. Presses and releases go through SetPressedLook, which
 * scales the node and hands over to ApplyLook for the tint. ApplyLook also runs every frame and
 * remembers the last tint it applied, so an unchanged state writes nothing.
 */
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace zob::engine {

// Dropping the press here means a later re-enable does not bring the pressed look back. ApplyLook
// still has to follow, because SetPressedLook returns early when nothing was pressed.
void Button::SetInteractable(bool v) {
    _interactable = v;
    if (!v) SetPressedLook(false);
    ApplyLook();
}

bool Button::IsInteractable() const {
    if (!_interactable || !IsActiveAndEnabled()) return false;
    for (const Node* n = &GetNode(); n; n = n->Parent())
        for (const auto& c : n->Components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled() && !g->Interactable())
                return false;
    return true;
}

void Button::Click() {
    if (IsInteractable()) _onClick.Invoke();
}

Graphic* Button::TargetGraphic() const {
    if (_targetSet) return _target.Get();
    return GetNode().GetComponent<Graphic>();
}

// The old graphic goes back to white while TargetGraphic() still finds it. From here on a null
// target means no graphic, not the one on the node.
void Button::SetTargetGraphic(Graphic* graphic) {
    if (auto* old = TargetGraphic()) old->SetTransitionTint({1, 1, 1, 1});
    _target = graphic;
    _targetSet = true;
    _appliedTint = {1, 1, 1, 1};
    ApplyLook();
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) SetPressedLook(true);
}

void Button::OnPointerUp(PointerEventData&) { SetPressedLook(false); }

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::OnPointerEnter(PointerEventData&) {
    _hovered = true;
    PointerEntered.Invoke();
}

void Button::OnPointerExit(PointerEventData&) {
    _hovered = false;
    PointerExited.Invoke();
}

void Button::OnEnable() { ApplyLook(); }

// White is written last because SetPressedLook can end in ApplyLook, which may set another tint.
void Button::OnDisable() {
    SetPressedLook(false);
    _hovered = false;
    if (auto* g = TargetGraphic()) g->SetTransitionTint({1, 1, 1, 1});
    _appliedTint = {1, 1, 1, 1};
}

// Groups above may change at any time, so the look is checked every frame.
void Button::Update(double) { ApplyLook(); }

void Button::SetPressedLook(bool pressed) {
    if (_pressed == pressed) return;
    _pressed = pressed;
    auto& t = GetNode().Transform();
    if (pressed && _pressedScale != 1) {
        _scaleBeforePress = t.LocalScale();
        t.SetLocalScale(_scaleBeforePress * _pressedScale);
        _scaled = true;
    } else if (!pressed && _scaled) {
        // Only undo our own change: a tween may have moved the scale meanwhile.
        const Vec3 expected = _scaleBeforePress * _pressedScale;
        // With scale 1 and pressedScale 0.9, a release at 0.9 restores 1, but a release at 0.95
        // leaves 0.95.
        if (Vec3::Distance(t.LocalScale(), expected) < 1e-4f) t.SetLocalScale(_scaleBeforePress);
        _scaled = false;
    }
    ApplyLook();
}

void Button::ApplyLook() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    Color tint{1, 1, 1, 1};
    if (!IsInteractable()) tint = _disabledTint;
    else if (_pressed) tint = _pressedTint;
    if (tint == _appliedTint && g->TransitionTint() == tint) return;
    g->SetTransitionTint(tint);
    _appliedTint = tint;
}

}  // namespace zob::engine
