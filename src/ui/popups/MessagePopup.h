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

// A message with one button whose label the caller names. The button is guarded.
class MessagePopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    // A second call replaces the button's listener instead of adding one.
    void Initialise(const std::string& message, std::function<void()> onClose, const std::string& buttonName);

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _closeButton.Get(); }

    engine::Text* Message() const { return _message.Get(); }

private:
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Text> _message;
    engine::Subscription _closeListener;
};

}  // namespace zob
