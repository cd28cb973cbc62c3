#include "engine/resources/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zob::engine {

namespace {
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : _open)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

std::optional<FontFile> FontLibrary::FindSystemFont(const std::string& pattern) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::optional<FontFile> found;
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        FcPattern* requested = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
        FcChar8* wantFamily = nullptr;
        const bool hasWant = requested && FcPatternGetString(requested, FC_FAMILY, 0, &wantFamily) == FcResultMatch;
        bool familyOk = !hasWant;
        // fontconfig always answers with something; accept it only if the family is the one asked for.
        for (int i = 0; hasWant && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
            if (Lower(reinterpret_cast<char*>(family)) == Lower(reinterpret_cast<char*>(wantFamily))) familyOk = true;
        if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = FontFile{reinterpret_cast<char*>(file), index};
        }
        if (requested) FcPatternDestroy(requested);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return found;
}

const std::vector<FontFace>& FontLibrary::DefaultFaces() {
    if (!_defaults) {
        _defaults.emplace();
        for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
            auto regular = FindSystemFont(family);
            if (!regular) continue;
            FontFace face{*regular, *regular, true};
            if (auto bold = FindSystemFont(std::string(family) + ":bold"); bold && !(*bold == *regular)) {
                face.bold = *bold;
                face.syntheticBold = false;
            }
            _defaults->push_back(face);
        }
    }
    return *_defaults;
}

FontFace FontLibrary::FaceFromFile(const std::string& path) {
    FontFace face{{path, 0}, {path, 0}, true};
    // "Name.ttf" with "Name-Bold.ttf" beside it.
    std::filesystem::path p(path);
    auto bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
    std::error_code ec;
    if (std::filesystem::exists(bold, ec)) {
        face.bold = {bold.string(), 0};
        face.syntheticBold = false;
    }
    return face;
}

TTF_Font* FontLibrary::Open(const FontFace& face, int pixelSize, bool bold, bool italic) {
    pixelSize = std::max(pixelSize, 1);
    const FontFile& file = bold && !face.syntheticBold ? face.bold : face.regular;
    int style = TTF_STYLE_NORMAL;
    if (bold && face.syntheticBold) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    Key key{file.path, file.index, pixelSize, style};
    auto it = _open.find(key);
    if (it != _open.end()) return it->second;
    auto& bytes = _files[file.path];
    if (!bytes) {
        bytes = std::make_unique<std::string>();
        std::ifstream in(file.path, std::ios::binary);
        std::ostringstream all;
        if (in && (all << in.rdbuf())) *bytes = std::move(all).str();
    }
    TTF_Font* font = nullptr;
    if (!bytes->empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, file.index) : nullptr;
    }
    if (font) {
        TTF_SetFontStyle(font, style);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    _open.emplace(key, font);
    return font;
}

std::size_t FontLibrary::FaceFor(const std::vector<FontFace>& faces, char32_t cp, int pixelSize) {
    if (faces.size() <= 1 || cp < 0x80) return 0;
    auto& cache = _fallbackCache[&faces];
    auto it = cache.find(cp);
    if (it != cache.end()) return it->second;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        TTF_Font* f = Open(faces[i], pixelSize, false, false);
        if (f && TTF_GlyphIsProvided32(f, cp)) {
            chosen = i;
            break;
        }
    }
    cache.emplace(cp, static_cast<std::uint8_t>(chosen));
    return chosen;
}

}  // namespace zob::engine
