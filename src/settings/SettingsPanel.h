/*
 * Holds the bound buttons and sprites of the settings screen together with the controller that
 * acts on them. Initialize takes ownership of the controller and makes the connections, which last
 * until the next Initialize or the panel's destruction. The button accessors dereference their
 * references, so they need BindTemplate first.
 */
#pragma once

#include <memory>

#include "engine/reactive/CompositeDisposable.h"
#include "settings/SettingsPanelController.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Button;
class Sprite;
class Text;
}  // namespace zob::engine

namespace zob {

// Music, sound and language settings, and the way to the rules. Slides up from the bottom.
class SettingsPanel : public BasePanel {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialize(std::unique_ptr<SettingsPanelController> controller);

    // Null before Initialize; a pointer kept from here dangles once another Initialize replaces
    // the controller.
    SettingsPanelController* Controller() const { return _controller.get(); }
    engine::Button& SoundButton() const { return *_soundButton; }
    engine::Button& MusicButton() const { return *_musicButton; }
    engine::Button& RulesButton() const { return *_rulesButton; }
    engine::Button& LanguageLeftButton() const { return *_languageLeftButton; }
    engine::Button& LanguageRightButton() const { return *_languageRightButton; }
    const std::shared_ptr<engine::Sprite>& OnSprite() const { return _onButtonSprite; }
    const std::shared_ptr<engine::Sprite>& OffSprite() const { return _offButtonSprite; }

protected:
    void OnDestroy() override { _subscriptions.Dispose(); }

private:
    void ShowState(engine::Button& button, bool on);

    engine::Ref<engine::Button> _soundButton;
    engine::Ref<engine::Button> _musicButton;
    engine::Ref<engine::Button> _rulesButton;
    engine::Ref<engine::Button> _languageLeftButton;
    engine::Ref<engine::Button> _languageRightButton;
    engine::Ref<engine::Text> _languageText;
    std::shared_ptr<engine::Sprite> _onButtonSprite;
    std::shared_ptr<engine::Sprite> _offButtonSprite;
    std::unique_ptr<SettingsPanelController> _controller;
    // Declared after _controller, so it is destroyed first, while the controller its listeners
    // point to still exists.
    engine::CompositeDisposable _subscriptions;
};

}  // namespace zob
