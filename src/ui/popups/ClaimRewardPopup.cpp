/*
 * Shows a title and a coin amount, and passes a press of the claim button to the caller's
 * callback. Initialise works on the fields that BindTemplate fills, so binding has to come first;
 * it leaves the button locked until SetCloseButtonInteractable(true).
 */
#include "ui/popups/ClaimRewardPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/NumberFormat.h"

namespace zob {

void ClaimRewardPopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_claimButton), ZOB_VIEW_FIELD(_coinsCountText), ZOB_VIEW_FIELD(_titleText));
}

void ClaimRewardPopup::Initialise(const std::string& titleText, int coinsCount, std::function<void()> onClaim) {
    SetCloseButtonInteractable(false);
    _coinsCountText->SetText(NumberFormat::Thousands(coinsCount));
    _claimListener = _claimButton->AddListener([onClaim = std::move(onClaim)] {
        if (onClaim) onClaim();
    });
    _titleText->SetText(titleText);
}

void ClaimRewardPopup::SetCloseButtonInteractable(bool interactable) {
    // The claim button stands in for the close button here, and a call before binding does
    // nothing.
    if (_claimButton) _claimButton->SetInteractable(interactable);
}

}  // namespace zob
