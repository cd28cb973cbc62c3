#pragma once

#include <functional>
#include <string>

#include "engine/reactive/Subscription.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
class Text;
}  // namespace zob::engine

namespace zob {

// Why the start-up stopped, with RETRY (Enter) and QUIT (Esc), or another main button that mends
// what stopped it. Automation presses neither.
class StartUpFailurePopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(const std::string& message, Callback onRetry, Callback onQuit);
    // The main button's label by localization key (RETRY unless told).
    void SetMainButtonKey(const std::string& key);

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _retryButton.Get(); }
    engine::Button* CancelButton() const override { return _quitButton.Get(); }
    // Null makes PopupAutoplay::Update return before its click, so an automated run stays on this
    // popup.
    engine::Button* AutoplayButton() const override { return nullptr; }
    engine::Text* Message() const { return _message.Get(); }

private:
    engine::Ref<engine::Text> _message;
    engine::Ref<engine::Button> _retryButton;
    engine::Ref<engine::Button> _quitButton;
    engine::Subscription _retry;
    engine::Subscription _quit;
};

}  // namespace zob
