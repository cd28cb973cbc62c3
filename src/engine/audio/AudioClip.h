#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zob::engine {

// A sound loaded by name. The backend keeps whatever it needs to play it in `data`.
struct AudioClip {
    std::string name;
    std::filesystem::path path;
    double lengthSeconds = 0.0;
    std::shared_ptr<void> data;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace zob::engine
