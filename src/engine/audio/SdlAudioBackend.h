#pragma once

#include <memory>
#include <string>

#include "engine/audio/IAudioBackend.h"

namespace zob::engine {

// The sound device through SDL2_mixer: effects on mixing channels, music on the music stream.
class SdlAudioBackend final : public IAudioBackend {
public:
    // nullptr and `error` filled when no audio device can be opened.
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error);
    ~SdlAudioBackend() override;

    AudioClipPtr Load(std::string name, const std::filesystem::path& file, std::string* error) override;
    int PlayEffect(const AudioClip& clip, float volume) override;
    void SetEffectVolume(int handle, const AudioClip& clip, float volume) override;
    void PlayMusic(const AudioClip& clip, bool loop, double fromSeconds, float volume) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;
    bool MusicPlaying() const override;
    double MusicPosition() const override;

private:
    SdlAudioBackend() = default;
};

}  // namespace zob::engine
