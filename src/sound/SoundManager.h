#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "engine/base/Object.h"
#include "engine/reactive/Event.h"
#include "sound/SoundScriptableObject.h"
#include "sound/SoundType.h"

namespace zob::engine {
class Preferences;
}

namespace zob {

// Chooses clips and keeps the two stored volumes; it never touches audio itself. SoundView turns
// its events into playback. Clips are named as in the sounds folder. Main thread only.
class SoundManager : public engine::Object {
public:
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SfxVolumeKey = "SfxSoundVolume";
    static constexpr float DefaultMusicVolume = 0.35f;
    static constexpr float DefaultSfxVolume = 1.0f;

    SoundManager(SoundScriptableObject catalogue, engine::Preferences& preferences);

    engine::Event<const std::string&> PlaySfxSound;
    engine::Event<const std::string&> PlayBgMusic;
    engine::Event<float> SetSfxSoundVolume;
    engine::Event<float> SetBgMusicVolume;

    void Initialize();
    void PlaySFX(SoundType type);
    // Only Vibrant and Spring have lists to index; an index past the list plays nothing.
    void PlaySfxFromArray(SoundType type, int index);
    void PlayLobbyMusic();
    void PlayGameplayMusic();
    void ChangeMusicVolume();
    // Silences the music for a while (the game result) and brings the stored volume back; the stored
    // preference is never written.
    void MuteMusicForNow(bool muted);
    void ChangeSFXVolume();

    float SFXSoundVolume() const;
    float BgMusicVolume() const;

    const SoundScriptableObject& Catalogue() const { return _catalogue; }
    // The random picks of Swipe, ButtonClick and LevelUp, made repeatable for tests.
    void SetRandomSeed(std::uint32_t seed) { _random.seed(seed); }

private:
    void Raise(const std::string& clip);
    const std::string& Pick(const std::vector<std::string>& list);

    SoundScriptableObject _catalogue;
    engine::Preferences& _preferences;
    std::mt19937 _random;
};

}  // namespace zob
