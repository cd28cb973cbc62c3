// The browser build's "system" fonts: a page has none that SDL_ttf can open, so the build packs the
// same families the desktop finds through fontconfig into BundledFontsFolder (see
// src/app/web/WebClient.cmake). Patterns are read as fontconfig's "Family" or "Family:bold".
#include "engine/resources/FontLibrary.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace zob::engine {

namespace {

constexpr std::string_view BundledFontsFolder = "/zob/fonts";

struct BundledFamily {
    std::string_view family;  // lower case
    std::string_view regular;
    std::string_view bold;  // empty: the regular file (bold is synthesised)
};

constexpr BundledFamily Families[] = {
    {"dejavu sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"wenquanyi micro hei", "wqy-microhei.ttc", ""},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<FontFile> FontLibrary::FindSystemFont(const std::string& pattern) {
    const auto colon = pattern.find(':');
    const std::string family = Lower(pattern.substr(0, colon));
    const std::string style = colon == std::string::npos ? "" : Lower(pattern.substr(colon + 1));
    const bool bold = style.find("bold") != std::string::npos;
    for (const BundledFamily& f : Families) {
        if (f.family != family) continue;
        const std::string_view file = bold && !f.bold.empty() ? f.bold : f.regular;
        const std::filesystem::path path = std::filesystem::path(BundledFontsFolder) / file;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
        return FontFile{path.string(), 0};
    }
    return std::nullopt;
}

}  // namespace zob::engine
