/*
 * Turns a face, size and style into an open SDL_ttf font, and picks which face of a fallback chain
 * shows a code point. Open is the centre: it caches fonts by path, index, size and style, and
 * opens them from file bytes held in _files. FaceFor probes faces through Open and remembers the
 * answers. DefaultFaces and FaceFromFile build the face descriptions that Open takes.
 */
#include "engine/resources/FontLibrary.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <stdexcept>

#include "engine/prefs/StoredFile.h"

namespace zob::engine {

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : _open)
        if (font) TTF_CloseFont(font);
    TTF_Quit();
}

const std::vector<FontFace>& FontLibrary::DefaultFaces() {
    if (!_defaults) {
        // Filled before the search, so a chain that ends up empty is remembered too and fontconfig
        // is not asked again.
        _defaults.emplace();
        for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
            auto regular = FindSystemFont(family);
            if (!regular) continue;
            FontFace face{*regular, *regular, true};
            // When the bold query answers with the regular file itself, the family has no separate
            // bold and the face stays synthetic.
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

// The library owns the returned font and closes it in the destructor, so callers must not close
// it.
TTF_Font* FontLibrary::Open(const FontFace& face, int pixelSize, bool bold, bool italic) {
    pixelSize = std::max(pixelSize, 1);
    const FontFile& file = bold && !face.syntheticBold ? face.bold : face.regular;
    int style = TTF_STYLE_NORMAL;
    if (bold && face.syntheticBold) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    // Style is part of the key because TTF_SetFontStyle changes the font object itself; one shared
    // object would switch style under its other users.
    Key key{file.path, file.index, pixelSize, style};
    auto it = _open.find(key);
    if (it != _open.end()) return it->second;
    auto& bytes = _files[file.path];
    if (!bytes) {
        // In one read: a stream copy byte by byte took half a second for the Chinese face in the page.
        bytes = std::make_unique<std::string>(StoredFile::Read(file.path, MaxFontBytes).text);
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
    // A null font is stored as well, so a file that failed to open is not tried again for this
    // key.
    _open.emplace(key, font);
    return font;
}

// ASCII goes to face 0 without a lookup. Other answers are kept per code point whatever the pixel
// size, and a code point found in no face is cached as 0. Indices are stored in one byte, which
// limits a chain to 256 faces.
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
