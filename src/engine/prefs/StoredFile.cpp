#include "engine/prefs/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/base/JsonDepth.h"

namespace zob::engine {

StoredFile::Text StoredFile::Read(const std::filesystem::path& file, std::size_t maxBytes) {
    Text out;
    // Non-blocking, so a pipe put in the file's place cannot hold the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return out;
        out.exists = true;
        out.unreadable = true;
        out.error = "cannot be opened: " + std::string(std::strerror(errno));
        return out;
    }
    out.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.error = "is not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        out.error =
            "is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " it may have";
    } else {
        out.text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < out.text.size()) {
            const ssize_t n = ::read(fd, out.text.data() + got, out.text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.unreadable = true;
                out.error = "cannot be read: " + std::string(std::strerror(errno));
                break;
            }
            if (n == 0) break;  // shrank while we read: what is there is what we have
            got += static_cast<std::size_t>(n);
        }
        out.text.resize(got);
    }
    ::close(fd);
    if (!out.error.empty()) out.text.clear();
    return out;
}

bool StoredFile::ParseJson(std::string_view text, std::size_t maxDepth, nlohmann::json& out, std::string& error) {
    if (JsonNestingDepth(text) > maxDepth) {
        error = "nests deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Say where the reading stopped: a cut, a raw NUL or a stray byte is the likely damage.
        error = "is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const nlohmann::json::exception&) {
        // A number no double can hold (1e999) is refused as out of range rather than as a parse error.
        error = "holds a value that cannot be read (a number out of range)";
        return false;
    }
    return true;
}

std::filesystem::path StoredFile::AsideName(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    for (int i = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++i) {
        aside = file;
        aside += ".corrupt." + std::to_string(i);
    }
    return aside;
}

std::filesystem::path StoredFile::MoveAside(const std::filesystem::path& file, std::string& error) {
    const auto aside = AsideName(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        error = "cannot move " + file.string() + " aside: " + ec.message();
        return {};
    }
    return aside;
}

}  // namespace zob::engine
