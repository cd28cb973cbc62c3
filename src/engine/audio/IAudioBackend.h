#pragma once

#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"

namespace zob::engine {

// What the players need from the sound device: one-shot effects that overlap,
// and one music stream.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // nullptr (and `error` filled) when the file cannot be decoded.
    virtual AudioClipPtr Load(std::string name, const std::filesystem::path& file, std::string* error) = 0;
    // Returns a handle for later volume changes, or -1 when nothing could play.
    virtual int PlayEffect(const AudioClip& clip, float volume) = 0;
    virtual void SetEffectVolume(int handle, const AudioClip& clip, float volume) = 0;
    virtual void PlayMusic(const AudioClip& clip, bool loop, double fromSeconds, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic() = 0;
    virtual bool MusicPlaying() const = 0;
    virtual double MusicPosition() const = 0;
};

}  // namespace zob::engine
