/*
 * Wraps SDL2_mixer: Open brings up the SDL audio subsystem and then the mixer, and the destructor
 * takes them down in reverse. Load decodes a file into a chunk that PlayEffect puts on a mixing
 * channel, while PlayMusic opens the same path again as a music stream and keeps it with the clip.
 * An effect handle is the mixer's channel number.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

namespace zob::engine {

namespace {

constexpr int EffectChannels = 16;

struct SdlClip {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;  // decoded on first use as music
    ~SdlClip() {
        if (music) Mix_FreeMusic(music);
        if (chunk) Mix_FreeChunk(chunk);
    }
};

// The cast holds only for clips made by this backend's Load.
SdlClip* Data(const AudioClip& clip) { return static_cast<SdlClip*>(clip.data.get()); }

// 0.5 becomes 64 of 128. The clamp also matters because SDL_mixer takes a negative volume as a
// query.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // Undoes the init above, since no backend will exist to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(EffectChannels);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioClipPtr SdlAudioBackend::Load(std::string name, const std::filesystem::path& file, std::string* error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        if (error) *error = Mix_GetError();
        return nullptr;
    }
    auto data = std::make_shared<SdlClip>();
    data->chunk = chunk;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // The mixer converts chunks to the device format, so the device's byte rate gives the length:
    // 44100 * 2 channels * 2 bytes = 176400, and 352800 bytes last 2 s.
    const double bytesPerSecond = static_cast<double>(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->path = file;
    clip->lengthSeconds = bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0;
    clip->data = std::move(data);
    return clip;
}

int SdlAudioBackend::PlayEffect(const AudioClip& clip, float volume) {
    SdlClip* data = Data(clip);
    if (!data || !data->chunk) return -1;
    // Pick the channel first so its volume is right from the first sample.
    int channel = Mix_GroupAvailable(-1);
    // With every channel busy, the longest-playing effect gives way to the new one.
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0) return -1;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MixVolume(volume));
    return Mix_PlayChannel(channel, data->chunk, 0);
}

void SdlAudioBackend::SetEffectVolume(int handle, const AudioClip& clip, float volume) {
    SdlClip* data = Data(clip);
    // Channels are reused, so a late call must not change a different clip now playing there.
    if (handle < 0 || !data || !Mix_Playing(handle) || Mix_GetChunk(handle) != data->chunk) return;
    Mix_Volume(handle, MixVolume(volume));
}

void SdlAudioBackend::PlayMusic(const AudioClip& clip, bool loop, double fromSeconds, float volume) {
    SdlClip* data = Data(clip);
    if (!data) return;
    if (!data->music) data->music = Mix_LoadMUS(clip.path.c_str());
    if (!data->music) return;
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_PlayMusic(data->music, loop ? -1 : 1) != 0) return;
    // Seeking acts on the music being played, so it has to follow Mix_PlayMusic.
    if (fromSeconds > 0) Mix_SetMusicPosition(fromSeconds);
}

void SdlAudioBackend::SetMusicVolume(float volume) { Mix_VolumeMusic(MixVolume(volume)); }

void SdlAudioBackend::StopMusic() { Mix_HaltMusic(); }

bool SdlAudioBackend::MusicPlaying() const { return Mix_PlayingMusic() != 0; }

double SdlAudioBackend::MusicPosition() const {
    // A negative result means the position is not available.
    double p = Mix_GetMusicPosition(nullptr);
    return p < 0 ? 0 : p;
}

}  // namespace zob::engine
