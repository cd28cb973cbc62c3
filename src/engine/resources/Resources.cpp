/*
 * Turns asset names into sprites, fonts, text and parsed JSON, each kind with its own cache that
 * is consulted first. Paths below the root are built through Resolve, which rejects names before
 * the disk is touched. Sprites come from generated shapes or from LoadPicture, fonts are assembled
 * into a chain of faces, and GetCatalogue rests on GetJson, which rests on GetText. Only
 * successful sprite, text and JSON loads are cached, so a failed one is attempted again on the
 * next call.
 */
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/JsonDepth.h"
#include "engine/base/Log.h"
#include "engine/core/Engine.h"
#include "engine/prefs/StoredFile.h"
#include "engine/resources/ProceduralSprites.h"

namespace zob::engine {

namespace {
// Templates nest two levels per node (a child list and the child): 64 nodes deep is plenty.
constexpr std::size_t kMaxJsonDepth = 128;
constexpr int kProceduralSize = 64;

// The largest text asset (a template, a catalogue, a language file) is tens of kilobytes.
constexpr std::size_t kMaxTextBytes = 16u << 20;

// The file's text, or nullopt with the reason: missing, not a regular file, far too large.
std::optional<std::string> ReadFile(const std::filesystem::path& p, std::string* why = nullptr) {
    auto read = StoredFile::Read(p, kMaxTextBytes);
    // A missing file gets its own wording, while other failures append the reader's message to the
    // path.
    if (!read.exists || !read.error.empty()) {
        if (why) *why = read.exists ? "'" + p.string() + "' " + read.error : "no such text asset '" + p.string() + "'";
        return std::nullopt;
    }
    return std::move(read.text);
}
}  // namespace

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {}
Resources::~Resources() = default;

// The environment variable wins over the source directory fixed at build time, and an empty value
// counts as unset. The last resort is relative to the working directory.
std::filesystem::path Resources::DefaultRoot() {
    if (const char* env = std::getenv("ZOB_ASSETS_DIR"); env && *env) return env;
#ifdef ZOB_SOURCE_DIR
    return std::filesystem::path(ZOB_SOURCE_DIR) / "assets";
#else
    return "assets";
#endif
}

Resources& Resources::Of(Engine& engine) {
    if (auto* r = engine.GetService<Resources>()) return *r;
    engine.SetService<Resources>(std::make_shared<Resources>());
    return *engine.GetService<Resources>();
}

// Works on the name alone and does not check that the file exists. An embedded NUL is refused
// because C file functions would stop reading the path there.
std::optional<std::filesystem::path> Resources::Resolve(std::string_view relativePath) const {
    if (relativePath.empty() || relativePath.find('\0') != std::string_view::npos) return std::nullopt;
    std::filesystem::path rel{std::string(relativePath)};
    // Joining an absolute path with operator/ would discard _root altogether, so these forms are
    // refused.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    // Compares whole path components: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return _root / rel;
}

std::shared_ptr<Sprite> Resources::MakeProcedural(std::string_view name) {
    if (name == "@solid") return ProceduralSprites::Solid(kProceduralSize, kProceduralSize);
    if (name == "@circle") return ProceduralSprites::Circle(kProceduralSize * 2);
    if (name == "@rounded") return ProceduralSprites::RoundedRect(kProceduralSize, kProceduralSize, 16);
    if (name.starts_with("@rounded:")) {
        // Skips the 9 characters of "@rounded:". The rest must be one whole number from 0 to 512,
        // so "@rounded:", "@rounded:8px" and "@rounded:-1" all give nullptr.
        auto digits = name.substr(9);
        int radius = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), radius);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || radius < 0 || radius > 512) return nullptr;
        // Leaves room for the border of radius + 1 on both sides: radius 40 needs 82 pixels, while
        // radius 16 needs only 34 and keeps the usual 64.
        const int side = std::max(kProceduralSize, radius * 2 + 2);
        return ProceduralSprites::RoundedRect(side, side, float(radius));
    }
    return nullptr;
}

