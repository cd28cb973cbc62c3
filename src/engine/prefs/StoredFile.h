#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zob::engine {

// Reading the small files the client keeps between runs (settings, the local account, receipts)
// so that no damage can stop a start: nothing here throws; a file larger than its limit, or one
// that is not a regular file (a folder, a pipe), is refused before anything is read; JSON that
// nests deeper than its limit is refused before it is parsed. A damaged file is moved aside under
// a name no other file has, so neither it nor an earlier one is ever lost.
class StoredFile {
public:
    struct Text {
        bool exists = false;
        std::string text;
        std::string error;  // empty when the whole file was read
        // It could not be opened or read (a permission, the disk), as opposed to holding the
        // wrong bytes: moving it aside would not mend that.
        bool unreadable = false;
    };
    static Text Read(const std::filesystem::path& file, std::size_t maxBytes);

    // False with `error` when the text is not JSON or nests deeper than maxDepth.
    static bool ParseJson(std::string_view text, std::size_t maxDepth, nlohmann::json& out, std::string& error);

    // <file>.corrupt, else <file>.corrupt.1, .2 …: the first name no file has.
    static std::filesystem::path AsideName(const std::filesystem::path& file);
    // Renames `file` to AsideName(file); the new path, or empty with `error`.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);
};

}  // namespace zob::engine
