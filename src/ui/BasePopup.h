#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Button;
}

namespace zob {

// Base of every popup: shown by scaling to 1 (0.2 s, out-sine), hidden by scaling to 0 (0.1 s,
// in-out-sine). A popup never hides itself; its buttons run the callbacks it was given.
//
//   Show(before, after): animation, then `afterShow`, IsAnimating false, OnShown (guard off).
//   Hide(before, after): guard on at once, animation, then IsAnimating false, destruction one frame
//   later with DestroyAfterHide, then `afterHide`. A Hide while hiding is ignored.
// The guard is SetCloseButtonInteractable: popups with a guarded button override it.
// MainButton / CancelButton are what Enter and Esc press.
//
// Authored fields: "_requiresDimmer", "_destroyAfterHide". Subclasses bind BasePopup's first.
class BasePopup : public engine::Component, public engine::ITemplateBound {
public:
    using Callback = std::function<void()>;

    static constexpr double ShowSeconds = 0.2;
    static constexpr double HideSeconds = 0.1;

    void BindTemplate(engine::TemplateBinder& binder) override;

    void Show(Callback beforeShow, Callback afterShow);
    void Hide(Callback beforeHide, Callback afterHide);

    bool RequiresDimmer() const { return _requiresDimmer; }
    bool DestroyAfterHide() const { return _destroyAfterHide; }
    bool IsAnimating() const { return _isAnimating; }
    void SetIsAnimating(bool v) { _isAnimating = v; }
    bool IsHiding() const { return _hiding; }
    // The hide animation has ended; the popup is gone, or goes at the end of the next frame.
    bool IsHidden() const { return _hidden; }

    virtual void SetCloseButtonInteractable(bool /*interactable*/) {}
    virtual engine::Button* MainButton() const { return nullptr; }
    virtual engine::Button* CancelButton() const { return MainButton(); }
    // What a player who only wants to go on playing presses (automation).
    virtual engine::Button* AutoplayButton() const { return MainButton(); }

protected:
    // The end of the show animation (the level-up popup starts its own animation here).
    virtual void OnShown() {}
    virtual bool Guarded() const { return true; }

    bool _requiresDimmer = true;
    bool _destroyAfterHide = true;
    bool _isAnimating = false;

private:
    bool _hiding = false;
    bool _hidden = false;
};

}  // namespace zob
