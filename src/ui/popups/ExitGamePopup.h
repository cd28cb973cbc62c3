/*
 * Declares the exit question and decides which button each kind of input presses. Enter goes to
 * yes, while Escape and automation both go to no, so neither of them leaves the game.
 */
#pragma once

#include <functional>

#include "engine/reactive/Subscription.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
}

namespace zob {

// Leave the running game? The yes button is guarded.
class ExitGamePopup : public BasePopup {
public:
    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(std::function<void()> onNoButtonClick, std::function<void()> onYesButtonClick);

    // Despite the name, this switches the yes button, the one that confirms leaving.
    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _yesButton.Get(); }
    engine::Button* AutoplayButton() const override { return _noButton.Get(); }
    engine::Button* CancelButton() const override { return _noButton.Get(); }

private:
    engine::Ref<engine::Button> _noButton;
    engine::Ref<engine::Button> _yesButton;
    engine::Subscription _noListener;
    engine::Subscription _yesListener;
};

}  // namespace zob
