/*
 * Checks the localization controller and the text components that follow it. Changing the language
 * stores the choice and redraws the localized texts, with fonts swapped for Chinese and restored
 * for English. Missing keys and formats with too few parameters fall back to showing the key. The
 * last tests cover placeholder replacement, sprite address parsing and the answer for a picture
 * the atlas does not have.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationKeys.h"
#include "localization/LocalizedText.h"
#include "localization/SpriteAtlasResourceProvider.h"
#include "support/LogCapture.h"
#include "ui/popups/PopupsFixture.h"

namespace zob {
namespace {

using namespace engine;

class LocalizationControllerTest : public testing::PopupsFixture {
protected:
    // The key also names the node. Font and weight are set before LocalizedText is added, so they
    // are the authored values that must return in English.
    Text& MakeText(const std::string& key, const std::string& font = "DejaVu Sans", bool bold = false) {
        Node& root = Root("Texts");
        Node& n = root.AddChild(key);
        auto& text = n.AddComponent<Text>("authored");
        text.SetFontName(font);
        text.SetBold(bold);
        n.AddComponent<LocalizedText>(key);
        return text;
    }
};

TEST_F(LocalizationControllerTest, FirstStartIsChineseAndSwitchingStoresAndRedraws) {
    EXPECT_EQ(localization->CurrentLanguage(), LocalizationLanguage::China);
    EXPECT_EQ(localization->Get("gameplay-pass"), "过");
    Text& text = MakeText("gameplay-pass");
    EXPECT_EQ(text.GetText(), "过");
    EXPECT_EQ(text.FontName(), "WenQuanYi Micro Hei");

    localization->SetLocalizationLanguage(LocalizationLanguage::English);
    // English is stored as 0. The default of -1 keeps a missing entry from passing for it.
    EXPECT_EQ(preferences->GetInt("Language", -1), 0);
    EXPECT_EQ(text.GetText(), "Pass");
    EXPECT_EQ(text.FontName(), "DejaVu Sans") << "the authored font comes back in English";

    localization->SetLocalizationLanguage(LocalizationLanguage::China);
    EXPECT_EQ(text.GetText(), "过");
}

TEST_F(LocalizationControllerTest, SettingTheCurrentLanguageAgainRedrawsNothing) {
    Text& text = MakeText("gameplay-pass");
    int told = 0;
    auto sub = localization->Language.SubscribeChanges([&](const LocalizationLanguage&) { ++told; });
    // This text stands in as a marker: any redraw would replace it with the translation.
    text.SetText("changed elsewhere");
    localization->SetLocalizationLanguage(LocalizationLanguage::China);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(text.GetText(), "changed elsewhere");
}

TEST_F(LocalizationControllerTest, TitlesTakeTheBoldChineseFaceAndGetTheirOwnBackInEnglish) {
    // The authored title is not bold, so the bold weight seen in Chinese must come from the
    // localization and has to be taken back in English.
    Text& title = MakeText("settings-title", "Title", false);
    EXPECT_EQ(title.FontName(), "WenQuanYi Micro Hei");
    EXPECT_TRUE(title.Bold());
    localization->SetLocalizationLanguage(LocalizationLanguage::English);
    EXPECT_EQ(title.FontName(), "Title");
    EXPECT_FALSE(title.Bold());
}

TEST_F(LocalizationControllerTest, FormatsWaitForTheirParameters) {
    localization->SetLocalizationLanguage(LocalizationLanguage::English);
    Text& text = MakeText(LocalizationKeys::gameplay_take_with_count);
    // A text whose format needs a parameter keeps its authored content until SetParameters
    // supplies one, so the player never sees a raw placeholder.
    EXPECT_EQ(text.GetText(), "authored");
    text.GetNode().GetComponent<LocalizedText>()->SetParameters({"3"});
    EXPECT_EQ(text.GetText(), "Take 3");
    EXPECT_EQ(localization->Format(LocalizationKeys::gameplay_tooltip_six, "7", "+2"), "7: take +2");
}

// Four failing calls leave two errors, one for the missing key and one for the short format, so a
// text redrawn often cannot flood the log.
TEST_F(LocalizationControllerTest, MissingTextsAndShortFormatsShowTheKeyAndAreLoggedOnce) {
    zob::testing::LogCapture errorLog(LogLevel::Error);
    localization->SetLocalizationLanguage(LocalizationLanguage::English);
    EXPECT_EQ(localization->Get("no-such-key"), "no-such-key");
    EXPECT_EQ(localization->Get("no-such-key"), "no-such-key");
    // The format needs two parameters and gets one, so the key is returned instead of a
    // half-filled sentence.
    EXPECT_EQ(localization->Format(LocalizationKeys::gameplay_tooltip_six, "7"),
              LocalizationKeys::gameplay_tooltip_six);
    EXPECT_EQ(localization->Format(LocalizationKeys::gameplay_tooltip_six, "7"),
              LocalizationKeys::gameplay_tooltip_six);
    errorLog.Stop();
    const auto errors = errorLog.Texts();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("No Localization by key no-such-key for English language."), std::string::npos);
}

TEST_F(LocalizationControllerTest, TheDebugKeySwitchesToChineseOnlyWhenEnabled) {
    localization->SetLocalizationLanguage(LocalizationLanguage::English);
    // The same key press is sent before and after the debug keys are enabled, so the switch can
    // only come from enabling them.
    ScriptedInputBackend::PressKey(engine, Key::P);
    Frames(3);
    EXPECT_EQ(localization->Language.Value(), LocalizationLanguage::English);
    localization->EnableDebugKeys(engine);
    ScriptedInputBackend::PressKey(engine, Key::P);
    Frames(3);
    EXPECT_EQ(localization->Language.Value(), LocalizationLanguage::China);
}

TEST(LocalizationFormat, PlaceholdersAreReplacedAndOtherBracesKept) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        bool ok;
        const char* out;
    };
    // Placeholders are matched by number, not by position, so {1} may come first. Braces without a
    // number or without a closing brace stay as text, while a number beyond the arguments, such as
    // {1} with one argument, makes the call fail.
    const Case cases[] = {
        {"{0} <size='48'><b>{1}</b></size> / {2}", {"Pos", "3", "90"}, true, "Pos <size='48'><b>3</b></size> / 90"},
        {"{1} then {0}", {"a", "b"}, true, "b then a"},
        {"{x} and {}", {}, true, "{x} and {}"},
        {"take {1}", {"only one"}, false, ""},
        {"unclosed {0", {"a"}, true, "unclosed {0"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(LocalizationController::FormatPlaceholders(c.text, c.args, out), c.ok) << c.text;
        // After a failure the content of out is not part of the contract, so it is not checked.
        if (c.ok) {
            EXPECT_EQ(out, c.out) << c.text;
        }
    }
}

TEST(SpriteAtlasAddress, TheNameIsWhatStandsBetweenTheBrackets) {
    // The first pair of brackets counts, so A[b]c[d] gives b. A missing or unclosed bracket gives
    // an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"LocalizationAtlas[play_en]", "play_en"},
        {"LocalizationAtlas[]", ""},
        {"LocalizationAtlas", ""},
        {"LocalizationAtlas[open", ""},
        {"A[b]c[d]", "b"},
    };
    for (const auto& [address, name] : cases)
        EXPECT_EQ(SpriteAtlasResourceProvider::PictureName(address), name) << address;
}

TEST_F(LocalizationControllerTest, APictureTheAtlasLacksIsDeliveredAsNothing) {
    // Without this flag the test would also pass if the callback never ran, since the null check
    // sits inside it.
    bool called = false;
    localization->GetLocalizedSpriteByKey("gameplay-pass", [&](std::shared_ptr<Sprite> s) {
        called = true;
        EXPECT_EQ(s, nullptr);
    });
    EXPECT_TRUE(called) << "delivered within the call";
}

}  // namespace
}  // namespace zob
