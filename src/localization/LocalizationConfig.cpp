/*
 * Builds the settings by laying the usable members of the JSON file over the struct's defaults,
 * then turns a language into a file path through the languageFiles table and the path pattern.
 */
#include "localization/LocalizationConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace zob {

LocalizationConfig LocalizationConfig::Load(engine::Resources& resources) {
    LocalizationConfig config;
    std::string error;
    auto doc = resources.GetJson(Name, &error);
    if (!doc || !doc->is_object()) {
        engine::Log::Error(std::string("localization config ") + Name + " unreadable (" + error + "); using defaults");
        return config;
    }
    // A member that is absent or not a string leaves the field's default as it is.
    auto text = [&](const char* key, std::string& field) {
        if (auto it = doc->find(key); it != doc->end() && it->is_string()) field = it->get<std::string>();
    };
    text("localizationPath", config.localizationPath);
    text("spriteAtlasAddress", config.spriteAtlasAddress);
    text("EnglishFontAsset", config.EnglishFontAsset);
    text("ChineseFontAsset", config.ChineseFontAsset);
    text("ChineseTitleFontAsset", config.ChineseTitleFontAsset);
    text("titleFontMarker", config.titleFontMarker);
    // Entries are merged into the default table: a file that lists only "China" keeps "en" for
    // English.
    if (auto it = doc->find("languageFiles"); it != doc->end() && it->is_object())
        for (const auto& [name, file] : it->items())
            if (file.is_string()) config.languageFiles[name] = file.get<std::string>();
    return config;
}

std::string LocalizationConfig::FileFor(LocalizationLanguage language) const {
    const std::string name(LanguageName(language));
    auto it = languageFiles.find(name);
    const std::string code = it == languageFiles.end() ? name : it->second;
    std::string path = localizationPath;
    // Only the first {0} is replaced: with the defaults, China gives "zh" and so
    // localization/zh.json.
    if (auto at = path.find("{0}"); at != std::string::npos) path.replace(at, 3, code);
    return path;
}

}  // namespace zob
