/*
 * Connects the earn and exit buttons to the caller's callbacks, either of which may be empty. Both
 * buttons must be bound before Initialise uses them.
 */
#include "ui/popups/NotEnoughGoldPopup.h"

#include "engine/ui/Button.h"

namespace zob {

void NotEnoughGoldPopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Bind(_earnButton, "_earnButton");
    binder.Bind(_exitButton, "_exitButton");
}

void NotEnoughGoldPopup::Initialise(std::function<void()> onEarn, std::function<void()> onClose) {
    // Only the exit button is disabled here; earning needs no later call to unlock it.
    SetCloseButtonInteractable(false);
    _exitListener = _exitButton->AddListener([onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    _earnListener = _earnButton->AddListener([onEarn = std::move(onEarn)] {
        if (onEarn) onEarn();
    });
}

void NotEnoughGoldPopup::SetCloseButtonInteractable(bool interactable) {
    if (_exitButton) _exitButton->SetInteractable(interactable);
}

}  // namespace zob
