/*
 * Goes through a table of popups, panels and the loader once per language, on the layers that
 * PopupsFixture builds. A table entry opens one screen through the fixture's managers; the loop
 * then lets time run, saves a picture, checks that something is up and closes it before the next
 * entry. The language is set before the entry runs, because several entries fetch their texts from
 * the localization as they open. The pictures are compared with nothing: a failure means a save
 * error, a screen that did not appear, or English words in the Chinese pass.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/render/RenderSurface.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "settings/SettingsPanels.h"
#include "support/EnglishWords.h"
#include "support/Pictures.h"
#include "ui/popups/PopupsFixture.h"

namespace zob {
namespace {

using namespace engine;

// Every popup and panel of the layers, made from its template and shown in both languages (in
// Chinese with no English word on it), each drawn and saved as a PNG (kept in ZOB_SCREENS_DIR when set).
class PopupScreensTest : public testing::PopupsFixture {
protected:
    void SetUp() override {
        UseOffscreen();
        Node& screen = Root("Screen");
        screen.AddComponent<Canvas>();
        screen.AddComponent<Image>().SetColor(Color::FromRgba8(15, 81, 50));
    }

    // Time runs before the picture is taken, so the show animation has moved on. The language is
    // part of the file name ("claim" gives claim-zh.png and claim-en.png), which keeps the second
    // pass from overwriting the first.
    void Shoot(const std::string& name, double after) {
        Seconds(after);
        std::string error;
        const std::string lang = localization->Language.Value() == LocalizationLanguage::English ? "en" : "zh";
        EXPECT_TRUE(renderer->SaveScreenshot(pictures / (name + "-" + lang + ".png"), &error)) << error;
    }

    zob::testing::PictureFolder pictures;
};

TEST_F(PopupScreensTest, EveryPopupAndPanelShowsInBothLanguages) {
    // The names also become file names, so two entries must not share one, and "levelup" is
    // compared by text in the loop to pick the longer wait.
    const std::pair<const char*, std::function<void(PopupsFixture&)>> shows[] = {
        {"message",
         [](PopupsFixture& f) {
             f.popups->ShowMessagePopup(f.localization->Get("update-game-message"), {},
                                        f.localization->Get("ok-button"));
         }},
        {"claim",
         [](PopupsFixture& f) {
             f.popups->ShowClaimRewardPopup(f.localization->Get("daily-leaderboard-reward"), 12000, {});
         }},
        {"levelup", [](PopupsFixture& f) { f.popups->ShowLevelUpPopup(7, 2500, {}); }},
        {"rateus", [](PopupsFixture& f) { f.popups->ShowRateUsPopup({}, {}); }},
        {"notenoughgold", [](PopupsFixture& f) { f.popups->ShowNotEnoughGoldPopup({}, {}); }},
        {"exitgame", [](PopupsFixture& f) { f.popups->ShowExitGamePopup({}, {}); }},
        {"serverworks", [](PopupsFixture& f) { f.popups->ShowServerWorksPopup(); }},
        {"loader", [](PopupsFixture& f) { f.popups->ShowLoader(f.localization->Get("loading")); }},
        {"settings", [](PopupsFixture& f) { ShowSettingsPanel(*f.panels); }},
        {"rules", [](PopupsFixture& f) { ShowRulesPanel(*f.panels); }},
    };
    for (auto language : {LocalizationLanguage::China, LocalizationLanguage::English}) {
        localization->SetLocalizationLanguage(language);
        for (const auto& [name, show] : shows) {
            SCOPED_TRACE(name);
            show(*this);
            // The level-up popup is taken once its stars are in.
            Shoot(name, std::string(name) == "levelup" ? 1.8 : 0.4);
            // Three checks are needed because popups, panels and the loader are tracked
            // separately: the loader is a node of the popup layer, switched on and off without
            // being a current popup.
            const bool shown = popups->CurrentPopup() || panels->CurrentPanel() || layers.popups->Loader().ActiveSelf();
            EXPECT_TRUE(shown);
            if (language == LocalizationLanguage::China) {
                std::vector<std::string> english;
                for (auto layer : {SceneLayer::Panels, SceneLayer::Popups})
                    testing::CollectEnglishWords(engine.GetScene().Layer(layer), testing::AlwaysAllowedWords(),
                                                 english);
                for (const auto& word : english) ADD_FAILURE() << "English in Chinese: " << word;
            }
            if (popups->CurrentPopup()) popups->HidePopup();
            if (panels->CurrentPanel()) panels->HidePanel();
            popups->HideLoader();
            // Lets the hide finish; a popup asked for earlier would wait behind the one still
            // going away and be late for its picture.
            Seconds(0.4);
        }
    }
}

}  // namespace
}  // namespace zob
