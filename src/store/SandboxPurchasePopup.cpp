/*
 * Asks the player to confirm a sandbox purchase and passes the choice on as a bool. Ask makes the
 * popup, fills it through Initialise and only then shows it; a button press goes through Answer to
 * the callback built in Ask, which closes the popup before the purchase goes on.
 */
#include "store/SandboxPurchasePopup.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "localization/Localized.h"
#include "session/UserService.h"
#include "store/StorePrice.h"
#include "ui/NumberFormat.h"
#include "ui/PopupsManager.h"

namespace zob {

using namespace engine;

void SandboxPurchasePopup::BindTemplate(TemplateBinder& binder) {
    BasePopup::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_buyButton), ZOB_VIEW_FIELD(_cancelButton), ZOB_VIEW_FIELD(_message));
}

void SandboxPurchasePopup::Initialise(const std::string& message, std::function<void(bool)> answer) {
    // Both buttons start disabled, so a press counts only after a later
    // SetCloseButtonInteractable(true).
    SetCloseButtonInteractable(false);
    _answer = std::move(answer);
    _message->SetText(message);
    _buyListener = _buyButton->AddListener([this] { Answer(true); });
    _cancelListener = _cancelButton->AddListener([this] { Answer(false); });
}

void SandboxPurchasePopup::Answer(bool buy) {
    // The callback is moved to a local and the member cleared before the call. A second press then
    // finds nothing to run, and the callback stays alive even if closing the popup destroys this
    // object.
    auto answer = std::move(_answer);
    _answer = nullptr;
    if (answer) answer(buy);
}

void SandboxPurchasePopup::SetCloseButtonInteractable(bool interactable) {
    if (_buyButton) _buyButton->SetInteractable(interactable);
    if (_cancelButton) _cancelButton->SetInteractable(interactable);
}

namespace {

// The second line shows the pack's coins and price when the user's catalogue knows the product,
// and otherwise the bare product id.
std::string PromptText(const UserService* user, const PurchaseProduct& product) {
    std::string pack = product.id;
    if (user)
        if (auto gold = user->GetGoldStoreItemById(product.id))
            pack = fmt::format("{} ({})", NumberFormat::Thousands(gold->value), FormatStorePrice(gold->price));
    return Localized("store-sandbox-message", "Sandbox purchase, no money is taken.") + "\n" + pack;
}

}  // namespace

void SandboxPurchasePopup::Ask(Engine& engine, PopupsManager* popups, const UserService* user,
                               const PurchaseProduct& product, std::function<void(bool)> answer) {
    // Refusing still calls the answer, so the caller is not left waiting.
    if (!popups) {
        Log::Error("Sandbox purchase of " + product.id + " cancelled: there is no popup layer to confirm it");
        answer(false);
        return;
    }
    SandboxPurchasePopup* popup = nullptr;
    try {
        popup = &Templates::Of(engine).Instantiate<SandboxPurchasePopup>(TemplateName,
                                                                         engine.GetScene().Layer(SceneLayer::Popups));
    } catch (const std::exception& e) {
        Log::Error(std::string("Sandbox purchase cancelled, the confirmation cannot be shown: ") + e.what());
        // The answer has not been moved yet at this point; that happens only once the popup
        // exists.
        answer(false);
        return;
    }
    // A busy loader would cover the question; it comes back once the player has bought.
    popups->HideLoader();
    popup->Initialise(PromptText(user, product), [popups, answer = std::move(answer)](bool buy) {
        // The order matters: the loader goes up before the answer runs, so a purchase that ends
        // within that call can still take it down. On Cancel no loader is shown.
        popups->HidePopup();
        if (buy) popups->ShowLoader("");
        answer(buy);
    });
    popups->ShowCustomPopup(*popup);
}

}  // namespace zob
