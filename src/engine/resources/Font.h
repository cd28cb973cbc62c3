#pragma once

#include <string>
#include <vector>

namespace zob::engine {

// One font file (and face index inside a collection).
struct FontFile {
    std::string path;
    int index = 0;
    bool operator==(const FontFile&) const = default;
};

// A face of a font in one weight: the file, and whether bold must be synthesised because the
// family has no bold file.
struct FontFace {
    FontFile regular;
    FontFile bold;
    bool syntheticBold = false;
};

// A named font as texts refer to it: its own face first, then fallback faces tried glyph by
// glyph, so that a Latin font still shows Chinese and the other way round.
class Font {
public:
    Font(std::string name, std::vector<FontFace> faces) : _name(std::move(name)), _faces(std::move(faces)) {}
    const std::string& Name() const { return _name; }
    const std::vector<FontFace>& Faces() const { return _faces; }

private:
    std::string _name;
    std::vector<FontFace> _faces;
};

}  // namespace zob::engine
