// A preferences file of any content loads (as values or, when corrupt, as defaults with the file
// kept aside) and can be written again and read back to the same values.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "engine/prefs/Preferences.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("zob-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "preferences.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string s;
    int i = 0;
    {
        zob::engine::Preferences prefs(file);
        s = prefs.GetString("Language", "none");
        i = prefs.GetInt("MusicVolume", -7);
        prefs.SetInt("Fuzz", 1);  // writes whatever was read back out
    }
    zob::engine::Preferences again(file);
    if (again.GetString("Language", "none") != s || again.GetInt("MusicVolume", -7) != i || again.GetInt("Fuzz") != 1) {
        std::abort();
    }
    return 0;
}
