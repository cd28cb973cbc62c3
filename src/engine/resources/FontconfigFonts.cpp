/*
 * Answers a font pattern with a file path and face index by running fontconfig's usual match
 * sequence, then checking that the result really belongs to the requested family. Without that
 * check a missing family would come back as some substitute font. The patterns created along the
 * way are destroyed before returning.
 */
#include "engine/resources/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <cctype>

// The desktop's system fonts, found through fontconfig (the browser build bundles its own).
namespace zob::engine {

namespace {
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::optional<FontFile> FontLibrary::FindSystemFont(const std::string& pattern) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return std::nullopt;
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::optional<FontFile> found;
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        // Parsed afresh because the substitution above may have added other families to pat; this
        // copy still holds only what the caller asked for.
        FcPattern* requested = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
        FcChar8* wantFamily = nullptr;
        const bool hasWant = requested && FcPatternGetString(requested, FC_FAMILY, 0, &wantFamily) == FcResultMatch;
        // A pattern that names no family accepts any match.
        bool familyOk = !hasWant;
        // fontconfig always answers with something; accept it only if the family is the one asked for.
        for (int i = 0; hasWant && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
            if (Lower(reinterpret_cast<char*>(family)) == Lower(reinterpret_cast<char*>(wantFamily))) familyOk = true;
        if (familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The path is copied into a std::string here because file points into match, which is
            // destroyed below.
            found = FontFile{reinterpret_cast<char*>(file), index};
        }
        if (requested) FcPatternDestroy(requested);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return found;
}

}  // namespace zob::engine
