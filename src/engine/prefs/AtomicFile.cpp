/*
 * Replaces a file in one step: the new contents go to a temp file beside the target, are flushed
 * to disk and then take over the target's name by rename. If a step up to the rename fails, any
 * temp file is unlinked, the system error is reported and the target stays as it was. A process
 * killed midway can leave its temp file behind, which a separate clean-up finds by name.
 */
#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include "engine/web/BrowserStorage.h"
#endif

namespace zob::engine {

namespace {

// Reads errno, so it has to run before clean-up calls that could change it; `discard` therefore
// calls it ahead of close and unlink.
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what) + ": " + std::strerror(errno);
    return false;
}

// write may accept only part of the data or be interrupted by a signal, so the loop goes on with
// what remains.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
#ifdef __EMSCRIPTEN__
    // The page's files live in memory: what lasts is the copy in IndexedDB.
    (void)folder;
    web::FlushStorage();
    return;
#endif
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view contents, unsigned mode,
                       std::string* error) {
    const std::filesystem::path folder = file.parent_path();
    std::string tmpl = (folder / file.filename()).string();
    tmpl += TempMarker;
    tmpl += "XXXXXX";
    // mkstemp creates the file 0600, so the contents are never readable by others, even briefly.
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create " + tmpl);
    auto discard = [&](std::string what) {
        bool r = Fail(error, std::move(what));
        ::close(fd);
        ::unlink(tmpl.c_str());
        return r;
    };
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return discard("cannot set the mode of " + tmpl);
    if (!WriteAll(fd, contents)) return discard("cannot write " + tmpl);
    // Has to precede the rename: otherwise a crash could leave the target's name on contents that
    // never reached the disk.
    if (::fsync(fd) != 0) return discard("cannot flush " + tmpl);
    if (::close(fd) != 0) {
        fd = -1;
        bool r = Fail(error, "cannot close " + tmpl);
        ::unlink(tmpl.c_str());
        return r;
    }
    if (::rename(tmpl.c_str(), file.c_str()) != 0) {
        bool r = Fail(error, "cannot replace " + file.string());
        ::unlink(tmpl.c_str());
        return r;
    }
    // Makes the rename itself durable. A failure in there is not reported, as the new file is
    // already in place.
    SyncFolder(folder);
    return true;
}

// Call this while no Write to the same file is under way, since a live temp file matches the
// pattern too.
void AtomicFile::RemoveLeftovers(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + std::string(TempMarker);
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly our pattern: prefix plus the six characters mkstemp fills in.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code rmEc;
            std::filesystem::remove(it->path(), rmEc);
        }
    }
}

}  // namespace zob::engine
