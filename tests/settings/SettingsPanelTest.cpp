/*
 * Works the settings and rules panels as a player would, with taps, drags and the wheel, on the
 * fixture's stepped clock. Each test opens the settings panel first and then compares what the
 * panel shows with the audio player, the localization or the stored preferences behind it. Panels
 * slide in and out over time, so the clock has to run between an action and the check of its
 * result.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioPlayer.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "settings/DragScrollView.h"
#include "settings/RulesPanel.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsPanels.h"
#include "ui/popups/PopupsFixture.h"

namespace zob {
namespace {

using namespace engine;

class SettingsPanelTest : public testing::PopupsFixture {
protected:
    SettingsPanel& Open() {
        ShowSettingsPanel(*panels);
        Seconds(0.3);
        auto* panel = dynamic_cast<SettingsPanel*>(panels->CurrentPanel());
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Returns the shared sprite itself, so the tests compare identity with the panel's on and off
    // sprites, not pictures.
    static const std::shared_ptr<Sprite>& SpriteOf(Button& b) { return b.GetNode().GetComponent<Image>()->GetSprite(); }
};

TEST_F(SettingsPanelTest, MusicButtonShowsTheStateAndRestartsTheMusic) {
    sound->PlayLobbyMusic();
    // Outlasts the three-second fade-in, so the music is at full volume before it is switched off.
    Seconds(3.1);
    SettingsPanel& panel = Open();
    EXPECT_EQ(SpriteOf(panel.MusicButton()), panel.OnSprite());
    EXPECT_EQ(SpriteOf(panel.SoundButton()), panel.OnSprite());
    Tap(panel.MusicButton().GetNode());
    EXPECT_EQ(SpriteOf(panel.MusicButton()), panel.OffSprite());
    EXPECT_FALSE(audio->Music().IsPlaying());
    Tap(panel.MusicButton().GetNode());
    EXPECT_EQ(SpriteOf(panel.MusicButton()), panel.OnSprite());
    EXPECT_TRUE(audio->Music().IsPlaying());
    // Switching on starts the fade again, so the stored volume is only reached after another three
    // seconds.
    Seconds(3.1);
    EXPECT_NEAR(audio->Music().Volume(), 0.35f, 1e-4f);
    Tap(panel.SoundButton().GetNode());
    EXPECT_EQ(SpriteOf(panel.SoundButton()), panel.OffSprite());
    // The fallback of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(preferences->GetFloat("SfxSoundVolume", -1), 0.0f);
}

TEST_F(SettingsPanelTest, ArrowsStepThroughTheLanguagesAndWrap) {
    SettingsPanel& panel = Open();
    // Index 0 is English and index 1 is Chinese. With just these two, right from 1 wraps to 0 and
    // left from 0 wraps to 1.
    EXPECT_EQ(panel.Controller()->CurrentLanguageIndex(), 1);
    Text* name = panel.GetNode().Find("Sheet/Language/LanguageName")->GetComponent<Text>();
    EXPECT_EQ(name->GetText(), "中文");
    Tap(panel.LanguageRightButton().GetNode());
    EXPECT_EQ(panel.Controller()->CurrentLanguageIndex(), 0);
    EXPECT_EQ(localization->CurrentLanguage(), LocalizationLanguage::English);
    EXPECT_EQ(name->GetText(), "English");
    Tap(panel.LanguageLeftButton().GetNode());
    EXPECT_EQ(panel.Controller()->CurrentLanguageIndex(), 1);
    EXPECT_EQ(preferences->GetInt("Language", -1), 1);
    Tap(panel.LanguageLeftButton().GetNode());
    EXPECT_EQ(panel.Controller()->CurrentLanguageIndex(), 0);
}

TEST_F(SettingsPanelTest, RulesOpenAfterTheSettingsSlideAwayAndADoubleTapOpensThemOnce) {
    SettingsPanel& panel = Open();
    // Two clicks with no frame in between, so the second arrives before the panel has begun to
    // move.
    panel.RulesButton().Click();
    panel.RulesButton().Click();
    Frames(2);
    EXPECT_NE(dynamic_cast<SettingsPanel*>(panels->CurrentPanel()), nullptr) << "settings slide down first";
    Seconds(0.5);
    auto* rules = dynamic_cast<RulesPanel*>(panels->CurrentPanel());
    ASSERT_NE(rules, nullptr);
    // CurrentPanel would not reveal a second rules panel beneath the first, so the layer's panels
    // are counted.
    EXPECT_EQ(engine.GetScene().Layer(SceneLayer::Panels).GetComponentsInChildren<RulesPanel>(true).size(), 1u);

    // The rules scroll, never past their ends, and the back button closes them.
    auto* scroll = rules->GetNode().GetComponentInChildren<DragScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->MaxOffset(), 0) << "the rules are longer than the panel";
    const Vec2 middle = scroll->GetNode().Transform().WorldBounds().Center();
    Drag(middle, {middle.x, middle.y + 400});
    EXPECT_GT(scroll->Offset(), 100);
    // Ten drags of 800 units push far beyond the end, and the offset must stop exactly at its
    // maximum. The next loop does the same towards the top.
    for (int i = 0; i < 10; ++i) Drag({middle.x, middle.y - 300}, {middle.x, middle.y + 500});
    EXPECT_FLOAT_EQ(scroll->Offset(), scroll->MaxOffset());
    for (int i = 0; i < 10; ++i) Drag({middle.x, middle.y + 300}, {middle.x, middle.y - 500});
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);
    // The mouse wheel over the text: towards the user reads on, away goes back, never past the top.
    auto& input = Input::Of(engine);
    // The pointer has to be over the text before the wheel turns.
    input.Enqueue(InputEvent::Move(middle));
    input.Enqueue(InputEvent::Scroll({0, -2}));
    Frames(2);
    // Two notches move two key steps, or to the end if the text is shorter than that.
    EXPECT_FLOAT_EQ(scroll->Offset(), std::min(2 * DragScrollView::KeyStep, scroll->MaxOffset()));
    // Five notches back after two forward would overshoot the top by three, so this also checks
    // the stop at 0.
    input.Enqueue(InputEvent::Scroll({0, 5}));
    Frames(2);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);
    Tap(rules->BackButton().GetNode());
    Seconds(0.4);
    EXPECT_EQ(panels->CurrentPanel(), nullptr);
}

}  // namespace
}  // namespace zob
