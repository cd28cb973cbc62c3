#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zob::engine {

// Typed key-value settings that survive a restart, kept in one JSON file.
// A key holds one type; asking for it as another type answers the default.
// Every Set writes the file at once (atomically, owner-only); a missing file reads
// as defaults, a corrupt one as defaults too, after being moved aside as
// <file>.corrupt so that nothing is silently lost. Safe to use from any thread.
class Preferences {
public:
    static constexpr std::string_view FileName = "preferences.json";

    explicit Preferences(std::filesystem::path file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // <dataDir> when given, else $XDG_CONFIG_HOME/zobzob, else ~/.config/zobzob.
    static std::filesystem::path DefaultFolder(const std::optional<std::filesystem::path>& dataDir = {});

    int GetInt(std::string_view key, int def = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float def = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string def = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now; Set* already do, so this only matters after a failed write.
    // Returns false when the file could not be written.
    bool Save();

    const std::filesystem::path& File() const { return _file; }

private:
    struct State;
    void Load();
    bool SaveLocked();

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::unique_ptr<State> _state;
};

}  // namespace zob::engine
