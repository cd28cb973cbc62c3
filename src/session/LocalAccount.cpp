/*
 * Keeps the player's id, name and token in a small JSON file and makes them up on the first run.
 * LoadOrCreate either reads an existing file and checks all three fields, or generates an id and
 * token and writes them. A file that exists but fails is never overwritten: the caller learns the
 * kind of problem and can use SetAside before trying again. The name helpers decide which names
 * are accepted, turn a name into a file name and find a default one.
 */
#include "session/LocalAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/StoredFile.h"

namespace zob {

namespace {

// Each byte becomes two digits, high half first: 0xA7 gives "a7", so the result is twice as long
// as the count asked for.
std::string RandomHex(std::size_t bytes) {
    std::random_device device;
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned v = device() & 0xFFu;
        out += Digits[v >> 4];
        out += Digits[v & 0xF];
    }
    return out;
}

bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        // The lead byte tells how many continuation bytes follow. 0x80 to 0xBF cannot start a
        // character, 0xC0 and 0xC1 would only encode ASCII the long way, and 0xF5 upwards lies
        // past the last code point, so these are refused.
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // A lone 0xC3 at the end needs index i + 1, which equals the size, so it is refused before
        // the loop below could read past the text.
        if (extra > 0 && i + extra >= s.size()) return false;  // cut short
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

// The limit counts bytes, not letters: 64 bytes hold 32 two-byte Cyrillic letters. On success, why
// is left as it was.
bool LocalAccount::IsUsableName(const std::string& name, std::string& why) {
    if (name.empty() || name.size() > 64) {
        why = "a player name takes 1 to 64 bytes";
        return false;
    }
    if (!ValidUtf8(name)) {
        why = "a player name must be valid UTF-8";
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') {
            why = "a player name may not hold control characters or slashes";
            return false;
        }
    }
    return true;
}

std::string LocalAccount::FileNameFor(const std::string& name) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Other bytes become % and two hex digits, and % itself is escaped too, so different names
        // never share a file name. A leading dot is escaped as well: ".." becomes "%2E.", which is
        // neither a hidden file nor the parent folder.
        const bool keep = std::isalnum(c) || c == '_' || c == '-' || (c == '.' && i > 0);
        if (keep && c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Digits[c >> 4];
            out += Digits[c & 0xF];
        }
    }
    return out;
}

// Tries the USER variable, then the system's user record, then a fixed name, so the result always
// passes IsUsableName.
std::string LocalAccount::LoginName() {
    std::string why;
    if (const char* user = std::getenv("USER"); user && IsUsableName(user, why)) return user;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && IsUsableName(pw->pw_name, why))
        return pw->pw_name;
    return "player";
}

// An id or token as we write them: printable, short; anything else is not ours.
bool UsableSecret(const std::string& s) {
    // A space is refused too, as 0x20 is below 0x21. The hex strings made below, 32 and 64
    // characters long, pass.
    if (s.empty() || s.size() > 256) return false;
    for (unsigned char c : s)
        if (c < 0x21 || c == 0x7F) return false;
    return true;
}

// On failure out is untouched and error says why. displayName is used only for a new account; an
// existing file keeps its stored name. It is not checked here, so pass one that IsUsableName
// accepts, or the account will not load again.
bool LocalAccount::LoadOrCreate(const std::filesystem::path& file, const std::string& displayName, LocalAccount& out,
                                std::string& error, Problem* problem) {
    Problem ignored;
    Problem& why = problem ? *problem : ignored;
    why = Problem::None;
    const auto read = engine::StoredFile::Read(file, MaxFileBytes);
    if (read.exists) {
        if (read.unreadable) {
            // Not damage a fresh account would mend: the file may be whole behind a permission.
            error = "the account file " + file.string() + " " + read.error;
            why = Problem::Other;
            return false;
        }
        std::string damage = read.error;
        nlohmann::json json;
        if (damage.empty() && engine::StoredFile::ParseJson(read.text, 4, json, damage)) {
            // A missing key, a value that is not text and a root that is not an object all give an
            // empty string, which the checks below refuse.
            auto field = [&json](const char* key) -> std::string {
                if (!json.is_object()) return {};
                auto it = json.find(key);
                return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            LocalAccount account{field("userId"), field("userName"), field("userToken")};
            std::string nameWhy;
            if (UsableSecret(account.userId) && UsableSecret(account.userToken) &&
                IsUsableName(account.userName, nameWhy)) {
                out = std::move(account);
                return true;
            }
            damage = "does not hold userId, userName and userToken as texts";
        }
        error = "the account file " + file.string() + " is damaged (it " + damage + ")";
        why = Problem::Damaged;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot create the account folder " + file.parent_path().string() + ": " + ec.message();
        why = Problem::Other;
        return false;
    }
    LocalAccount account;
    account.userId = RandomHex(16);
    account.userName = displayName;
    account.userToken = RandomHex(32);
    const nlohmann::json json = {
        {"userId", account.userId}, {"userName", account.userName}, {"userToken", account.userToken}};
    std::string writeError;
    if (!engine::AtomicFile::Write(file, json.dump(2) + "\n", 0600, &writeError)) {
        error = "cannot write the account file " + file.string() + ": " + writeError;
        why = Problem::Other;
        return false;
    }
    // Handed over only once the file is written, so the caller never plays under an account that
    // the next start could not find. Mode 0600 leaves the token readable to the file's owner
    // alone.
    out = std::move(account);
    return true;
}

// Once the damaged file has been moved, LoadOrCreate finds nothing at that path and creates a new
// account with a new id and token.
std::filesystem::path LocalAccount::SetAside(const std::filesystem::path& file, std::string& error) {
    return engine::StoredFile::MoveAside(file, error);
}

}  // namespace zob
