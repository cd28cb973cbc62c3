#pragma once

#include <filesystem>
#include <string>

namespace zob {

// The desktop's stand-in for the publisher's account: one small JSON file per local player name,
// holding a random user id, the display name (UTF-8 as typed) and a random token. The token is a
// secret: it is never logged. Files are written atomically and readable by the owner only.
// A file that exists but cannot be read as an account is an error, never silently replaced: a new id
// would be a new player and the old one would be lost.
struct LocalAccount {
    std::string userId;
    std::string userName;
    std::string userToken;

    // Why LoadOrCreate failed: the file is there and holds no account (cut short, wrong types, a
    // stray byte, too large, too deep), or anything else (it cannot be opened, a write failed).
    enum class Problem { None, Damaged, Other };

    // Reads the account in `file`, or creates one for `displayName` when there is no file.
    // False with a message naming the file when it cannot be read or written. Never throws.
    static bool LoadOrCreate(const std::filesystem::path& file, const std::string& displayName, LocalAccount& out,
                             std::string& error, Problem* problem = nullptr);
    // Moves a damaged account file aside (<file>.corrupt, never over another file, never deleted),
    // so that the next LoadOrCreate makes a fresh account. The new path, or empty with `error`.
    static std::filesystem::path SetAside(const std::filesystem::path& file, std::string& error);

    // An account file larger than this is damage.
    static constexpr std::size_t MaxFileBytes = 64 * 1024;

    // A player name usable for an account: 1 to 64 bytes of valid UTF-8 without control characters
    // or slashes. Otherwise false with what is wrong.
    static bool IsUsableName(const std::string& name, std::string& why);
    // The name as a file or folder name: letters, digits, '.', '_' and '-' kept, anything else
    // (and a leading '.') as %XX, so different names never share a file.
    static std::string FileNameFor(const std::string& name);
    // The login name of whoever runs the client ("player" when the system does not tell).
    static std::string LoginName();
};

}  // namespace zob
