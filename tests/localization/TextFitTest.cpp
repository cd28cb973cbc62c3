#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/prefs/Preferences.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationController.h"
#include "localization/LocalizedImage.h"
#include "localization/LocalizedText.h"
#include "support/SteppedEngine.h"
#include "ui/NumberFormat.h"

// Every label of every template, in both languages, measured with the real fonts: its text fits its
// rectangle at its size or at the shrink its best fit allows. Labels that code fills are measured with
// the longest value a player meets (a seven-digit balance, the longest of the texts that go there).
namespace zob {
namespace {

using namespace engine;
using Json = nlohmann::json;

// Stands in for a view: the measure needs the nodes and their texts, not the behaviour.
class InertView : public Component, public ITemplateBound {
public:
    void BindTemplate(TemplateBinder& binder) override {
        for (const auto& field : binder.Unused()) binder.Raw(field);
    }
};

// A value code writes into a label: "@key" is the current language's text of key, "@key|a|b" that
// format filled with a and b; anything else is shown as it stands.
using Values = std::vector<std::string>;
const std::string Balance = NumberFormat::Thousands(9999999);
const std::string Name = "MAXIMILIAN K";  // twelve letters: a long name as the sign-in gives them

// Labels that code fills, by template and node path under the template's root.
const std::map<std::pair<std::string, std::string>, Values>& Filled() {
    static const std::map<std::pair<std::string, std::string>, Values> filled = {
        {{"ClaimRewardPopup", "Title"},
         {"@daily-leaderboard-reward", "@weekly-leaderboard-reward", "@you-got-reward", "@new-user-reward",
          "@bonus-reward", "@claim-button"}},
        {{"ClaimRewardPopup", "Coins/CoinsCount"}, {NumberFormat::Thousands(1000000)}},
        {{"CountDownCard", "Count"}, {"10"}},
        {{"FreeStoreItem", "Content/Timer/TimerText"}, {"23:59:59", "1.00:00:00"}},
        {{"FriendsPanel", "Sheet/Message"},
         {"@friends-wrong-code", "@friends-code-expired", "@friends-room-full", "@friends-not-enough-gold",
          "@friends-level-too-low", "@friends-already-playing", "@friends-too-many-tries|60", "@friends-unknown-table",
          "@friends-maintenance", "@friends-not-host", "@friends-not-enough-players", "@friends-not-in-room",
          "@friends-refused", "@friends-closed-host-left", "@friends-closed-expired", "@friends-closed",
          "@friends-code-incomplete", "@friends-code-copied"}},
        {{"FriendsPanel", "Sheet/Status"},
         {"@friends-creating", "@friends-joining", "@friends-starting", "@friends-waiting-host"}},
        {{"FriendsPanel", "Sheet/Room/CodeTitle"}, {"@friends-your-code", "@friends-room-code"}},
        {{"FriendsPanel", "Sheet/Room/Code"}, {"000000"}},
        {{"FriendsPanel", "Sheet/Room/SeatsTaken"}, {"@friends-seats-taken|4|4"}},
        {{"FriendsPanel", "Sheet/Room/Stake"}, {"10000"}},
        {{"FriendsPanel", "Sheet/Room/Seat0"}, {Name + "  (HOST)", "@friends-empty-seat"}},
        {{"FriendsPanel", "Sheet/Tables/Table0/Name"},
         {"@friends-table-duel", "@friends-table-party", "@friends-table-classic"}},
        {{"FriendsPanel", "Sheet/Tables/Table0/Seats"}, {"@friends-table-seats|4"}},
        {{"FriendsPanel", "Sheet/Tables/Table0/Stake"}, {"10000"}},
        {{"FriendsPanel", "Sheet/Room/Seat1"}, {Name + "  (HOST)", "@friends-empty-seat"}},
        {{"FriendsPanel", "Sheet/Tables/Table1/Name"},
         {"@friends-table-duel", "@friends-table-party", "@friends-table-classic"}},
        {{"FriendsPanel", "Sheet/Tables/Table1/Seats"}, {"@friends-table-seats|4"}},
        {{"FriendsPanel", "Sheet/Tables/Table1/Stake"}, {"10000"}},
        {{"FriendsPanel", "Sheet/Room/Seat2"}, {Name + "  (HOST)", "@friends-empty-seat"}},
        {{"FriendsPanel", "Sheet/Tables/Table2/Name"},
         {"@friends-table-duel", "@friends-table-party", "@friends-table-classic"}},
        {{"FriendsPanel", "Sheet/Tables/Table2/Seats"}, {"@friends-table-seats|4"}},
        {{"FriendsPanel", "Sheet/Tables/Table2/Stake"}, {"10000"}},
        {{"FriendsPanel", "Sheet/Room/Seat3"}, {Name + "  (HOST)", "@friends-empty-seat"}},
        {{"FriendsPanel", "Sheet/Tables/Table3/Name"},
         {"@friends-table-duel", "@friends-table-party", "@friends-table-classic"}},
        {{"FriendsPanel", "Sheet/Tables/Table3/Seats"}, {"@friends-table-seats|4"}},
        {{"FriendsPanel", "Sheet/Tables/Table3/Stake"}, {"10000"}},
        {{"FriendsPanel", "Sheet/Join/Digit0/Text"}, {"0"}},
        {{"FriendsPanel", "Sheet/Join/Digit1/Text"}, {"0"}},
        {{"FriendsPanel", "Sheet/Join/Digit2/Text"}, {"0"}},
        {{"FriendsPanel", "Sheet/Join/Digit3/Text"}, {"0"}},
        {{"FriendsPanel", "Sheet/Join/Digit4/Text"}, {"0"}},
        {{"FriendsPanel", "Sheet/Join/Digit5/Text"}, {"0"}},
        {{"FreeStoreItem", "Content/GoldValue"},
         {NumberFormat::Thousands(1000000), "@store-free-label", "@store-free"}},
        {{"FreeStoreItem", "Content/ActionButton/ButtonText"}, {"@lobby-watch-video", "@claim-button"}},
        {{"GoldStoreItem", "Content/GoldValue"}, {NumberFormat::Thousands(1000000)}},
        {{"GoldStoreItem", "Content/Price"}, {"99.99$", "0.99$"}},
        {{"LeaderboardItem", "Row/RankBg/RankText"}, {"100"}},
        {{"LeaderboardItem", "Row/Avatar/AvatarInitial"}, {"W"}},
        {{"LeaderboardItem", "Row/LevelBadge/LevelText"}, {"99"}},
        {{"LeaderboardItem", "Row/NameText"}, {Name}},
        {{"LeaderboardItem", "Row/PointsText"}, {Balance}},
        {{"LeaderboardPanel", "Position"}, {"@leaderboard-position| <size=48><b>10000</b></size> / 10000"}},
        {{"LevelUpPopup", "Badge/Level"}, {"99"}},
        {{"LevelUpPopup", "Coins/CoinsCount"}, {NumberFormat::Thousands(1000000)}},
        {{"LobbyScreen", "ItemsPanel/Item_duel/PlayPart/BetInfo/BetText"}, {"10000"}},
        {{"LobbyScreen", "ItemsPanel/Item_party/PlayPart/BetInfo/BetText"}, {"10000"}},
        {{"LobbyScreen", "ItemsPanel/Item_classic/PlayPart/BetInfo/BetText"}, {"10000"}},
        {{"LobbyScreen", "ItemsPanel/Item_duel/LevelInfo/UnlockLevelText"}, {"99"}},
        {{"LobbyScreen", "ItemsPanel/Item_party/LevelInfo/UnlockLevelText"}, {"99"}},
        {{"LobbyScreen", "ItemsPanel/Item_classic/LevelInfo/UnlockLevelText"}, {"99"}},
        {{"LobbyScreen", "ItemsPanel/Item_store/LevelInfo/UnlockLevelText"}, {"99"}},
        {{"LuckyCardItem", "Opened/CoinsCount"}, {NumberFormat::Thousands(10000)}},
        {{"MessagePopup", "Message"},
         {"@startup-update-forced",
          "@startup-update-available",
          "@startup-server-issue",
          "@store-load-failed|404",
          "@offers-leaderboard-locked",
          "@leaderboard-unlock-message",
          "@store-purchase-not-credited|@store-purchase-refused-reason",
          "@store-purchase-not-credited|@store-purchase-unreachable-reason",
          "@store-purchase-no-answer",
          "@store-purchase-already-credited",
          "@store-purchasing-unavailable",
          "@store-purchase-pending",
          "@store-not-on-sale",
          "@store-payment-declined",
          "@store-purchase-failed",
          "@store-not-ready",
          "@store-video-refused",
          "@lucky-cards-empty",
          "@lucky-cards-not-confirmed",
          "@watch-video-not-available",
          "@thanks-for-review",
          "@game-force-end",
          "@startup-rooms-failed|502 Bad Gateway"}},
        {{"MessagePopup", "CloseButton/Label"}, {"@ok-button", "@quit-button", "@update-button"}},
        {{"OfferItem", "Slide/Label"}, {"@lobby-watch-video", "@lobby-lucky-three", "@lobby-leaderboard"}},
        {{"OpponentPanel", "Sheet/AvatarBlock/FirstChar"}, {"W"}},
        {{"OpponentPanel", "Sheet/Name"}, {Name}},
        {{"OpponentPanel", "Sheet/Id"}, {"ID:1234567"}},
        {{"OpponentPanel", "Sheet/Games/Value"}, {Balance}},
        {{"OpponentPanel", "Sheet/Wins/Value"}, {Balance}},
        {{"PlayerAvatarPanel", "AvatarBlock/FirstChar"}, {"W"}},
        {{"PlayerHandView", "CardsValue/Value"}, {"99"}},
        {{"PlayerHandView", "ActionButton/Label"},
         {"@gameplay-i-take", "@gameplay-take-with-count|12", "@gameplay-pass"}},
        {{"PlayerPanel", "Sheet/AvatarBlock/FirstChar"}, {"W"}},
        {{"PlayerPanel", "Sheet/Name"}, {Name}},
        {{"PlayerPanel", "Sheet/Id"}, {"ID:1234567"}},
        {{"PlayerPanel", "Sheet/LevelField/Badge/Level"}, {"99"}},
        {{"PlayerPanel", "Sheet/Games/Value"}, {Balance}},
        {{"PlayerPanel", "Sheet/Wins/Value"}, {Balance}},
        {{"PlayerPanel", "Sheet/Coins/Value"}, {Balance}},
        {{"PopupsLayer", "Loader/LoaderMessage"}, {"@loading"}},
        {{"RewardedVideoPopup", "Count"}, {"30"}},
        {{"SandboxPurchasePopup", "Message"},
         {"@store-sandbox-message", NumberFormat::Thousands(1000000) + " (99.99$)"}},
        {{"SeatView", "SeatBody/Avatar/FirstChar"}, {"W"}},
        {{"SeatView", "SeatBody/LevelBadge/LevelText"}, {"99"}},
        {{"SeatView", "SeatBody/NamePlate/NameText"}, {Name}},
        {{"SeatView", "FinalScore/FinalValue"}, {"100"}},
        {{"SeatView", "Reward/RewardTitle"}, {"@you", "@player", "@game-end-reward"}},
        {{"SeatView", "Reward/RewardCount"}, {"@lose", NumberFormat::Thousands(1000000)}},
        {{"SeatView", "Bubble/MessageText"},
         {"@gameplay-tooltip-eight", "@gameplay-tooltip-ace", "@gameplay-tooltip-ten", "@gameplay-tooltip-six|7|12",
          "@gameplay-last-card-announcement"}},
        {{"StartUpFailurePopup", "Message"},
         {"@startup-sign-in-refused", "@startup-no-answer", "@startup-account-failed|accounts/player.json is damaged"}},
        {{"UserCoinsPanel", "Amount"}, {Balance}},
        {{"WaitingPlayersPanel", "Rate/RateText"}, {"10000"}},
        {{"WantToReplayPanel", "ResultText"}, {"@game-end-win", "@game-end-lose"}},
        {{"WantToReplayPanel", "CountDown/CountDownText"}, {"5"}},
    };
    return filled;
}

// Every table at the table shares the seat, hand and result labels.
const std::map<std::string, std::vector<std::pair<std::string, Values>>>& FilledOnTables() {
    static const std::map<std::string, std::vector<std::pair<std::string, Values>>> shared = {
        {"DeckArea/Deck/DeckCountBadge/DeckCount", {{"", {"36"}}}},
        {"UserRate/UserRateText", {{"", {"10000"}}}},
        {"Prize/SmallPrize/PotText", {{"", {NumberFormat::Thousands(40000)}}}},
        {"GameEndView/GoldText",
         {{"", {"+" + NumberFormat::Thousands(1000000), "-" + NumberFormat::Thousands(100000)}}}},
        {"GameEndView/XpText", {{"", {"+30"}}}},
        {"GameEndView/LevelBar/Badge/Level", {{"", {"99"}}}},
    };
    return shared;
}

class TextFitTest : public testing::SteppedEngine {
protected:
    TextFitTest() {
        folder = std::filesystem::temp_directory_path() / ("zob-fit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        UseResources(AssetsFolder());
        preferences = std::make_unique<Preferences>(folder / "preferences.json");
        localization = std::make_unique<LocalizationController>(Resources::Of(engine), *preferences);
        Templates& templates = Templates::Of(engine);
        templates.Register<LocalizedText>("LocalizedText");
        templates.Register<LocalizedImage>("LocalizedImage");
        for (const auto& name : templates.List()) RegisterViewsOf(*templates.Load(name));
    }
    ~TextFitTest() override {
        engine.GetScene().Clear();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void RegisterViewsOf(const Json& node) {
        Templates& templates = Templates::Of(engine);
        if (auto it = node.find("components"); it != node.end())
            for (const auto& c : *it) {
                const std::string type = c.value("type", "");
                if (!type.empty() && !templates.IsRegistered(type)) templates.Register<InertView>(type);
            }
        if (auto it = node.find("children"); it != node.end())
            for (const auto& child : *it) RegisterViewsOf(child);
    }

    std::string Resolve(const std::string& value) {
        if (value.empty() || value[0] != '@') return value;
        std::vector<std::string> parts;
        std::size_t start = 1;
        for (std::size_t bar; (bar = value.find('|', start)) != std::string::npos; start = bar + 1)
            parts.push_back(value.substr(start, bar - start));
        parts.push_back(value.substr(start));
        const std::string key = parts.front();
        EXPECT_TRUE(localization->HasKey(key)) << "no text for " << key;
        if (parts.size() == 1) return localization->Get(key);
        std::vector<std::string> args;
        for (std::size_t i = 1; i < parts.size(); ++i) args.push_back(Resolve(parts[i]));
        return localization->GetLocalizedFormat(key, args);
    }

    std::filesystem::path folder;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<LocalizationController> localization;
};

struct Label {
    Text* text;
    std::string path;
    std::string authoredFont;
    bool authoredBold;
    std::string key;
    Values values;  // what code puts there; empty: the key's text or the authored text
};

void Collect(Node& node, const std::string& path, std::vector<Label>& out) {
    if (auto* text = node.GetComponent<Text>()) {
        std::string key;
        if (auto* localized = node.GetComponent<LocalizedText>()) key = localized->LocalizationKey();
        out.push_back({text, path, text->FontName(), text->Bold(), key, {}});
    }
    for (const auto& child : node.Children())
        Collect(*child, path.empty() ? child->Name() : path + "/" + child->Name(), out);
}

TEST_F(TextFitTest, EveryLabelFitsItsRectangleInBothLanguages) {
    Templates& templates = Templates::Of(engine);
    // Asleep, so each label keeps the font it was authored with until the measure sets the language's.
    Node& parent = Root("Fit");
    parent.SetActive(false);
    std::set<std::pair<std::string, std::string>> used;
    for (const auto& name : templates.List()) {
        if (name.starts_with("Demo")) continue;  // the engine's own sample, no game text
        Node& copy = templates.Instantiate(name, parent);
        std::vector<Label> labels;
        Collect(copy, "", labels);
        const bool table = name.starts_with("GameplayScreen");
        for (auto& label : labels) {
            if (auto it = Filled().find({name, label.path}); it != Filled().end()) {
                label.values = it->second;
                used.insert(it->first);
            } else if (table) {
                if (auto shared = FilledOnTables().find(label.path); shared != FilledOnTables().end())
                    label.values = shared->second.front().second;
            }
        }
        for (auto language : {LocalizationLanguage::English, LocalizationLanguage::China}) {
            localization->SetLocalizationLanguage(language);
            const std::string lang(LanguageName(language));
            for (auto& label : labels) {
                bool bold = label.authoredBold;
                label.text->SetFontName(localization->FontFor(label.authoredFont, bold));
                label.text->SetBold(bold);
                Values shown = label.values;
                if (shown.empty() && !label.key.empty()) shown = {"@" + label.key};
                if (shown.empty()) shown = {label.text->GetText()};
                for (const auto& value : shown) {
                    const std::string text = Resolve(value);
                    label.text->SetText(text);
                    const auto size = label.text->GetNode().Transform().Size();
                    // Drawn one pixel per canvas unit (a phone) and at half that (the desktop window).
                    for (float scale : {1.f, 0.5f})
                        EXPECT_TRUE(label.text->Fits(scale))
                            << name << "/" << label.path << " in " << lang << " at scale " << scale << ": \"" << text
                            << "\" does not fit " << size.x << "x" << size.y << " at "
                            << label.text->ShownFontSize(scale) << (label.text->BestFit() ? " (best fit)" : "")
                            << "; one line of it is " << label.text->PreferredWidth() << " wide";
                }
            }
        }
        engine.DestroyImmediate(copy);
    }
    for (const auto& [where, values] : Filled())
        EXPECT_TRUE(used.contains(where)) << where.first << "/" << where.second << " is no longer a label";
}

}  // namespace
}  // namespace zob