// The cache comes before any check of the name, so a sprite registered through AddSprite is
// returned even under a name that Resolve would refuse.
std::shared_ptr<Sprite> Resources::GetSprite(std::string_view name, std::string* error) {
    if (auto it = _sprites.find(name); it != _sprites.end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    if (name.starts_with("@")) {
        sprite = MakeProcedural(name);
        if (!sprite && error) *error = "unknown generated sprite '" + std::string(name) + "'";
    } else if (Resolve(name)) {
        // Generated art first; the older sprites folder still serves what it holds.
        std::string why = "no such sprite '" + std::string(name) + "'";
        // Separates a missing picture from one that cannot be decoded. A broken file in art/ ends
        // the search with its decoding error instead of falling through to sprites/.
        bool found = false;
        for (std::string_view folder : {"art/", "sprites/"}) {
            sprite = LoadPicture(folder, name, &found, &why);
            if (found) break;
        }
        if (!sprite && error) *error = why;
    } else if (error) {
        *error = "sprite name '" + std::string(name) + "' leaves the assets folder";
    }
    if (sprite) {
        // Replaces the file path or generic shape name set during creation, so Name() gives the
        // name the caller asked for, such as "@rounded:24".
        sprite->SetName(std::string(name));
        _sprites.emplace(std::string(name), sprite);
    }
    return sprite;
}

// A null result with *found untouched means no file matched; with *found true, a file existed but
// did not decode, and *why holds the reason.
std::shared_ptr<Sprite> Resources::LoadPicture(std::string_view folder, std::string_view name, bool* found,
                                               std::string* why) {
    auto base = Resolve(std::string(folder) + std::string(name));
    if (!base) return nullptr;
    // The empty extension comes last and serves names that already carry their own, such as
    // "card.png".
    for (const char* ext : {".png", ".jpg", ".jpeg", ""}) {
        auto path = *base;
        // Appends rather than replaces, so a dot inside the name survives: "icon.v2" becomes
        // "icon.v2.png".
        path += ext;
        // With an error code, a filesystem error counts as "no such file" here instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        *found = true;
        auto sprite = Sprite::FromFile(path.string(), {0.5f, 0.5f}, why);
        if (!sprite) return nullptr;
        // Built from the name without the extension that matched: "card" uses "card.border.json",
        // but asking for "card.png" looks for "card.png.border.json".
        auto sidecar = *base;
        sidecar += ".border.json";
        if (std::filesystem::is_regular_file(sidecar, ec)) {
            // A bad sidecar costs the slicing, not the picture.
            auto text = ReadFile(sidecar);
            // Exceptions are turned off, so unreadable or malformed text yields a value that is
            // not an object and ends in the warning below.
            auto parsed = nlohmann::json::parse(text.value_or(""), nullptr, false);
            const nlohmann::json* b = parsed.is_object() && parsed.contains("border") ? &parsed["border"] : nullptr;
            const bool ok = b && b->is_array() && b->size() == 4 &&
                            std::all_of(b->begin(), b->end(),
                                        [](const nlohmann::json& e) { return e.is_number() && e.get<float>() >= 0; });
            if (ok)
                sprite->SetBorder(
                    {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(), (*b)[3].get<float>()});
            else
                Log::Warning("sprite border file '" + sidecar.string() +
                             "' is not {\"border\": [left, bottom, right, top]}; the picture is drawn unsliced");
        }
        return sprite;
    }
    return nullptr;
}

// Overwrites an existing entry. Whoever already holds the earlier sprite keeps it, since only the
// cache's pointer changes.
void Resources::AddSprite(std::string name, std::shared_ptr<Sprite> sprite) {
    _sprites[std::move(name)] = std::move(sprite);
}

// Builds the face list in order of preference: a file under fonts/, else a system family, then the
// default chain. The finished font is cached even when the name matched nothing, so a font file
// added later under that name is not noticed.
std::shared_ptr<const Font> Resources::GetFont(std::string_view name) {
    if (auto it = _fontsByName.find(name); it != _fontsByName.end()) return it->second;
    std::vector<FontFace> faces;
    if (!name.empty() && name != "Default") {
        if (auto base = Resolve("fonts/" + std::string(name))) {
            for (const char* ext : {".ttf", ".otf", ".ttc"}) {
                auto path = *base;
                path += ext;
                std::error_code ec;
                if (std::filesystem::is_regular_file(path, ec)) {
                    faces.push_back(FontLibrary::FaceFromFile(path.string()));
                    break;
                }
            }
        }
    }
    // A system family asked for by name (e.g. "WenQuanYi Micro Hei") leads the chain.
    if (faces.empty() && !name.empty() && name != "Default" && name.find_first_of(":=\\") == std::string_view::npos) {
        // The characters excluded above have a meaning in fontconfig patterns; a name containing
        // them would be read as more than a family.
        if (auto file = FontLibrary::FindSystemFont(std::string(name))) {
            FontFace face{*file, *file, true};
            if (auto bold = FontLibrary::FindSystemFont(std::string(name) + ":bold"); bold && !(*bold == *file)) {
                face.bold = *bold;
                face.syntheticBold = false;
            }
            faces.push_back(face);
        }
    }
    // A default face is skipped when it already leads the list. Asking for "DejaVu Sans" thus
    // gives DejaVu Sans then WenQuanYi Micro Hei, without a repeat, if both are installed.
    for (const auto& f : _fonts.DefaultFaces())
        if (faces.empty() || !(faces.front().regular == f.regular)) faces.push_back(f);
    auto font = std::make_shared<const Font>(std::string(name), std::move(faces));
    // FontLibrary::FaceFor keys its cache by the address of a face list. Keeping each font here
    // for the life of this object keeps that address from being reused by another font, so entries
    // must not be evicted on their own.
    _fontsByName.emplace(std::string(name), font);
    return font;
}

std::optional<std::string> Resources::GetText(std::string_view relativePath, std::string* error) {
    if (auto it = _texts.find(relativePath); it != _texts.end()) return it->second;
    auto path = Resolve(relativePath);
    if (!path) {
        if (error) *error = "text asset name '" + std::string(relativePath) + "' leaves the assets folder";
        return std::nullopt;
    }
    std::string why;
    auto text = ReadFile(*path, &why);
    if (!text) {
        if (error) *error = why;
        return std::nullopt;
    }
    _texts.emplace(std::string(relativePath), *text);
    return text;
}

// The raw text stays in the text cache beside the parsed value. If parsing fails, the next call
// parses that cached text again without rereading the file.
std::shared_ptr<const nlohmann::json> Resources::GetJson(std::string_view relativePath, std::string* error) {
    if (auto it = _json.find(relativePath); it != _json.end()) return it->second;
    std::string why;
    auto text = GetText(relativePath, &why);
    if (!text) {
        if (error) *error = why;
        return nullptr;
    }
    // Authored data nests a few levels; far deeper is hostile and would overflow whatever walks it.
    if (JsonNestingDepth(*text) > kMaxJsonDepth) {
        if (error) *error = "JSON in '" + std::string(relativePath) + "' nests too deep";
        return nullptr;
    }
    // With exceptions off, a syntax error comes back as a discarded value, tested next.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "malformed JSON in '" + std::string(relativePath) + "'";
        return nullptr;
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(parsed));
    _json.emplace(std::string(relativePath), shared);
    return shared;
}

std::shared_ptr<const nlohmann::json> Resources::GetCatalogue(std::string_view name, std::string* error) {
    return GetJson("catalogues/" + std::string(name) + ".json", error);
}

}  // namespace zob::engine
