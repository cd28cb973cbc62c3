#pragma once

#include <functional>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/reactive/Event.h"
#include "engine/ui/EventHandlers.h"

namespace zob::engine {

class Graphic;

// A clickable control. Clicks reach the listeners only while the button is interactable: its own
// flag, every CanvasGroup above it interactable, and the component active and enabled.
// While pressed its target graphic (by default the graphic on the same node) is tinted darker and,
// if pressedScale is not 1, the node is scaled by it; a non-interactable button is greyed out.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    // Own flag and the CanvasGroups above.
    bool IsInteractable() const;

    // Listeners stay until their Subscription is disposed (or RemoveAllListeners).
    [[nodiscard]] Subscription AddListener(std::function<void()> listener) { return _onClick.Add(std::move(listener)); }
    void RemoveAllListeners() { _onClick.Clear(); }
    Event<>& OnClick() { return _onClick; }
    // Runs the listeners as a tap would (only when interactable).
    void Click();

    // Raised after the button's own enter/exit handling.
    Event<> PointerEntered;
    Event<> PointerExited;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    float PressedScale() const { return _pressedScale; }
    void SetPressedScale(float s) { _pressedScale = s; }
    Color PressedTint() const { return _pressedTint; }
    void SetPressedTint(Color c) { _pressedTint = c; }
    Color DisabledTint() const { return _disabledTint; }
    void SetDisabledTint(Color c) { _disabledTint = c; }

    bool IsPressed() const { return _pressed; }
    bool IsHovered() const { return _hovered; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(double dt) override;

private:
    void ApplyLook();
    void SetPressedLook(bool pressed);

    Event<> _onClick;
    bool _interactable = true;
    bool _pressed = false;
    bool _hovered = false;
    bool _scaled = false;
    float _pressedScale = 1;
    Vec3 _scaleBeforePress{1, 1, 1};
    Color _pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color _disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Graphic> _target;
    bool _targetSet = false;
    Color _appliedTint{1, 1, 1, 1};
};

}  // namespace zob::engine
