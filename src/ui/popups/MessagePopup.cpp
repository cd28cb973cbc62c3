/*
 * Shows a message and, where the template has one, a button with the caller's label and callback.
 * BindTemplate must run before Initialise, which may be called again to reuse the popup with other
 * contents.
 */
#include "ui/popups/MessagePopup.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace zob {

void MessagePopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_OPTIONAL(_closeButton), ZOB_VIEW_FIELD(_message));
}

void MessagePopup::Initialise(const std::string& message, std::function<void()> onClose,
                              const std::string& buttonName) {
    SetCloseButtonInteractable(false);
    _message->SetText(message);
    // The button is optional: without it the message still shows, but onClose and buttonName go
    // unused.
    if (!_closeButton) return;
    _closeListener.Dispose();
    // Clears listeners added by others as well, so after this the press reaches only the new
    // onClose.
    _closeButton->RemoveAllListeners();
    _closeListener = _closeButton->AddListener([onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    if (auto* label = _closeButton->GetNode().GetComponentInChildren<engine::Text>(true)) label->SetText(buttonName);
}

void MessagePopup::SetCloseButtonInteractable(bool interactable) {
    if (_closeButton) _closeButton->SetInteractable(interactable);
}

}  // namespace zob
