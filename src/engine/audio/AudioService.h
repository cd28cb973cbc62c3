#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/IAudioBackend.h"

namespace zob::engine {

class AudioPlayer;

// Owns the sound device (real or silent), the clips loaded by name from the sounds
// folder, and the two players the game uses: music and effects.
class AudioService {
public:
    AudioService(std::unique_ptr<IAudioBackend> backend, std::filesystem::path soundsFolder);
    ~AudioService();

    // The real device, or the silent one (with a warning) when none can be opened.
    static std::unique_ptr<AudioService> Create(bool silent, std::filesystem::path soundsFolder);

    // "click" finds <folder>/click.wav (or .ogg, .mp3); cached; nullptr (logged once) when missing.
    AudioClipPtr Clip(std::string_view name);

    AudioPlayer& Music() { return *_music; }
    AudioPlayer& Effects() { return *_effects; }
    IAudioBackend& Backend() { return *_backend; }
    bool IsSilent() const { return _silent; }

private:
    friend class AudioPlayer;

    std::unique_ptr<IAudioBackend> _backend;
    std::filesystem::path _folder;
    std::map<std::string, AudioClipPtr, std::less<>> _clips;
    std::unique_ptr<AudioPlayer> _music;
    std::unique_ptr<AudioPlayer> _effects;
    const AudioPlayer* _streamOwner = nullptr;
    bool _silent = false;
};

}  // namespace zob::engine
