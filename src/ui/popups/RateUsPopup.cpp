/*
 * Collects a star rating and reports it when the rate button is pressed. Each star calls FillStars
 * with its position, which repaints the row and stores the count; the rate button's listener reads
 * that count at the moment of the press. BindTemplate must have filled the buttons before
 * Initialise.
 */
#include "ui/popups/RateUsPopup.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "ui/popups/RateUsStarButton.h"

namespace zob {

void RateUsPopup::BindTemplate(engine::TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_closeButton), ZOB_VIEW_FIELD(_rateUsButton), ZOB_VIEW_FIELD(_starButtons),
                  ZOB_VIEW_FIELD(_activeStarSprite), ZOB_VIEW_FIELD(_inactiveStarSprite));
}

void RateUsPopup::Initialise(std::function<void(int)> onRate, std::function<void()> onClose) {
    SetCloseButtonInteractable(false);
    _closeListener = _closeButton->AddListener([onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    _rateListener = _rateUsButton->AddListener([this, onRate = std::move(onRate)] {
        if (onRate) onRate(_rateStarsCount);
    });
    // Empty slots are skipped but keep their number, so a star's index is its place in the list.
    for (std::size_t i = 0; i < _starButtons.size(); ++i)
        if (auto* star = _starButtons[i].Get())
            star->Init(static_cast<int>(i), [this](int index) { FillStars(index); });
}

// Touching index 2 lights stars 0, 1 and 2 and stores 3; touching index 0 afterwards leaves one
// lit and stores 1.
void RateUsPopup::FillStars(int index) {
    for (std::size_t i = 0; i < _starButtons.size(); ++i) {
        auto* star = _starButtons[i].Get();
        if (!star) continue;
        if (auto* image = star->GetNode().GetComponent<engine::Image>())
            image->SetSprite(static_cast<int>(i) <= index ? _activeStarSprite : _inactiveStarSprite);
    }
    _rateStarsCount = index + 1;
}

// Both ways out are locked and opened together, while the stars are not affected.
void RateUsPopup::SetCloseButtonInteractable(bool interactable) {
    if (_closeButton) _closeButton->SetInteractable(interactable);
    if (_rateUsButton) _rateUsButton->SetInteractable(interactable);
}

}  // namespace zob
