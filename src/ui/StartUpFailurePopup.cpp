/*
 * Fills a popup with a message and two buttons that run the caller's actions. BindTemplate has to
 * come before Initialise and SetMainButtonKey, because both use the bound fields without testing
 * them.
 */
#include "ui/StartUpFailurePopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "localization/LocalizedText.h"

namespace zob {

void StartUpFailurePopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_message), ZOB_VIEW_FIELD(_retryButton), ZOB_VIEW_FIELD(_quitButton));
}

void StartUpFailurePopup::Initialise(const std::string& message, Callback onRetry, Callback onQuit) {
    // Both buttons start disabled through the override below, so neither action can be triggered
    // until the popup is made interactable again.
    SetCloseButtonInteractable(false);
    _message->SetText(message);
    _retry = _retryButton->AddListener([onRetry = std::move(onRetry)] {
        if (onRetry) onRetry();
    });
    _quit = _quitButton->AddListener([onQuit = std::move(onQuit)] {
        if (onQuit) onQuit();
    });
}

void StartUpFailurePopup::SetMainButtonKey(const std::string& key) {
    if (auto* label = _retryButton->GetNode().GetComponentInChildren<LocalizedText>(true)) {
        // A longer label than RETRY ("NEW ACCOUNT") shrinks to its button rather than wrap out of it.
        if (auto* text = label->GetNode().GetComponent<engine::Text>()) {
            text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);  // one line, never "NEW" over "ACCOUNT"
            text->SetMinFontSize(30);
            text->SetBestFit(true);
        }
        // Setting the key is followed by Refresh so that the label shows the new text.
        label->SetLocalizationKey(key);
        label->Refresh();
    }
}

void StartUpFailurePopup::SetCloseButtonInteractable(bool interactable) {
    // The tests allow a call while the button fields are still unbound.
    if (_retryButton) _retryButton->SetInteractable(interactable);
    if (_quitButton) _quitButton->SetInteractable(interactable);
}

}  // namespace zob
