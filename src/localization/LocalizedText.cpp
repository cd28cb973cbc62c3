/*
 * Draws a Text from a key, optional parameters and the current language. Awake has to find the
 * Text and note its authored font before Refresh can do anything. Subscribing in OnEnable draws at
 * once, and the setters redraw only while the component is active, leaving the rest to the next
 * enabling.
 */
#include "localization/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationController.h"

namespace zob {

void LocalizedText::BindTemplate(engine::TemplateBinder& binder) {
    binder.Value(_localizationKey, "localizationKey");
    // Even an empty list counts as having parameters, which lets Refresh format a text with
    // braces.
    if (binder.Has("parameters")) {
        binder.Value(_parameters, "parameters");
        _hasParameters = true;
    }
}

void LocalizedText::Awake() {
    _text = GetNode().GetComponent<engine::Text>();
    if (!_text) {
        engine::Log::Error("LocalizedText on '" + GetNode().Name() + "' has no Text beside it");
        return;
    }
    // Refresh overwrites the Text's font, so the authored one is kept here; without it a switch
    // back to English could not restore it.
    _defaultFont = _text->FontName();
    _defaultBold = _text->Bold();
}

void LocalizedText::OnEnable() {
    auto* localization = LocalizationController::Instance();
    if (!localization || !_text) return;
    _languageSubscription = localization->Language.Subscribe([this](const LocalizationLanguage&) { Refresh(); });
}

void LocalizedText::OnDisable() { _languageSubscription.Dispose(); }

void LocalizedText::SetLocalizationKey(std::string key) {
    _localizationKey = std::move(key);
    if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::SetParameters(std::vector<std::string> parameters) {
    _parameters = std::move(parameters);
    _hasParameters = true;
    if (IsActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
    auto* localization = LocalizationController::Instance();
    if (!localization || !_text) return;
    bool bold = _defaultBold;
    const std::string font = localization->FontFor(_defaultFont, bold);
    if (_text->FontName() != font) _text->SetFontName(font);
    _text->SetBold(bold);
    // Comes after the font and bold are set, so a component with an empty key still follows the
    // language's font.
    if (_localizationKey.empty()) return;
    const std::string text = localization->GetLocalizedTextByKey(_localizationKey);
    if (text.find('{') == std::string::npos) {
        _text->SetText(text);
    } else if (_hasParameters) {
        _text->SetText(localization->GetLocalizedFormat(_localizationKey, _parameters));
    }
    // A format without its parameters keeps what is shown until they come.
}

}  // namespace zob
