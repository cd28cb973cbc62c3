/*
 * Passes the presses of an earn and an exit button to their callbacks. BindTemplate has to fill
 * both buttons before Initialise attaches the listeners.
 */
#include "ui/popups/NotEnoughGoldPopup.h"

#include "engine/ui/Button.h"

namespace zob {

void NotEnoughGoldPopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_earnButton), ZOB_VIEW_FIELD(_exitButton));
}

void NotEnoughGoldPopup::Initialise(std::function<void()> onEarn, std::function<void()> onClose) {
    SetCloseButtonInteractable(false);
    _exitListener = _exitButton->AddListener([onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    _earnListener = _earnButton->AddListener([onEarn = std::move(onEarn)] {
        if (onEarn) onEarn();
    });
}

void NotEnoughGoldPopup::SetCloseButtonInteractable(bool interactable) {
    // Only leaving is guarded. The earn button, which Enter presses as the main one, keeps its
    // state.
    if (_exitButton) _exitButton->SetInteractable(interactable);
}

}  // namespace zob
