#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/reactive/CompositeDisposable.h"

namespace zob::engine {
class AudioPlayer;
class AudioService;
}  // namespace zob::engine

namespace zob {

class SoundManager;

// The scene's audio: plays the manager's effects on the effects player and its music, looped, on
// the music player. A music change starts the clip 3 s in and fades it in over 3 s.
class SoundView : public engine::Component {
public:
    static constexpr double MusicStartSeconds = 3.0;
    static constexpr double MusicFadeSeconds = 3.0;

    SoundView(SoundManager& manager, engine::AudioService& audio);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnPlaySfx(const std::string& clip);
    void OnPlayBgMusic(const std::string& clip);
    void OnSetSfxVolume(float volume);
    void OnSetBgMusicVolume(float volume);

    SoundManager& _soundManager;
    engine::AudioService& _audio;
    engine::AudioPlayer& _sfx;
    engine::AudioPlayer& _bgMusic;
    engine::CompositeDisposable _subscriptions;
};

}  // namespace zob
