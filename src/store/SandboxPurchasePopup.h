#pragma once

#include <functional>
#include <string>

#include "engine/reactive/Subscription.h"
#include "session/PurchaseTypes.h"
#include "ui/BasePopup.h"

namespace zob::engine {
class Button;
class Engine;
class Text;
}  // namespace zob::engine

namespace zob {

class PopupsManager;
class UserService;

// The sandbox store's confirmation: the pack, its price and a plain statement that no money is
// taken, with Buy and Cancel. The answer is given once, whichever button is pressed first; the
// popup closing for any other reason (the scene going) answers nothing, and the purchase is
// simply not made.
class SandboxPurchasePopup : public BasePopup {
public:
    static constexpr const char* TemplateName = "SandboxPurchasePopup";

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Initialise(const std::string& message, std::function<void(bool)> answer);

    void SetCloseButtonInteractable(bool interactable) override;
    engine::Button* MainButton() const override { return _buyButton.Get(); }
    engine::Button* CancelButton() const override { return _cancelButton.Get(); }
    // Automation never spends the player's coins' worth of money, sandbox or not.
    engine::Button* AutoplayButton() const override { return _cancelButton.Get(); }

    engine::Text* Message() const { return _message.Get(); }

    // The prompt the sandbox store asks through: this popup in the popup layer. Without a popup
    // layer (or when the template cannot be made) the purchase is cancelled, never made unasked.
    static void Ask(engine::Engine& engine, PopupsManager* popups, const UserService* user,
                    const PurchaseProduct& product, std::function<void(bool)> answer);

private:
    void Answer(bool buy);

    engine::Ref<engine::Button> _buyButton;
    engine::Ref<engine::Button> _cancelButton;
    engine::Ref<engine::Text> _message;
    engine::Subscription _buyListener;
    engine::Subscription _cancelListener;
    std::function<void(bool)> _answer;
};

}  // namespace zob
