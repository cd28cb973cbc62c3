// In Chinese, the screens and popups a player walks through against the real sandbox server show no
// English word except names and the game's title: the offers bar, the leaderboard's lock message and
// board, the store's free and gold pages with the purchase prompt, the profile, the settings and the
// rules.

#include <gtest/gtest.h>

#include "e2e/support/StoreWorld.h"
#include "engine/ui/Button.h"
#include "leaderboard/LeaderboardPanel.h"
#include "panels/ScenePanels.h"
#include "settings/SettingsPanels.h"
#include "store/GoldStoreItem.h"
#include "store/OffersPanel.h"
#include "store/SandboxPurchasePopup.h"
#include "store/StorePages.h"
#include "store/StoreScreen.h"
#include "support/EnglishWords.h"
#include "ui/CircleScrollView.h"
#include "ui/popups/MessagePopup.h"

namespace zob::test {
namespace {

class ChineseScreens : public StoreWorld {
protected:
    // The language is set before the test body signs in or opens anything, so all that the test
    // goes on to open is made in Chinese.
    void SetUp() override { localization->SetLocalizationLanguage(LocalizationLanguage::China); }

    // Every English word shown on the screens, panels and popups now.
    void ExpectNoEnglish(const std::string& where) {
        // Built afresh on each call, so names added by a later sign-in count from then on.
        std::set<std::string> allowed = testing::AlwaysAllowedWords();
        allowed.insert(allowedNames.begin(), allowedNames.end());
        std::vector<std::string> words;
        for (auto layer : {engine::SceneLayer::Screens, engine::SceneLayer::Panels, engine::SceneLayer::Popups})
            testing::CollectEnglishWords(engine.GetScene().Layer(layer), allowed, words);
        // A non-fatal failure for each word: one pass reports all the words found, and the walk
        // goes on to the next screen.
        for (const auto& w : words) ADD_FAILURE() << where << ": " << w;
    }
    // Waits until the front popup is a T that has finished animating, so that its texts and
    // buttons can be used. The result is null if some other popup, or none, was in front when the
    // wait ended, so callers check it before use.
    template <class T>
    T* Shown() {
        T* shown = nullptr;
        Until([&] {
            shown = dynamic_cast<T*>(popups->CurrentPopup());
            return shown && !shown->IsAnimating();
        });
        return shown;
    }
    // Signs in and lets the player's own name appear on screen, both as typed and in capitals:
    // "walker" allows walker and WALKER.
    void SignInAs(const std::string& uid) {
        SignIn(uid);
        for (const auto& word : testing::LatinWords(uid)) {
            allowedNames.insert(word);
            std::string upper = word;
            // toupper is undefined for negative values, which a plain char can hold, hence the
            // cast to unsigned char.
            for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            allowedNames.insert(upper);
        }
    }
    std::set<std::string> allowedNames;
};

TEST_F(ChineseScreens, TheLobbyBarTheLeaderboardTheStoreAndThePanelsShowNoEnglish) {
    SignInAs("walker");
    OffersPanel* bar = OffersPanel::FindOrCreate(engine);
    ASSERT_NE(bar, nullptr);
    bar->ShowBar();
    // The taps below index into the items, so all three must be there first.
    ASSERT_TRUE(Until([&] { return bar->Items().size() == 3; }));
    Seconds(1);
    ExpectNoEnglish("offers bar");

    // A new player's leaderboard is locked: the message says so in Chinese.
    Tap(bar->Items()[2]->_itemButton->GetNode());
    auto* locked = Shown<MessagePopup>();
    ASSERT_NE(locked, nullptr);
    ExpectNoEnglish("leaderboard lock");
    Tap(locked->MainButton()->GetNode());
    // Popups are shown one at a time, so the lock message must be gone before the walk goes on.
    ASSERT_TRUE(Until([&] { return popups->CurrentPopup() == nullptr; }));

    // Has the server record a won game for this player, which opens the leaderboard that was
    // locked a moment ago.
    ASSERT_TRUE(server->Admin({"game", std::to_string(User().UserId()), "won"}));
    ASSERT_TRUE(Until([&] { return bar->Items().size() == 3; }));
    Seconds(1);
    Tap(bar->Items().back()->_itemButton->GetNode());
    LeaderboardPanel* board = nullptr;
    ASSERT_TRUE(Until([&] {
        // The cast gives null while no panel, or another one, is current. Rows must also have
        // arrived and settled, or the check would pass over a board still empty of text.
        board = dynamic_cast<LeaderboardPanel*>(panels->CurrentPanel());
        return board && !board->Items().empty() && board->RowsSettled();
    }));
    Seconds(0.5);
    ExpectNoEnglish("leaderboard");
    panels->HidePanel();
    // Each panel is waited out before the next one opens; otherwise its texts could still be on
    // the layer and be reported under the next panel's name.
    ASSERT_TRUE(Until([&] { return panels->CurrentPanel() == nullptr; }));

    ScenePanels(*panels).ShowUserPanel(User().AuthData(), nullptr, {});
    Seconds(1);
    ExpectNoEnglish("profile");
    panels->HidePanel();
    ASSERT_TRUE(Until([&] { return panels->CurrentPanel() == nullptr; }));
    ShowSettingsPanel(*panels);
    Seconds(1);
    ExpectNoEnglish("settings");
    panels->HidePanel();
    ASSERT_TRUE(Until([&] { return panels->CurrentPanel() == nullptr; }));
    ShowRulesPanel(*panels);
    Seconds(1);
    ExpectNoEnglish("rules");
    panels->HidePanel();
    ASSERT_TRUE(Until([&] { return panels->CurrentPanel() == nullptr; }));

    bar->HideBar();
    Screens().LobbyToStoreTransition();
    auto* store = dynamic_cast<StoreScreen*>(Screens().StoreScreen());
    ASSERT_NE(store, nullptr);
    // The free page fills after the screen appears; checking earlier would miss the texts of its
    // three items.
    ASSERT_TRUE(Until([&] { return store->_freePage->_scrollView->Collection().size() == 3; }));
    Seconds(1);
    ExpectNoEnglish("store, free page");
    Tap(store->_storeTabButton->GetNode());
    Seconds(1);
    ExpectNoEnglish("store, gold page");
    GoldStoreItem* pack = nullptr;
    const auto catalogue = User().StoreData().Value();
    // Guards the indexing below: an empty gold list has no centred pack.
    ASSERT_TRUE(catalogue && !catalogue->gold.empty());
    // The scroll position is used as an index into the catalogue, and the cell is then looked up
    // by product id, so the test does not rely on the cells being in catalogue order.
    const std::string centred = catalogue->gold[store->_storePage->_scrollView->Position()].productId;
    for (auto* item : store->_storePage->_scrollView->Collection())
        if (auto* p = dynamic_cast<GoldStoreItem*>(item); p && p->Data()._id == centred) pack = p;
    ASSERT_NE(pack, nullptr);
    Tap(pack->_buyButton->GetNode());
    // The walk ends with the prompt open: its texts are checked, but no purchase is confirmed.
    auto* prompt = Shown<SandboxPurchasePopup>();
    ASSERT_NE(prompt, nullptr);
    ExpectNoEnglish("purchase prompt");
}

}  // namespace
}  // namespace zob::test
