#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/resources/Font.h"

struct _TTF_Font;

namespace zob::engine {

// Opens TTF faces at pixel sizes and keeps them open; finds system fonts with fontconfig.
// Each font file is read into memory once and every size is opened from that copy, so a text
// drawn at many sizes (a scale tween) costs no file descriptor per size.
// Main thread only, like all drawing.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A larger file is not read: no face the client uses comes near it.
    static constexpr std::size_t MaxFontBytes = 64u << 20;

    // A fontconfig pattern such as "DejaVu Sans" or "WenQuanYi Micro Hei:bold"; nullopt when
    // fontconfig has nothing that matches the family.
    static std::optional<FontFile> FindSystemFont(const std::string& pattern);

    // The built-in chain: DejaVu Sans for Latin, WenQuanYi Micro Hei for Chinese.
    const std::vector<FontFace>& DefaultFaces();
    // A face of the given files, with bold looked up next to it or synthesised.
    static FontFace FaceFromFile(const std::string& path);

    // Opened lazily and cached; nullptr when the file cannot be opened.
    _TTF_Font* Open(const FontFace& face, int pixelSize, bool bold, bool italic);

    // Index into faces of the first face that has a glyph for the code point (0 when none has).
    std::size_t FaceFor(const std::vector<FontFace>& faces, char32_t codePoint, int pixelSize);

private:
    using Key = std::tuple<std::string, int, int, int>;  // path, index, size, style
    // The files' bytes; declared before the fonts opened from them, which the destructor closes first.
    std::unordered_map<std::string, std::unique_ptr<std::string>> _files;
    std::map<Key, _TTF_Font*> _open;
    std::optional<std::vector<FontFace>> _defaults;
    // Remembers which face serves a code point; glyph lookups dominate layout otherwise.
    // Keyed by the face list (fonts live as long as the resources that hold them).
    std::unordered_map<const void*, std::unordered_map<char32_t, std::uint8_t>> _fallbackCache;
};

}  // namespace zob::engine
