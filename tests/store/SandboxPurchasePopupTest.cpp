// The sandbox store asks the player through its popup: Buy hands over a receipt, Cancel (or no
// popup layer at all) makes no purchase.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "session/SandboxStore.h"
#include "store/SandboxPurchasePopup.h"
#include "ui/popups/PopupsFixture.h"

namespace zob::test {
namespace {

// Records what the store reports. controller stays null until OnInitialized arrives, which is how
// StartStore tells that the store came up.
struct Listener : IStoreListener {
    IStoreController* controller = nullptr;
    std::vector<PurchaseRecord> bought;
    std::vector<PurchaseFailureReason> failed;
    void OnInitialized(IStoreController& c, IExtensionProvider&) override { controller = &c; }
    void OnInitializeFailed(InitializationFailureReason) override {}
    void ProcessPurchase(const PurchaseRecord& p) override { bought.push_back(p); }
    void OnPurchaseFailed(const std::string&, PurchaseFailureReason r) override { failed.push_back(r); }
};

class SandboxPurchasePopupTest : public testing::PopupsFixture {
protected:
    SandboxPurchasePopupTest() {
        // Registered in the constructor, so the template name is known before any test body asks
        // for a popup.
        engine::Templates::Of(engine).Register<SandboxPurchasePopup>(SandboxPurchasePopup::TemplateName);
    }

    // layer is captured by value and handed to Ask whenever the store puts a purchase to the
    // player; null is the case with no popup layer.
    void StartStore(PopupsManager* layer) {
        store = std::make_unique<SandboxStore>(
            folder / "purchases.json", [this, layer](const PurchaseProduct& p, std::function<void(bool)> answer) {
                SandboxPurchasePopup::Ask(engine, layer, nullptr, p, std::move(answer));
            });
        store->Initialize({{"gold_1"}}, listener);
        ASSERT_NE(listener.controller, nullptr);
    }

    // Waits up to 120 frames for a popup whose animation has ended. The result is null when none
    // came or when the current one is of another type, so callers assert on it before use.
    SandboxPurchasePopup* Shown() {
        StepUntil([&] { return popups->CurrentPopup() && !popups->CurrentPopup()->IsAnimating(); }, 120);
        return dynamic_cast<SandboxPurchasePopup*>(popups->CurrentPopup());
    }

    Listener listener;
    std::unique_ptr<SandboxStore> store;
};

TEST_F(SandboxPurchasePopupTest, BuyHandsOverOneReceiptAndCancelBuysNothing) {
    StartStore(popups.get());
    listener.controller->InitiatePurchase("gold_1");
    auto* popup = Shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Message()->GetText(), localization->Get("store-sandbox-message") + "\ngold_1");
    Frames(30);
    Tap(popup->MainButton()->GetNode());
    Tap(popup->MainButton()->GetNode());  // a second press while it hides answers nothing more
    // Both taps have been delivered by now, so a count of one shows that the second press brought
    // no second receipt.
    ASSERT_EQ(listener.bought.size(), 1u);
    EXPECT_EQ(listener.bought[0].productId, "gold_1");
    EXPECT_NE(listener.bought[0].receipt.find("\"store\":\"sandbox\""), std::string::npos);
    // The purchase stays pending because nothing in this test confirms it.
    EXPECT_EQ(store->Pending().size(), 1u);
    // The first popup has to be gone before the next purchase, or Shown could return the old one.
    StepUntil([&] { return popups->CurrentPopup() == nullptr; }, 120);

    listener.controller->InitiatePurchase("gold_1");
    popup = Shown();
    ASSERT_NE(popup, nullptr);
    Frames(30);
    Tap(popup->CancelButton()->GetNode());
    // Still the one receipt from the first purchase; the cancel shows up only in failed.
    EXPECT_EQ(listener.bought.size(), 1u);
    ASSERT_EQ(listener.failed.size(), 1u);
    EXPECT_EQ(listener.failed[0], PurchaseFailureReason::UserCancelled);
}

TEST_F(SandboxPurchasePopupTest, WithoutAPopupLayerNothingIsBought) {
    StartStore(nullptr);
    listener.controller->InitiatePurchase("gold_1");
    Frames(2);
    EXPECT_TRUE(listener.bought.empty());
    EXPECT_EQ(listener.failed.size(), 1u);
    EXPECT_TRUE(store->Pending().empty());
}

}  // namespace
}  // namespace zob::test
