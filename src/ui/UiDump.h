#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zob::engine {
class Engine;
}

namespace zob {

// What is on screen, for scripts and tests that read the screen without pixels: every visible node
// that draws (an image or a text under enabled canvases with some alpha left), with its world
// rectangle in canvas pixels (origin bottom-left), its text and whether a tap would reach a button on it.
struct UiDump {
    struct Entry {
        std::string name;
        std::string path;  // slash path from the scene root
        float x = 0, y = 0, width = 0, height = 0;
        std::string text;
        bool takesInput = false;
    };

    static std::vector<Entry> Collect(engine::Engine& engine);
    static std::string ToJson(const std::vector<Entry>& entries);
    // False with the reason when the file cannot be written.
    static bool Write(engine::Engine& engine, const std::filesystem::path& file, std::string* error);
};

}  // namespace zob
