#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/templates/TemplateBinder.h"

namespace zob {

// Shows the picture of its key in the current language on the Image of its node, again at every
// language change while enabled. Authored as { "type": "LocalizedImage", "localizationKey": "..." }.
class LocalizedImage : public engine::Component, public engine::ITemplateBound {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    const std::string& LocalizationKey() const { return _localizationKey; }
    void SetLocalizationKey(std::string key) { _localizationKey = std::move(key); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();

    std::string _localizationKey;
    engine::Subscription _languageSubscription;
};

}  // namespace zob
