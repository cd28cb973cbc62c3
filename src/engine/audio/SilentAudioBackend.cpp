/*
 * Stands in for a sound device by appending a record for each effect, music start and music stop.
 * Load checks that the file exists and reads its length from the WAV header without decoding any
 * samples. A file whose header can't be used still loads, with length 0.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <fstream>

namespace zob::engine {

namespace {

// Length from a PCM WAV header, so clip lengths match what the device would play.
double WavLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::string_view(riff, 4) != "RIFF" || std::string_view(riff + 8, 4) != "WAVE") return 0;
    std::uint32_t byteRate = 0;
    // Chunks may come in any order with unknown ones between them; the cap bounds the walk through
    // a malformed file.
    for (int guard = 0; guard < 64; ++guard) {
        char head[8];
        if (!in.read(head, 8)) return 0;
        // Sizes are little-endian; going through unsigned char keeps bytes above 127 from
        // sign-extending.
        std::uint32_t size = static_cast<unsigned char>(head[4]) | static_cast<unsigned char>(head[5]) << 8 |
                             static_cast<unsigned char>(head[6]) << 16 |
                             static_cast<std::uint32_t>(static_cast<unsigned char>(head[7])) << 24;
        std::string_view id(head, 4);
        if (id == "fmt ") {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            byteRate = static_cast<unsigned char>(fmt[8]) | static_cast<unsigned char>(fmt[9]) << 8 |
                       static_cast<unsigned char>(fmt[10]) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(fmt[11])) << 24;
            // Skips the rest of a longer fmt chunk, plus the pad byte that follows an odd size.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            // 352800 bytes at 176400 per second give 2 s; a data chunk ahead of fmt gives 0.
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

}  // namespace

AudioClipPtr SilentAudioBackend::Load(std::string name, const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = "no such file: " + file.string();
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->path = file;
    clip->lengthSeconds = WavLength(file);
    return clip;
}

int SilentAudioBackend::PlayEffect(const AudioClip& clip, float volume) {
    _records.push_back({Kind::Effect, clip.name, volume, false, 0});
    return _nextHandle++;
}

void SilentAudioBackend::PlayMusic(const AudioClip& clip, bool loop, double fromSeconds, float volume) {
    _records.push_back({Kind::Music, clip.name, volume, loop, fromSeconds});
    _musicClip = clip.name;
    _musicVolume = volume;
    _musicFrom = fromSeconds;
    _musicPlaying = true;
}

void SilentAudioBackend::StopMusic() {
    // Stopping twice leaves one record, which carries the latest music volume.
    if (_musicPlaying) _records.push_back({Kind::MusicStop, _musicClip, _musicVolume, false, 0});
    _musicPlaying = false;
}

}  // namespace zob::engine
