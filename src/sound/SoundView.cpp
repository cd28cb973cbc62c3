/*
 * Connects SoundManager's events to the effects and music players for as long as the component
 * lives. A music change arrives as a clip event, which only loads the clip, and then a volume
 * event, which starts it with a fade. Each positive volume event restarts the track, whether it
 * comes from a new clip, the settings button or the end of a mute.
 */
#include "sound/SoundView.h"

#include "engine/anim/Tweens.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioService.h"
#include "sound/SoundManager.h"

namespace zob {

SoundView::SoundView(SoundManager& manager, engine::AudioService& audio)
    : _soundManager(manager), _audio(audio), _sfx(audio.Effects()), _bgMusic(audio.Music()) {}

// Subscribed as soon as it exists, so music asked for in the scene's first frame is not missed.
void SoundView::Awake() {
    _subscriptions.Add(_soundManager.PlaySfxSound.Add([this](const std::string& c) { OnPlaySfx(c); }));
    _subscriptions.Add(_soundManager.PlayBgMusic.Add([this](const std::string& c) { OnPlayBgMusic(c); }));
    _subscriptions.Add(_soundManager.SetSfxSoundVolume.Add([this](float v) { OnSetSfxVolume(v); }));
    _subscriptions.Add(_soundManager.SetBgMusicVolume.Add([this](float v) { OnSetBgMusicVolume(v); }));
    // Has to come after the subscriptions: it raises the stored volumes once, and the handlers
    // above must be in place to receive them.
    _soundManager.Initialize();
}

void SoundView::OnDestroy() {
    // The handlers capture this, so they are removed before the component goes away. The music
    // player is only referenced, not owned, and is stopped explicitly.
    _subscriptions.Dispose();
    _bgMusic.Stop();
}

void SoundView::OnPlaySfx(const std::string& clip) { _sfx.PlayOneShot(_audio.Clip(clip)); }

void SoundView::OnPlayBgMusic(const std::string& clip) {
    _bgMusic.SetLoop(true);
    _bgMusic.SetClip(_audio.Clip(clip));
}

void SoundView::OnSetSfxVolume(float volume) { _sfx.SetVolume(volume); }

void SoundView::OnSetBgMusicVolume(float volume) {
    auto& tweens = GetEngine().Tweens();
    // Ends a fade still running for this view, which would otherwise go on writing its own volume
    // over the new one.
    engine::Tweens::Kill(*this, tweens);
    if (volume <= 0) {
        _bgMusic.Stop();
        _bgMusic.SetVolume(0);
        return;
    }
    // A clip shorter than the lead-in starts from its beginning rather than past its end.
    const auto& clip = _bgMusic.Clip();
    // A 2.5 s clip starts at 0, a 90 s clip at 3 s; having no clip also gives 0.
    const bool longEnough = clip && clip->lengthSeconds > MusicStartSeconds;
    _bgMusic.SetTime(longEnough ? MusicStartSeconds : 0);
    _bgMusic.SetVolume(0);
    _bgMusic.Play();
    engine::Tweens::To<float>(
        tweens, this, [this] { return _bgMusic.Volume(); }, [this](float v) { _bgMusic.SetVolume(v); }, volume,
        MusicFadeSeconds)
        .SetEase(engine::Ease::Linear);
}

}  // namespace zob
