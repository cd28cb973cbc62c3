/*
 * Binds an optional close button and keeps it disabled from Initialise until
 * SetCloseButtonInteractable(true); each step accepts a template without the button, in which case
 * onClose is never kept.
 */
#include "ui/popups/SimplePopup.h"

#include "engine/ui/Button.h"

namespace zob {

void SimplePopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_OPTIONAL(_closeButton));
}

void SimplePopup::Initialise(std::function<void()> onClose) {
    SetCloseButtonInteractable(false);
    if (!_closeButton) return;
    _closeListener = _closeButton->AddListener([onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
}

void SimplePopup::SetCloseButtonInteractable(bool interactable) {
    if (_closeButton) _closeButton->SetInteractable(interactable);
}

}  // namespace zob
