#pragma once

#include <string>
#include <vector>

#include "engine/reactive/Event.h"
#include "localization/LocalizationLanguage.h"

namespace zob {

class PanelsManager;
class SoundManager;

// The settings panel's logic: music and effects on or off, the interface language stepped left or
// right through the list, and the way to the rules. Everything is stored locally.
class SettingsPanelController {
public:
    SettingsPanelController(SoundManager& soundManager, PanelsManager& panelsManager);

    engine::Event<bool> SetSfxSoundButtonState;
    engine::Event<bool> SetMusicButtonState;
    engine::Event<LocalizationLanguage> SetLanguage;

    void Initialize();
    void OnSoundClick();
    void OnMusicClick();
    void OnLeftArrowClicked();
    void OnRightArrowClicked();
    void OnLagnuageChange(LocalizationLanguage language);
    void ShowRules();

    int CurrentLanguageIndex() const { return _currentLanguageIndex; }

private:
    void Step(int by);

    SoundManager& _soundManager;
    PanelsManager& _panelsManager;
    std::vector<std::string> _languagesList;
    int _currentLanguageIndex = 0;
};

}  // namespace zob
