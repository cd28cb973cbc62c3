/*
 * Keeps two things apart: a growing list of play and stop records, and the current music state
 * that the query methods read. No time passes here, so music counts as playing until StopMusic,
 * even when it was started without looping.
 */
#pragma once

#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace zob::engine {

// Plays nothing and remembers what would have been heard; for tests and headless runs.
class SilentAudioBackend final : public IAudioBackend {
public:
    enum class Kind { Effect, Music, MusicStop };
    struct Record {
        Kind kind;
        std::string clip;
        float volume = 0;
        bool loop = false;
        double fromSeconds = 0;
    };

    AudioClipPtr Load(std::string name, const std::filesystem::path& file, std::string* error) override;
    int PlayEffect(const AudioClip& clip, float volume) override;
    void SetEffectVolume(int, const AudioClip&, float) override {}
    void PlayMusic(const AudioClip& clip, bool loop, double fromSeconds, float volume) override;
    // Changes the state only; no record is added.
    void SetMusicVolume(float volume) override { _musicVolume = volume; }
    void StopMusic() override;
    bool MusicPlaying() const override { return _musicPlaying; }
    // Stays at the offset given to PlayMusic, also after a stop.
    double MusicPosition() const override { return _musicFrom; }

    const std::vector<Record>& Records() const { return _records; }
    // Leaves the music state and the handle counter as they are.
    void ClearRecords() { _records.clear(); }
    float MusicVolume() const { return _musicVolume; }
    const std::string& MusicClip() const { return _musicClip; }

private:
    std::vector<Record> _records;
    std::string _musicClip;
    float _musicVolume = 0;
    double _musicFrom = 0;
    bool _musicPlaying = false;
    int _nextHandle = 0;
};

}  // namespace zob::engine
