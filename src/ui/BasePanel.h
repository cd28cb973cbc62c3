#pragma once

#include <functional>

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"
#include "ui/PanelOrientation.h"

namespace zob::engine {
class Button;
class Input;
}  // namespace zob::engine

namespace zob {

// Base of every panel. Show and Hide run the shared protocol; a panel class gives only its
// animations (ShowAnimation / HideAnimation, each calling `done` when it ends). By default they
// slide `_panelTransform` (or the panel's own node) up to an anchored y of 0 and back down by its
// height (up, for a panel that enters from the top).
//
//   Show(before, after): animation, then `afterShow`, then IsAnimating false.
//   Hide(before, after): animation, then `afterHide`, IsAnimating false, and with DestroyAfterHide
//   the node is destroyed one frame later. A Hide while a hide runs is ignored (a double tap must not
//   run its callbacks twice); a Show while hiding takes over and the panel stays.
// `before` callbacks are accepted and never run, as nobody passes one.
//
// Authored fields: "_requiresDimmer", "_destroyAfterHide", "_orientation" ("Left", "Right", "Top",
// "Bottom"), "_panelTransform" (optional node). A subclass that binds more calls BasePanel's first.
class BasePanel : public engine::Component, public engine::ITemplateBound {
public:
    using Callback = std::function<void()>;

    void BindTemplate(engine::TemplateBinder& binder) override;

    void Show(Callback beforeShow, Callback afterShow);
    void Hide(Callback beforeHide, Callback afterHide);

    bool RequiresDimmer() const { return _requiresDimmer; }
    bool DestroyAfterHide() const { return _destroyAfterHide; }
    void SetDestroyAfterHide(bool v) { _destroyAfterHide = v; }
    PanelOrientation Orientation() const { return _orientation; }
    void SetOrientation(PanelOrientation o) { _orientation = o; }
    bool IsActive() const { return _isActive; }
    void SetIsActive(bool v) { _isActive = v; }
    bool IsAnimating() const { return _isAnimating; }
    void SetIsAnimating(bool v) { _isAnimating = v; }
    // Between the start of a hide and its end.
    bool IsHiding() const { return _hiding; }

    // Esc (a phone's back button) while the panel holds the slot presses this button, so the
    // panel's own close runs with everything it does; without one the panel is simply hidden,
    // unless EscapeCloses is false (a panel left only through its own flow).
    virtual engine::Button* CloseButton() const { return nullptr; }
    virtual bool EscapeCloses() const { return true; }
    // The keys pressed this frame, while the panel holds the slot; read them here, as the layer
    // spends every key afterwards (so the screen below never sees them).
    virtual void OnKeysDown(engine::Input&) {}

    static constexpr double SlideInSeconds = 0.2;
    static constexpr double SlideOutSeconds = 0.2;

protected:
    virtual void ShowAnimation(Callback done);
    virtual void HideAnimation(Callback done);
    // The node the default animations slide.
    engine::Node& SlidingArea() const;

    bool _requiresDimmer = true;
    bool _destroyAfterHide = true;
    PanelOrientation _orientation = PanelOrientation::Bottom;
    bool _isActive = false;
    bool _isAnimating = false;
    engine::Ref<engine::Node> _panelTransform;

private:
    bool _hiding = false;
    int _generation = 0;  // a newer Show or Hide makes the callbacks of an older one stale
};

}  // namespace zob
