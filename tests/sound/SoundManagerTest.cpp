/*
 * Follows sounds from the sound manager to the silent audio backend, which records what would have
 * been heard. Effects are checked by clip name, while music is checked by clip, starting point,
 * looping and volume as the clock is stepped through the fade. The toggles are checked in both the
 * stored preferences and the audio player. The last tests look at the catalogue: the length of the
 * music clips and the parsing of bad entries.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioPlayer.h"
#include "ui/popups/PopupsFixture.h"

namespace zob {
namespace {

using namespace engine;
using Kind = SilentAudioBackend::Kind;

class SoundManagerTest : public testing::PopupsFixture {};

TEST_F(SoundManagerTest, EffectsPlayTheirCatalogueClips) {
    struct Case {
        SoundType type;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {SoundType::Coin2, {"coin2"}},
        {SoundType::Swipe, {"swipe"}},
        {SoundType::ButtonClick, {"click"}},
        {SoundType::PlopBubble, {"plop_bubble"}},
        {SoundType::GameEndLose, {"game_end_lose"}},
        {SoundType::MainMusic, {}},
        {SoundType::Spring, {}},
        {SoundType::Vibrant, {}},
    };
    // Effects() returns the clips heard since it was last called, so this call throws away
    // anything left from the set-up.
    Effects();
    for (const auto& c : cases) {
        sound->PlaySFX(c.type);
        // An empty list means PlaySFX stays silent for that type. Spring and Vibrant are lists of
        // clips, played by index in the next test.
        EXPECT_EQ(Effects(), c.heard) << static_cast<int>(c.type);
    }
}

TEST_F(SoundManagerTest, ClipListsPlayByIndexAndNothingPastTheirEnd) {
    Effects();
    sound->PlaySfxFromArray(SoundType::Vibrant, 2);
    sound->PlaySfxFromArray(SoundType::Spring, 0);
    // Indexes start at 0, so index 2 plays vibrant3.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"vibrant3", "spring1"}));
    // Index 3 is the first one past the end; a negative index must be turned away too. Coin1 below
    // is a single clip, not a list, so even index 0 plays nothing.
    for (int index : {3, 40, -1}) sound->PlaySfxFromArray(SoundType::Vibrant, index);
    sound->PlaySfxFromArray(SoundType::Coin1, 0);
    EXPECT_TRUE(Effects().empty());

    // With an empty catalogue there is no clip name to pass on, so the event must not be raised at
    // all.
    SoundManager empty({}, *preferences);
    int raised = 0;
    auto sub = empty.PlaySfxSound.Add([&](const std::string&) { ++raised; });
    empty.PlaySFX(SoundType::Swipe);
    empty.PlaySfxFromArray(SoundType::Spring, 0);
    EXPECT_EQ(raised, 0);
}

TEST_F(SoundManagerTest, MusicStartsThreeSecondsInAndFadesInToTheStoredVolume) {
    sound->PlayLobbyMusic();
    Frames(1);
    const auto& music = audio->Music();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Loop());
    EXPECT_EQ(silent->MusicClip(), "music_lobby");
    bool startedThreeIn = false;
    for (const auto& r : silent->Records())
        if (r.kind == Kind::Music && r.clip == "music_lobby") startedThreeIn = r.fromSeconds == 3.0;
    EXPECT_TRUE(startedThreeIn);
    Seconds(1.5);
    // Halfway through the three-second fade the volume is about half of 0.35, that is 0.175; the
    // tolerance allows for the frame steps.
    EXPECT_NEAR(music.Volume(), 0.35f / 2, 0.02f);
    Seconds(1.6);
    EXPECT_NEAR(music.Volume(), 0.35f, 1e-4f);
}

TEST_F(SoundManagerTest, MusicToggleStoresAndReturnsToTheDefault) {
    // A volume other than the default, to show that switching off and on again returns to 0.35 and
    // not to the earlier 0.8.
    preferences->SetFloat("MusicVolume", 0.8f);
    sound->PlayGameplayMusic();
    Seconds(3.1);
    sound->ChangeMusicVolume();
    EXPECT_EQ(preferences->GetFloat("MusicVolume"), 0.0f);
    EXPECT_FALSE(audio->Music().IsPlaying());
    sound->PlayLobbyMusic();  // switched off: the clip changes, nothing is heard
    EXPECT_FALSE(audio->Music().IsPlaying());
    EXPECT_EQ(audio->Music().Clip()->name, "music_lobby");
    sound->ChangeMusicVolume();
    EXPECT_EQ(preferences->GetFloat("MusicVolume"), 0.35f);
    Seconds(3.1);
    EXPECT_NEAR(audio->Music().Volume(), 0.35f, 1e-4f);

    sound->ChangeSFXVolume();
    EXPECT_EQ(sound->SFXSoundVolume(), 0.0f);
    EXPECT_EQ(audio->Effects().Volume(), 0.0f);
    sound->ChangeSFXVolume();
    EXPECT_EQ(sound->SFXSoundVolume(), 1.0f);
}

TEST_F(SoundManagerTest, MusicClipsAreLongEnoughToLoop) {
    for (const auto& name : {sound->Catalogue()._bgLobbyMusic, sound->Catalogue()._bgGameplayMusic}) {
        auto clip = audio->Clip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GE(clip->lengthSeconds, 30.0) << name;
    }
}

TEST(SoundCatalogue, MalformedEntriesAreLeftEmpty) {
    // A number or null where a name belongs gives an empty name, and a number inside a list is
    // skipped while its neighbours stay.
    auto s = SoundScriptableObject::Parse(R"({"coin1": 5, "coin2": "c2", "swipeSounds": ["a", 3, "b"], "lock": null})",
                                          "test");
    EXPECT_EQ(s._coin1, "");
    EXPECT_EQ(s._coin2, "c2");
    EXPECT_EQ(s._swipeSounds, (std::vector<std::string>{"a", "b"}));
    // Text that is not JSON at all gives an empty catalogue and does not throw.
    EXPECT_TRUE(SoundScriptableObject::Parse("not json", "test")._coin2.empty());
}

}  // namespace
}  // namespace zob
