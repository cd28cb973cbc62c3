/*
 * Builds the audio system on a real or silent backend and loads clips by name. Create picks the
 * backend, and the constructor makes two players that share it and its one music stream. Clip
 * looks in the cache first, then checks the name and searches the sounds folder, and stores the
 * outcome either way.
 */
#include "engine/audio/AudioService.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"

namespace zob::engine {

namespace {

// Clip names come from catalogues; keep them inside the sounds folder.
bool IsSafeName(std::string_view name) {
    // An absolute name would replace the folder when the two paths are joined. Subfolders are
    // allowed: "ui/click" passes, while "ui/../click" is refused for its ".." part.
    if (name.empty() || name.front() == '/') return false;
    std::filesystem::path p(name);
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return name.find('\0') == std::string_view::npos;
}

}  // namespace

AudioService::AudioService(std::unique_ptr<IAudioBackend> backend, std::filesystem::path soundsFolder)
    : _backend(std::move(backend)), _folder(std::move(soundsFolder)) {
    _silent = dynamic_cast<SilentAudioBackend*>(_backend.get()) != nullptr;
    // The players take the backend's address as they are built, so _backend must be set before
    // this.
    _music = std::make_unique<AudioPlayer>(*this);
    _effects = std::make_unique<AudioPlayer>(*this);
}

AudioService::~AudioService() {
    // Players and clips go before the device they play on.
    _music.reset();
    _effects.reset();
    _clips.clear();
    _backend.reset();
}

std::unique_ptr<AudioService> AudioService::Create(bool silent, std::filesystem::path soundsFolder) {
    if (!silent) {
        std::string error;
        if (auto device = SdlAudioBackend::Open(&error))
            return std::make_unique<AudioService>(std::move(device), std::move(soundsFolder));
        // A failed open falls through to the silent backend, so the caller gets a service in
        // either case.
        Log::Warning("Audio: no sound device (" + error + "); playing silently");
    }
    return std::make_unique<AudioService>(std::make_unique<SilentAudioBackend>(), std::move(soundsFolder));
}

AudioClipPtr AudioService::Clip(std::string_view name) {
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    AudioClipPtr clip;
    if (!IsSafeName(name)) {
        Log::Error("Audio: refused clip name \"" + std::string(name) + "\"");
    } else {
        std::string error = "not found";
        // The first file that exists decides: if click.wav is there but cannot be decoded,
        // click.ogg is not tried. With no file at all, the error stays "not found".
        for (const char* ext : {".wav", ".ogg", ".mp3"}) {
            std::filesystem::path file = _folder / (std::string(name) + ext);
            // With an error code, a failed lookup counts as no file instead of throwing.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            clip = _backend->Load(std::string(name), file, &error);
            break;
        }
        if (!clip) Log::Error("Audio: cannot load clip \"" + std::string(name) + "\": " + error);
    }
    // A missing clip is remembered too, so it is reported once, not every time it is asked for.
    _clips.emplace(std::string(name), clip);
    return clip;
}

}  // namespace zob::engine
