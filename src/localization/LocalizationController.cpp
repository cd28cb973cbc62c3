#include "localization/LocalizationController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/resources/Resources.h"

namespace zob {

namespace {
LocalizationController* gInstance = nullptr;
}

LocalizationController* LocalizationController::Instance() { return gInstance; }

LocalizationController::LocalizationController(engine::Resources& resources, engine::Preferences& preferences)
    : _resources(resources), _preferences(preferences), _config(LocalizationConfig::Load(resources)) {
    if (!gInstance)
        gInstance = this;
    else
        engine::Log::Warning("a second localization controller was made; the first stays in service");
    const LocalizationLanguage stored = CurrentLanguage();
    Language.SetValueAndForceNotify(stored);
    LoadTexts(stored);
}

LocalizationController::~LocalizationController() {
    if (gInstance == this) gInstance = nullptr;
}

LocalizationLanguage LocalizationController::CurrentLanguage() const {
    const int stored = _preferences.GetInt(LanguageKey, static_cast<int>(DefaultLanguage));
    return LanguageFromNumber(stored).value_or(DefaultLanguage);
}

void LocalizationController::SetLocalizationLanguage(LocalizationLanguage language) {
    _preferences.SetInt(LanguageKey, static_cast<int>(language));
    if (language != Language.Value()) LoadTexts(language);
    Language.SetValue(language);
}

void LocalizationController::LoadTexts(LocalizationLanguage language) {
    if (auto it = _loaded.find(language); it != _loaded.end()) {
        _localizationDictionary = it->second;
        return;
    }
    std::map<std::string, std::string> texts;
    const std::string file = _config.FileFor(language);
    std::string error;
    auto doc = _resources.GetJson(file, &error);
    if (!doc || !doc->is_object()) {
        engine::Log::Error("localization file " + file + " unreadable (" + error + "); keys show as themselves");
    } else {
        for (const auto& [key, value] : doc->items()) {
            if (value.is_string())
                texts.emplace(key, value.get<std::string>());
            else
                engine::Log::Error("localization file " + file + ": '" + key + "' is not a text");
        }
    }
    _localizationDictionary = texts;
    _loaded.emplace(language, std::move(texts));
}

void LocalizationController::ReportOnce(const std::string& what) {
    if (_reported.insert(what).second) engine::Log::Error(what);
}

std::string LocalizationController::GetLocalizedTextByKey(std::string_view key) {
    auto it = _localizationDictionary.find(std::string(key));
    if (it != _localizationDictionary.end()) return it->second;
    ReportOnce("No Localization by key " + std::string(key) + " for " + std::string(LanguageName(Language.Value())) +
               " language.");
    return std::string(key);
}

std::string LocalizationController::GetLocalizedFormat(std::string_view key, const std::vector<std::string>& args) {
    auto it = _localizationDictionary.find(std::string(key));
    if (it == _localizationDictionary.end()) return GetLocalizedTextByKey(key);
    std::string out;
    if (FormatPlaceholders(it->second, args, out)) return out;
    ReportOnce("Localization " + std::string(key) + " in " + std::string(LanguageName(Language.Value())) +
               " needs more than " + std::to_string(args.size()) + " argument(s)");
    return std::string(key);
}

void LocalizationController::GetLocalizedSpriteByKey(std::string_view key,
                                                     std::function<void(std::shared_ptr<engine::Sprite>)> onSpriteLoaded) {
    const std::string name = GetLocalizedTextByKey(key);
    // Address "<atlas>[<name>]": the picture is <atlas>/<name> among the sprites.
    const std::string address = _config.spriteAtlasAddress + "[" + name + "]";
    const auto open = address.find('['), close = address.find(']', open);
    const std::string picture = address.substr(open + 1, close - open - 1);
    std::shared_ptr<engine::Sprite> sprite;
    if (!picture.empty()) sprite = _resources.GetSprite(_config.spriteAtlasAddress + "/" + picture);
    if (onSpriteLoaded) onSpriteLoaded(std::move(sprite));
}

std::string LocalizationController::FontFor(const std::string& authoredFont, bool& bold) const {
    if (Language.Value() == LocalizationLanguage::English) return authoredFont;
    if (!_config.titleFontMarker.empty() && authoredFont.find(_config.titleFontMarker) != std::string::npos) {
        bold = true;
        return _config.ChineseTitleFontAsset;
    }
    return _config.ChineseFontAsset;
}

void LocalizationController::EnableDebugKeys(engine::Engine& engine) {
    _debugKeys = engine.AddFrameHook([this, &engine](double) {
        if (engine::Input::Of(engine).GetKeyDown(engine::Key::P)) SetLocalizationLanguage(LocalizationLanguage::China);
    });
}

bool LocalizationController::FormatPlaceholders(std::string_view text, const std::vector<std::string>& args,
                                                std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            while (j < text.size() && j - i <= 3 && text[j] >= '0' && text[j] <= '9') ++j;
            if (j > i + 1 && j < text.size() && text[j] == '}') {
                const auto index = static_cast<std::size_t>(std::stoi(std::string(text.substr(i + 1, j - i - 1))));
                if (index >= args.size()) return false;
                out += args[index];
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return true;
}

std::set<int> LocalizationController::Placeholders(std::string_view text) {
    std::set<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        std::size_t j = i + 1;
        while (j < text.size() && j - i <= 3 && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > i + 1 && j < text.size() && text[j] == '}') found.insert(std::stoi(std::string(text.substr(i + 1, j - i - 1))));
    }
    return found;
}

}  // namespace zob
