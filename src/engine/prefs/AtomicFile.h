#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zob::engine {

// Replaces a file so that a reader (or a crash at any moment) sees either the old
// contents or the new ones, never a mix: temp file in the same folder, fsync,
// rename over the target, fsync the folder.
class AtomicFile {
public:
    // Prefix of the temp files; leftovers of an interrupted write carry it.
    static constexpr std::string_view TempMarker = ".tmp-";

    // Returns false and fills `error` when the file could not be replaced; the old
    // file is then untouched.
    static bool Write(const std::filesystem::path& file, std::string_view contents, unsigned mode, std::string* error);

    // Removes temp files a killed writer left next to `file`.
    static void RemoveLeftovers(const std::filesystem::path& file);
};

}  // namespace zob::engine
