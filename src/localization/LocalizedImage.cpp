/*
 * Fetches the picture whenever the controller's Language property reports. Subscribing in OnEnable
 * also brings the first draw, since a new subscriber is told the current value at once; OnDisable
 * ends the reports.
 */
#include "localization/LocalizedImage.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "localization/LocalizationController.h"

namespace zob {

void LocalizedImage::BindTemplate(engine::TemplateBinder& binder) { binder.Value(_localizationKey, "localizationKey"); }

void LocalizedImage::OnEnable() {
    if (auto* localization = LocalizationController::Instance())
        _languageSubscription = localization->Language.Subscribe([this](const LocalizationLanguage&) { Refresh(); });
}

void LocalizedImage::OnDisable() { _languageSubscription.Dispose(); }

void LocalizedImage::Refresh() {
    auto* localization = LocalizationController::Instance();
    if (!localization || _localizationKey.empty()) return;
    // The callback holds a Ref and tests it before use, in case the component is gone by then. A
    // null sprite leaves the present picture in place.
    engine::Ref<LocalizedImage> self(this);
    localization->GetLocalizedSpriteByKey(_localizationKey, [self](std::shared_ptr<engine::Sprite> sprite) {
        if (!self || !sprite) return;
        if (auto* image = self->GetNode().GetComponent<engine::Image>()) image->SetSprite(std::move(sprite));
    });
}

}  // namespace zob
