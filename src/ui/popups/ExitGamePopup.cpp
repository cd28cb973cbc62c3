/*
 * Offers a yes and a no button and passes each press to its own callback. Initialise needs the
 * bound buttons, so BindTemplate comes first.
 */
#include "ui/popups/ExitGamePopup.h"

#include "engine/ui/Button.h"

namespace zob {

void ExitGamePopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_noButton), ZOB_VIEW_FIELD(_yesButton));
}

void ExitGamePopup::Initialise(std::function<void()> onNoButtonClick, std::function<void()> onYesButtonClick) {
    SetCloseButtonInteractable(false);
    _yesListener = _yesButton->AddListener([onYes = std::move(onYesButtonClick)] {
        if (onYes) onYes();
    });
    _noListener = _noButton->AddListener([onNo = std::move(onNoButtonClick)] {
        if (onNo) onNo();
    });
}

void ExitGamePopup::SetCloseButtonInteractable(bool interactable) {
    // Only the yes button is locked; no is left as it is, so staying is not held up.
    if (_yesButton) _yesButton->SetInteractable(interactable);
}

}  // namespace zob
