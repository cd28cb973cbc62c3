#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/resources/Font.h"
#include "engine/resources/FontLibrary.h"
#include "engine/resources/Sprite.h"

namespace zob::engine {

// Loads assets by name from one root folder (assets/ by default) and caches them.
//   sprites:    <root>/art/<name>.png, else <root>/sprites/<name>.png (or .jpg); a sidecar
//               <name>.border.json beside the picture ({"border": [left, bottom, right, top]} in
//               pixels) gives the edges a sliced image keeps; generated shapes by name:
//               "@solid", "@circle", "@rounded" or "@rounded:<radius>" (white, tinted by the image)
//   fonts:      <root>/fonts/<name>.ttf|.otf, else a system family of that name, each followed by the
//               system chain (DejaVu Sans, WenQuanYi Micro Hei); "" or "Default" is the system chain
//   text:       <root>/<relative path>
//   catalogues: <root>/catalogues/<name>.json
// Names are relative paths inside the root; anything that would leave it is refused.
class Resources {
public:
    explicit Resources(std::filesystem::path root = DefaultRoot());
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    static std::filesystem::path DefaultRoot();
    // The engine's resources service, made with the default root on first use.
    static Resources& Of(class Engine& engine);
    const std::filesystem::path& Root() const { return _root; }

    // nullptr (and a reason in *error) when missing or undecodable.
    std::shared_ptr<Sprite> GetSprite(std::string_view name, std::string* error = nullptr);
    // Registers a picture under a name (generated art, downloaded pictures).
    void AddSprite(std::string name, std::shared_ptr<Sprite> sprite);

    // Never null: an unknown font name falls back to the system chain (its name is kept, since
    // callers look at it).
    std::shared_ptr<const Font> GetFont(std::string_view name);
    std::shared_ptr<const Font> DefaultFont() { return GetFont(""); }

    std::optional<std::string> GetText(std::string_view relativePath, std::string* error = nullptr);
    // Parsed once and shared; nullptr (and a reason) when missing or malformed.
    std::shared_ptr<const nlohmann::json> GetJson(std::string_view relativePath, std::string* error = nullptr);
    std::shared_ptr<const nlohmann::json> GetCatalogue(std::string_view name, std::string* error = nullptr);

    FontLibrary& Fonts() { return _fonts; }

    // The path of a name under the root, or nullopt when the name would escape it.
    std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const;

private:
    std::shared_ptr<Sprite> MakeProcedural(std::string_view name);
    std::shared_ptr<Sprite> LoadPicture(std::string_view folder, std::string_view name, bool* found, std::string* why);

    std::filesystem::path _root;
    FontLibrary _fonts;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> _sprites;
    std::map<std::string, std::shared_ptr<const Font>, std::less<>> _fontsByName;
    std::map<std::string, std::string, std::less<>> _texts;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> _json;
};

}  // namespace zob::engine
