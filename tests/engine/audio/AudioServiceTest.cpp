/*
 * Tests clip lookup, sound effects and music through AudioService. Most tests put a
 * SilentAudioBackend under the service and read back the records it keeps, so volumes and order
 * can be checked exactly without a sound device. One test opens the SDL backend on the dummy
 * driver to decode and play real clips. Both kinds read the sound files from the source tree.
 */
#include "engine/audio/AudioService.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

using namespace zob::engine;

namespace {

// Built from the source directory given at compile time, so the tests don't depend on the
// directory they are run from.
const std::filesystem::path Sounds = std::filesystem::path(ZOB_SOURCE_DIR) / "assets" / "sounds";

// Gives each test a fresh service. The service owns the backend, and silent is a plain pointer
// into it, taken before the move and good for as long as audio lives.
struct SilentFixture : ::testing::Test {
    SilentFixture() {
        auto backend = std::make_unique<SilentAudioBackend>();
        silent = backend.get();
        audio = std::make_unique<AudioService>(std::move(backend), Sounds);
    }
    SilentAudioBackend* silent;
    std::unique_ptr<AudioService> audio;
};

TEST_F(SilentFixture, RecordsEffectsAndMusicWithVolumes) {
    auto click = audio->Clip("click");
    ASSERT_TRUE(click);
    EXPECT_NEAR(click->lengthSeconds, 0.05, 0.001);
    audio->Effects().SetVolume(0.5f);
    audio->Effects().PlayOneShot(click);
    // The player's volume and the volume of the single shot multiply: 0.5 * 0.5 gives the 0.25
    // expected in r[1], while the shot before it stays at 0.5.
    audio->Effects().PlayOneShot(click, 0.5f);

    AudioPlayer& music = audio->Music();
    music.SetClip(audio->Clip("music_lobby"));
    music.SetLoop(true);
    music.SetTime(3);
    music.SetVolume(0);
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    // A change during playback must reach the running stream, yet it adds no record: the four
    // expected are two effects, one music start and one stop.
    music.SetVolume(0.35f);
    EXPECT_FLOAT_EQ(silent->MusicVolume(), 0.35f);
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());

    using K = SilentAudioBackend::Kind;
    const auto& r = silent->Records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, K::Effect);
    EXPECT_EQ(r[0].clip, "click");
    EXPECT_FLOAT_EQ(r[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(r[1].volume, 0.25f);
    EXPECT_EQ(r[2].kind, K::Music);
    EXPECT_EQ(r[2].clip, "music_lobby");
    EXPECT_TRUE(r[2].loop);
    EXPECT_DOUBLE_EQ(r[2].fromSeconds, 3);
    EXPECT_EQ(r[3].kind, K::MusicStop);
}

TEST_F(SilentFixture, MissingOrEscapingClipNamesGiveNoClip) {
    // "./click" would lead to a file that exists, so names have to be refused for their form and
    // not only when the file is missing.
    for (const char* name : {"no_such_clip", "../sounds/click", "/etc/passwd", "", "./click"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(audio->Clip(name));
    }
    audio->Effects().PlayOneShot(nullptr);
    audio->Music().Play();  // no clip: nothing happens
    EXPECT_TRUE(silent->Records().empty());
}

TEST_F(SilentFixture, StartingAnotherPlayersMusicTakesTheStreamOver) {
    AudioPlayer other(*audio);
    audio->Music().SetClip(audio->Clip("music_lobby"));
    other.SetClip(audio->Clip("music_gameplay"));
    audio->Music().Play();
    // There is one music stream for all players, so starting here also makes the first player
    // report that it has stopped.
    other.Play();
    EXPECT_FALSE(audio->Music().IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_EQ(silent->MusicClip(), "music_gameplay");
}

// The real mixer on SDL's dummy audio driver: decodes our clips and plays them.
TEST(SdlAudio, PlaysOnTheDummyDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto device = SdlAudioBackend::Open(&error);
    ASSERT_TRUE(device) << error;
    AudioService audio(std::move(device), Sounds);
    EXPECT_FALSE(audio.IsSilent());
    auto music = audio.Clip("music_lobby");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->lengthSeconds, 32.0, 0.05);
    audio.Effects().PlayOneShot(audio.Clip("click"));
    audio.Music().SetClip(music);
    audio.Music().SetLoop(true);
    audio.Music().SetTime(3);
    audio.Music().Play();
    EXPECT_TRUE(audio.Music().IsPlaying());
    // Playback begins at the 3 s set above; the lower bound leaves a tenth of a second of slack.
    EXPECT_GE(audio.Music().Time(), 2.9);
    audio.Music().SetVolume(0.2f);
    audio.Music().Stop();
    EXPECT_FALSE(audio.Music().IsPlaying());
}

TEST(SdlAudio, CreateFallsBackToSilentOnRequest) {
    auto audio = AudioService::Create(/*silent=*/true, Sounds);
    EXPECT_TRUE(audio->IsSilent());
    EXPECT_TRUE(audio->Clip("coin1"));
}

}  // namespace
