#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/templates/TemplateBinder.h"

namespace zob::engine {
class Text;
}

namespace zob {

// Shows the text of its key in the current language on the Text of its node, and draws again at
// every language change while enabled. The font follows the language (the authored one in
// English). A text with placeholders waits for SetParameters before it shows anything new.
// Authored as { "type": "LocalizedText", "localizationKey": "claim-button" }; an empty key only
// switches the font (texts set by code).
class LocalizedText : public engine::Component, public engine::ITemplateBound {
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string key) : _localizationKey(std::move(key)) {}

    void BindTemplate(engine::TemplateBinder& binder) override;

    const std::string& LocalizationKey() const { return _localizationKey; }
    void SetLocalizationKey(std::string key);
    void SetParameters(std::vector<std::string> parameters);
    // Draws now (also done at enabling and at every language change).
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Text* _text = nullptr;
    std::string _localizationKey;
    std::vector<std::string> _parameters;
    bool _hasParameters = false;
    std::string _defaultFont;
    bool _defaultBold = false;
    engine::Subscription _languageSubscription;
};

}  // namespace zob
