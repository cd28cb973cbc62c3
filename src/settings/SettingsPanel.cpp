/*
 * Connects the settings widgets to their controller in both directions. Button presses call the
 * controller, which raises events that come back here and swap the on and off sprites. The panel
 * owns the controller, and Initialize may be called again with a new one.
 */
#include "settings/SettingsPanel.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zob {

using namespace engine;

void SettingsPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_soundButton), ZOB_VIEW_FIELD(_musicButton), ZOB_VIEW_FIELD(_rulesButton),
                  ZOB_VIEW_FIELD(_languageLeftButton), ZOB_VIEW_FIELD(_languageRightButton),
                  ZOB_VIEW_FIELD(_languageText), ZOB_VIEW_FIELD(_onButtonSprite), ZOB_VIEW_FIELD(_offButtonSprite));
}

void SettingsPanel::Initialize(std::unique_ptr<SettingsPanelController> controller) {
    // The old subscriptions go first: their button listeners hold a bare pointer to the controller
    // that the next line destroys.
    _subscriptions.Clear();
    _controller = std::move(controller);
    auto* c = _controller.get();
    _subscriptions.Add(c->SetSfxSoundButtonState.Add([this](bool on) { ShowState(*_soundButton, on); }));
    _subscriptions.Add(c->SetMusicButtonState.Add([this](bool on) { ShowState(*_musicButton, on); }));
    // The language name on the panel is a localized text: it follows the switch by itself.
    _subscriptions.Add(c->SetLanguage.Add([](LocalizationLanguage) {}));
    _subscriptions.Add(_soundButton->AddListener([c] { c->OnSoundClick(); }));
    _subscriptions.Add(_musicButton->AddListener([c] { c->OnMusicClick(); }));
    _subscriptions.Add(_rulesButton->AddListener([c] { c->ShowRules(); }));
    _subscriptions.Add(_languageLeftButton->AddListener([c] { c->OnLeftArrowClicked(); }));
    _subscriptions.Add(_languageRightButton->AddListener([c] { c->OnRightArrowClicked(); }));
    // Comes last because it raises the sound, music and language events at once, and the handlers
    // above must be in place to receive them.
    c->Initialize();
}

void SettingsPanel::ShowState(Button& button, bool on) {
    if (auto* image = button.GetNode().GetComponent<Image>()) image->SetSprite(on ? _onButtonSprite : _offButtonSprite);
}

}  // namespace zob
