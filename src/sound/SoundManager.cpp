/*
 * Turns sound requests into events carrying a clip name or a volume, which SoundView subscribes
 * to. The volumes are read from the preferences each time, with no copy kept in a member, so a
 * toggle shows up in the next read. Effects pass through Raise, which drops empty names. Music
 * goes out as two events, first the clip and then the volume, and the order matters because
 * SoundView starts playback on the volume event.
 */
#include "sound/SoundManager.h"

#include "engine/prefs/Preferences.h"

namespace zob {

namespace {
// Has static storage so that Pick can return a reference to it when a list is empty.
const std::string NoClip;
}

SoundManager::SoundManager(SoundScriptableObject catalogue, engine::Preferences& preferences)
    : _catalogue(std::move(catalogue)), _preferences(preferences), _random(std::random_device{}()) {}

float SoundManager::SFXSoundVolume() const { return _preferences.GetFloat(SfxVolumeKey, DefaultSfxVolume); }
float SoundManager::BgMusicVolume() const { return _preferences.GetFloat(MusicVolumeKey, DefaultMusicVolume); }

void SoundManager::Initialize() {
    SetSfxSoundVolume.Invoke(SFXSoundVolume());
    SetBgMusicVolume.Invoke(BgMusicVolume());
}

void SoundManager::Raise(const std::string& clip) {
    if (!clip.empty()) PlaySfxSound.Invoke(clip);
}

const std::string& SoundManager::Pick(const std::vector<std::string>& list) {
    if (list.empty()) return NoClip;
    // Both bounds are inclusive, hence size - 1: three clips give 0 to 2. The empty check has to
    // come first, because 0 - 1 would wrap to a huge unsigned bound.
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    return list[pick(_random)];
}

void SoundManager::PlaySFX(SoundType type) {
    const auto& c = _catalogue;
    switch (type) {
        case SoundType::Swipe: return Raise(Pick(c._swipeSounds));
        case SoundType::ButtonClick: return Raise(Pick(c._buttonSounds));
        case SoundType::LevelUp: return Raise(Pick(c._levelUpSounds));
        case SoundType::Coin1: return Raise(c._coin1);
        case SoundType::Coin2: return Raise(c._coin2);
        case SoundType::Win: return Raise(c._win);
        case SoundType::Lose: return Raise(c._lose);
        case SoundType::CardPlace: return Raise(c._cardPlace);
        case SoundType::CardShuffle: return Raise(c._cardShuffle);
        case SoundType::LongLaught: return Raise(c._longLaught);
        case SoundType::CardFlip: return Raise(c._cardFlip);
        case SoundType::PlopBubble: return Raise(c._plopBubble);
        case SoundType::Lock: return Raise(c._lock);
        case SoundType::SkipUser: return Raise(c._skipUser);
        case SoundType::GameEndWon: return Raise(c._gameEndWon);
        case SoundType::GameEndLose: return Raise(c._gameEndLose);
        // Silent here. Spring and Vibrant need an index and are played through PlaySfxFromArray.
        case SoundType::MainMusic:
        case SoundType::Spring:
        case SoundType::Vibrant: return;
    }
}

void SoundManager::PlaySfxFromArray(SoundType type, int index) {
    // Stays null for types other than Vibrant and Spring, and the check below then returns without
    // a sound.
    const std::vector<std::string>* list = nullptr;
    if (type == SoundType::Vibrant) list = &_catalogue._vibrantSounds;
    if (type == SoundType::Spring) list = &_catalogue._springSounds;
    // The caller's count of special cards in a row is not bounded by the list.
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return;
    Raise((*list)[static_cast<std::size_t>(index)]);
}

void SoundManager::PlayLobbyMusic() {
    PlayBgMusic.Invoke(_catalogue._bgLobbyMusic);
    // Must follow the clip event: SoundView picks the start position from the length of the clip
    // already set.
    SetBgMusicVolume.Invoke(BgMusicVolume());
}

void SoundManager::PlayGameplayMusic() {
    PlayBgMusic.Invoke(_catalogue._bgGameplayMusic);
    SetBgMusicVolume.Invoke(BgMusicVolume());
}

void SoundManager::ChangeMusicVolume() {
    // A two-state switch: a level above 0 goes to 0, and 0 goes to the default, so 0.35 becomes 0
    // and then 0.35 again.
    const float next = BgMusicVolume() > 0 ? 0.0f : DefaultMusicVolume;
    SetBgMusicVolume.Invoke(next);
    _preferences.SetFloat(MusicVolumeKey, next);
}

// Unmuting sends the stored volume. If that is 0 the music stays off; if it is positive, SoundView
// starts the clip again from its lead-in position.
void SoundManager::MuteMusicForNow(bool muted) { SetBgMusicVolume.Invoke(muted ? 0.0f : BgMusicVolume()); }

void SoundManager::ChangeSFXVolume() {
    const float next = SFXSoundVolume() > 0 ? 0.0f : DefaultSfxVolume;
    SetSfxSoundVolume.Invoke(next);
    _preferences.SetFloat(SfxVolumeKey, next);
}

}  // namespace zob
