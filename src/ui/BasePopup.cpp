/*
 * Scales a popup in and out and runs the caller's callback as each animation ends; a guarded close
 * button is locked from the start of a hide.
 */
#include "ui/BasePopup.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace zob {

using namespace engine;

void BasePopup::BindTemplate(TemplateBinder& binder) {
    binder.Fields(ZOB_VIEW_VALUE(_requiresDimmer), ZOB_VIEW_VALUE(_destroyAfterHide));
}

void BasePopup::Show(Callback /*beforeShow*/, Callback afterShow) {
    _isAnimating = true;
    Tweens::Kill(GetNode());
    Tweens::ScaleTo(GetNode(), 1.0f, ShowSeconds)
        .SetEase(Ease::OutSine)
        .OnComplete([this, afterShow = std::move(afterShow)] {
            Ref<BasePopup> self(this);
            if (afterShow) afterShow();
            // afterShow may have destroyed the popup or started a Hide; unlocking the button now
            // would undo that hide's lock.
            if (!self || _hiding) return;
            _isAnimating = false;
            if (Guarded()) SetCloseButtonInteractable(true);
            OnShown();
        });
}

void BasePopup::Hide(Callback /*beforeHide*/, Callback afterHide) {
    // _hidden covers the time between the end of the animation and the destruction, so a late tap
    // starts no second hide.
    if (_hiding || _hidden) return;
    _hiding = true;
    _isAnimating = true;
    if (Guarded()) SetCloseButtonInteractable(false);
    Tweens::Kill(GetNode());
    Tweens::ScaleTo(GetNode(), 0.0f, HideSeconds)
        .SetEase(Ease::InOutSine)
        .OnComplete([this, afterHide = std::move(afterHide)] {
            _isAnimating = false;
            _hiding = false;
            _hidden = true;
            // Scheduled before afterHide runs, so that no member is read after a callback that may
            // end the popup.
            if (_destroyAfterHide) GetEngine().Destroy(GetNode(), GetEngine().DeltaTime());
            if (afterHide) afterHide();
        });
}

}  // namespace zob
