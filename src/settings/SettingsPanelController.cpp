/*
 * Translates presses on the settings panel into calls on the sound manager and the localization
 * controller, and reports the outcome through events. Initialize must run first: it announces the
 * current state and fills the language list that the arrows step through. On or off is not stored
 * here but read from the volumes, where anything above 0 counts as on.
 */
#include "settings/SettingsPanelController.h"

#include <algorithm>

#include "localization/LocalizationController.h"
#include "settings/SettingsPanels.h"
#include "sound/SoundManager.h"
#include "ui/PanelsManager.h"

namespace zob {

SettingsPanelController::SettingsPanelController(SoundManager& soundManager, PanelsManager& panelsManager)
    : _soundManager(soundManager), _panelsManager(panelsManager) {}

void SettingsPanelController::Initialize() {
    SetMusicButtonState.Invoke(_soundManager.BgMusicVolume() > 0);
    SetSfxSoundButtonState.Invoke(_soundManager.SFXSoundVolume() > 0);
    _languagesList = {std::string(LanguageName(LocalizationLanguage::English)),
                      std::string(LanguageName(LocalizationLanguage::China))};
    auto* localization = LocalizationController::Instance();
    const LocalizationLanguage current =
        localization ? localization->Language.Value() : LocalizationController::DefaultLanguage;
    auto it = std::find(_languagesList.begin(), _languagesList.end(), LanguageName(current));
    // A current language missing from the list starts the stepping at entry 0.
    _currentLanguageIndex = it == _languagesList.end() ? 0 : static_cast<int>(it - _languagesList.begin());
    // The index is cast straight to the enum, so the list must keep the order of the enum's
    // values.
    SetLanguage.Invoke(static_cast<LocalizationLanguage>(_currentLanguageIndex));
}

void SettingsPanelController::OnSoundClick() {
    _soundManager.ChangeSFXVolume();
    SetSfxSoundButtonState.Invoke(_soundManager.SFXSoundVolume() > 0);
}

void SettingsPanelController::OnMusicClick() {
    _soundManager.ChangeMusicVolume();
    SetMusicButtonState.Invoke(_soundManager.BgMusicVolume() > 0);
}

void SettingsPanelController::Step(int by) {
    const int count = static_cast<int>(_languagesList.size());
    if (count == 0) return;
    // Wraps at both ends; count is added because % keeps the sign in C++. With 2 languages, index
    // 0 and by -1 give -1, then 1, then 1; index 1 and by +1 give 0.
    _currentLanguageIndex = ((_currentLanguageIndex + by) % count + count) % count;
    const auto language = static_cast<LocalizationLanguage>(_currentLanguageIndex);
    SetLanguage.Invoke(language);
    OnLagnuageChange(language);
}

void SettingsPanelController::OnLeftArrowClicked() { Step(-1); }
void SettingsPanelController::OnRightArrowClicked() { Step(+1); }

void SettingsPanelController::OnLagnuageChange(LocalizationLanguage language) {
    if (auto* localization = LocalizationController::Instance()) localization->SetLocalizationLanguage(language);
}

void SettingsPanelController::ShowRules() {
    // The settings panel (and this controller with it) is gone soon after it has hidden.
    PanelsManager& panels = _panelsManager;
    panels.HidePanel([&panels] { ShowRulesPanel(panels); });
}

}  // namespace zob
