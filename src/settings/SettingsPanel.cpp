/*
 * Connects the panel's buttons to a controller it owns: clicks go to the controller, and its state
 * events come back to pick the sound and music sprites. BindTemplate must run before Initialize,
 * which dereferences the bound buttons.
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
    binder.Bind(_soundButton, "_soundButton");
    binder.Bind(_musicButton, "_musicButton");
    binder.Bind(_rulesButton, "_rulesButton");
    binder.Bind(_languageLeftButton, "_languageLeftButton");
    binder.Bind(_languageRightButton, "_languageRightButton");
    binder.Bind(_languageText, "_languageText");
    binder.Bind(_onButtonSprite, "_onButtonSprite");
    binder.Bind(_offButtonSprite, "_offButtonSprite");
}

void SettingsPanel::Initialize(std::unique_ptr<SettingsPanelController> controller) {
    // The old listeners hold a raw pointer to the old controller, so they go before it is replaced
    // and destroyed.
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
    // Comes last, so that a state the controller raises while initializing finds its listeners in
    // place.
    c->Initialize();
}

void SettingsPanel::ShowState(Button& button, bool on) {
    // A button whose node has no Image keeps its look.
    if (auto* image = button.GetNode().GetComponent<Image>()) image->SetSprite(on ? _onButtonSprite : _offButtonSprite);
}

}  // namespace zob
