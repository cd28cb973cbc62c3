#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zob::testing {

// Where a picture test writes its PNGs. With ZOB_SCREENS_DIR set they are kept in that folder (to look
// at, or to redraw docs/screens); otherwise they go to a fresh temporary folder removed at the end, so
// every run of the suite still draws and saves each picture.
class PictureFolder {
public:
    PictureFolder() {
        if (const char* kept = std::getenv("ZOB_SCREENS_DIR"); kept && *kept) {
            _path = kept;
            _kept = true;
            std::error_code ec;
            std::filesystem::create_directories(_path, ec);
        } else {
            std::string pattern = (std::filesystem::temp_directory_path() / "zob-pictures-XXXXXX").string();
            if (::mkdtemp(pattern.data())) _path = pattern;
        }
    }
    ~PictureFolder() {
        std::error_code ec;
        if (!_kept && !_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    // The path of one picture in it.
    std::string operator/(const std::string& file) const { return (_path / file).string(); }
    const std::filesystem::path& Path() const { return _path; }
    bool Kept() const { return _kept; }

private:
    std::filesystem::path _path;
    bool _kept = false;
};

}  // namespace zob::testing
