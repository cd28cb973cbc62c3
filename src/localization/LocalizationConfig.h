#pragma once

#include <map>
#include <string>

#include "localization/LocalizationLanguage.h"

namespace zob::engine {
class Resources;
}

namespace zob {

// Where the language files and pictures are, and the fonts per language. Authored as
// assets/localization/LocalizationConfig.json; every member is optional.
struct LocalizationConfig {
    // {0} is the language's file code below ("en", "zh").
    std::string localizationPath = "localization/{0}.json";
    std::map<std::string, std::string> languageFiles{{"English", "en"}, {"China", "zh"}};
    // Prefix of picture addresses: "<prefix>[<picture name>]"; pictures live in sprites/<prefix>/.
    std::string spriteAtlasAddress = "LocalizationAtlas";
    std::string EnglishFontAsset = "DejaVu Sans";
    std::string ChineseFontAsset = "WenQuanYi Micro Hei";
    std::string ChineseTitleFontAsset = "WenQuanYi Micro Hei";
    // A text whose authored font name contains this is a title: bold face in Chinese too.
    std::string titleFontMarker = "Title";

    static constexpr const char* Name = "localization/LocalizationConfig.json";

    // The authored config; defaults (logged) when it is missing or malformed.
    static LocalizationConfig Load(engine::Resources& resources);
    std::string FileFor(LocalizationLanguage language) const;
};

}  // namespace zob
