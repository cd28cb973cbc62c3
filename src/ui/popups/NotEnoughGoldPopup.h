#pragma once

#include <functional>

#include "engine/reactive/Subscription.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
}

namespace zob {

// Not enough coins for the table: earn some, or leave. The exit button is guarded.
class NotEnoughGoldPopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(std::function<void()> onEarn, std::function<void()> onClose);

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _earnButton.Get(); }
    engine::Button* AutoplayButton() const override { return _exitButton.Get(); }
    engine::Button* CancelButton() const override { return _exitButton.Get(); }

private:
    engine::Ref<engine::Button> _earnButton;
    engine::Ref<engine::Button> _exitButton;
    engine::Subscription _earnListener;
    engine::Subscription _exitListener;
};

}  // namespace zob
