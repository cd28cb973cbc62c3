// The store screen against the real sandbox server: it opens on the free page, the gold page's
// packs come from the server's catalogue, and a sandbox purchase confirmed in its popup is credited
// once, with the shown balance from the server's total.

#include <gtest/gtest.h>

#include "e2e/support/StoreWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "store/GoldStoreItem.h"
#include "store/StorePages.h"
#include "store/StoreScreen.h"
#include "ui/CircleScrollView.h"
#include "ui/popups/MessagePopup.h"

namespace zob::test {
namespace {

class StoreScreenTest : public StoreWorld {
protected:
    // EXPECT only records a failure, so null can be returned and callers assert on the result
    // before using it.
    StoreScreen* Open() {
        Screens().LobbyToStoreTransition();
        auto* store = dynamic_cast<StoreScreen*>(Screens().StoreScreen());
        EXPECT_NE(store, nullptr);
        return store;
    }

    GoldStoreItem* CentredPack(StoreScreen& store) {
        // Matches by product id and not by place in the collection, so it doesn't rely on the
        // order in which the carousel holds its items. Gives null when none matches.
        for (auto* item : store._storePage->_scrollView->Collection()) {
            auto* pack = dynamic_cast<GoldStoreItem*>(item);
            if (pack && pack->Data()._id == PackAt(store._storePage->_scrollView->Position())) return pack;
        }
        return nullptr;
    }
    std::string PackAt(int position) {
        auto data = User().StoreData().Value();
        // Yields an empty id while the catalogue is not loaded or when the position lies past its
        // end.
        return data && position < int(data->gold.size()) ? data->gold[position].productId : "";
    }
};

TEST_F(StoreScreenTest, OpensOnTheFreePageAndABoughtPackIsCreditedOnceFromTheServersTotal) {
    UseOffscreen();
    SignIn("store-buyer");
    const int before = ServerBalance();
    StoreScreen* store = Open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Until([&] { return store->_freePage->_scrollView->Collection().size() == 3; }));
    Seconds(1);
    EXPECT_EQ(store->Controller()->State().Value(), StoreScreenController::TabState::Free);
    EXPECT_EQ(Effects(), std::vector<std::string>{"swipe"});
    Picture("store-free");

    Tap(store->_storeTabButton->GetNode());
    Seconds(1);
    EXPECT_EQ(store->Controller()->State().Value(), StoreScreenController::TabState::Store);
    Tap(store->_storeTabButton->GetNode());  // already there: no sound, nothing moves
    // One entry is expected for the two taps: the first changed the tab, the repeated one added
    // nothing.
    EXPECT_EQ(Effects(), std::vector<std::string>{"swipe"});
    Picture("store-gold");

    // The arrows beside the carousel turn it, tapped where a player sees them.
    CircleScrollView& packs = *store->_storePage->_scrollView;
    // Read from the catalogue, so the wrap check holds for any number of packs. With four, the
    // taps below visit 1, 0, 3 and 0 again.
    const int packCount = int(User().StoreData().Value()->gold.size());
    Tap(store->_storePage->_nextButton->GetNode());
    Seconds(1);
    EXPECT_EQ(packs.Position(), 1);
    Tap(store->_storePage->_previousButton->GetNode());
    Seconds(1);
    Tap(store->_storePage->_previousButton->GetNode());
    Seconds(1);
    EXPECT_EQ(packs.Position(), packCount - 1) << "the carousel wraps";
    Tap(store->_storePage->_nextButton->GetNode());
    Seconds(1);
    // Fatal, because the price and amount checked next belong to the first pack.
    ASSERT_EQ(packs.Position(), 0);

    GoldStoreItem* pack = CentredPack(*store);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->_price->GetText(), "0.99$");
    // The label groups digits with a space, while the credit checked below is the plain number
    // 5000.
    EXPECT_EQ(pack->_goldValueText->GetText(), "5 000");
    Tap(pack->_buyButton->GetNode());
    ASSERT_TRUE(Until([&] { return dynamic_cast<SandboxPurchasePopup*>(popups->CurrentPopup()) != nullptr; }));
    Seconds(0.5);
    Picture("store-sandbox-purchase");
    Tap(popups->CurrentPopup()->MainButton()->GetNode());
    // Waits for the balance the client shows; the next line asks the server itself. A double
    // credit would leave the server at before + 10000.
    ASSERT_TRUE(Until([&] { return User().Coins().Value() == before + 5000; })) << server->Log();
    EXPECT_EQ(ServerBalance(), before + 5000);
    // Nothing may stay pending, or the same purchase could be taken up again.
    EXPECT_TRUE(sandbox->Pending().empty());
}

TEST_F(StoreScreenTest, MaintenanceKeepsTheStoreOpenAndAnyOtherFailureGoesBackToTheLobby) {
    SignIn("store-closed");
    // Switched on after signing in but before the store opens, so that opening it is what meets
    // the maintenance answer.
    ASSERT_TRUE(server->Admin({"maintenance", "on"}));
    StoreScreen* store = Open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(Until([&] { return popups->CurrentPopup() != nullptr; }));
    // Position 0 means the name begins with this text; whatever follows it is ignored.
    EXPECT_EQ(popups->CurrentPopup()->GetNode().Name().find("ServerWorksPopup"), 0u)
        << popups->CurrentPopup()->GetNode().Name();
    EXPECT_EQ(Screens().CurrentScreenState(), ScreenState::Store);

    // An answer other than maintenance (here a 404 from a wrong address).
    NetworkSettings wrong;
    wrong.apiBaseUrl = server->ApiUrl() + "/nowhere";
    wrong.socketUrl = server->SocketUrl();
    // A second network service with the wrong address, used only by the controller below. Users,
    // screens and popups are the real ones, so the failure shows in the same interface. It is
    // declared before the controller and therefore outlives it.
    NetworkService lost(wrong, NetworkPlatform{}, *preferences, http, engine.Queue(), {});
    ReportingService reporting;
    auto controller = std::make_unique<StoreScreenController>(User(), Screens(), lost, *popups, *sound, reporting);
    controller->Initialize();
    MessagePopup* message = nullptr;
    // Hides the maintenance notice only when it has stopped animating, then waits for the message
    // to settle too, so the tap below lands on a popup at rest. The pointer is refreshed each time
    // and is null while another popup is current.
    ASSERT_TRUE(Until([&] {
        if (popups->CurrentPopup() && !popups->CurrentPopup()->IsAnimating() &&
            !dynamic_cast<MessagePopup*>(popups->CurrentPopup()))
            popups->HidePopup();  // the maintenance notice first
        message = dynamic_cast<MessagePopup*>(popups->CurrentPopup());
        return message && !message->IsAnimating();
    }));
    EXPECT_EQ(message->Message()->GetText(), "Fail to load store. Error code:404");
    // The return to the lobby is checked after the message is confirmed, in contrast to
    // maintenance, which left the store screen in place.
    Tap(message->MainButton()->GetNode());
    EXPECT_EQ(Screens().CurrentScreenState(), ScreenState::Lobby);
}

}  // namespace
}  // namespace zob::test
