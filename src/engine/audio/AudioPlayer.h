#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace zob::engine {

class AudioService;
class IAudioBackend;

// A sound source: a clip played (optionally looping) from a position, and one-shot
// effects that overlap. Only one player plays music at a time: the device has one
// music stream, so starting one player's clip stops another's.
class AudioPlayer {
public:
    explicit AudioPlayer(AudioService& service);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void SetClip(AudioClipPtr clip) { _clip = std::move(clip); }
    const AudioClipPtr& Clip() const { return _clip; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Loop() const { return _loop; }
    // Where the next Play starts, in seconds into the clip.
    void SetTime(double seconds) { _time = seconds < 0 ? 0 : seconds; }
    double Time() const;

    // 0..1; applies at once to what this player is playing.
    void SetVolume(float volume);
    float Volume() const { return _volume; }

    void Play();
    void Stop();
    bool IsPlaying() const;

    // The clip once, over whatever is playing; `scale` multiplies the player's volume.
    void PlayOneShot(const AudioClipPtr& clip, float scale = 1.0f);

private:
    struct Shot {
        int handle;
        AudioClipPtr clip;
        float scale;
    };

    AudioService* _service;
    IAudioBackend* _backend;
    AudioClipPtr _clip;
    std::vector<Shot> _shots;
    float _volume = 1.0f;
    double _time = 0;
    bool _loop = false;
    bool _playing = false;
};

}  // namespace zob::engine
