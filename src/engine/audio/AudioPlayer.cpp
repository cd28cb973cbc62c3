/*
 * Plays one clip on the backend's single music stream and overlapping effects beside it. Players
 * share the stream through the service's _streamOwner: Play claims it, and a player that lost it
 * keeps _playing set but no longer counts as playing. Stop, SetVolume and the destructor check
 * ownership before touching the stream, so they leave another player's music alone.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/audio/AudioService.h"
#include "engine/audio/IAudioBackend.h"

namespace zob::engine {

AudioPlayer::AudioPlayer(AudioService& service) : _service(&service), _backend(&service.Backend()) {}

AudioPlayer::~AudioPlayer() {
    if (_service->_streamOwner == this) {
        if (_playing) _backend->StopMusic();
        _service->_streamOwner = nullptr;
    }
}

double AudioPlayer::Time() const { return IsPlaying() ? _backend->MusicPosition() : _time; }

void AudioPlayer::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (IsPlaying()) _backend->SetMusicVolume(_volume);
    for (const Shot& s : _shots) _backend->SetEffectVolume(s.handle, *s.clip, _volume * s.scale);
}

void AudioPlayer::Play() {
    if (!_clip) return;
    _backend->PlayMusic(*_clip, _loop, _time, _volume);
    _playing = true;
    _service->_streamOwner = this;
}

void AudioPlayer::Stop() {
    if (IsPlaying()) _backend->StopMusic();
    _playing = false;
    // The next Play starts from the beginning unless SetTime is called first.
    _time = 0;
}

bool AudioPlayer::IsPlaying() const { return _playing && _service->_streamOwner == this && _backend->MusicPlaying(); }

void AudioPlayer::PlayOneShot(const AudioClipPtr& clip, float scale) {
    if (!clip) return;
    // Forget finished shots so the list stays as short as what can still be heard.
    constexpr std::size_t Keep = 32;
    // At 32 entries the 16 oldest go, and SetVolume no longer reaches those.
    if (_shots.size() >= Keep) _shots.erase(_shots.begin(), _shots.begin() + (_shots.size() - Keep / 2));
    int handle = _backend->PlayEffect(*clip, _volume * scale);
    if (handle >= 0) _shots.push_back({handle, clip, scale});
}

}  // namespace zob::engine
