/*
 * Serves texts, pictures and fonts for the current language out of one dictionary that is replaced
 * as a whole at each load. A language switch stores the choice, loads the new dictionary and only
 * then changes Language, so subscribers that redraw at the change already find the new texts.
 * Failed lookups are logged through ReportOnce and give back the key.
 */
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

// The atlas address is read from _config, so _config has to stay declared before _pictureProvider
// in the class.
LocalizationController::LocalizationController(engine::Resources& resources, engine::Preferences& preferences)
    : _resources(resources), _preferences(preferences), _config(LocalizationConfig::Load(resources)),
      _textProvider(resources), _pictureProvider(resources, _config.spriteAtlasAddress) {
    if (!gInstance) gInstance = this;
    else engine::Log::Warning("a second localization controller was made; the first stays in service");
    const LocalizationLanguage stored = CurrentLanguage();
    Language.SetValueAndForceNotify(stored);
    LoadTexts(stored);
}

LocalizationController::~LocalizationController() {
    // A later controller that was never the instance must not clear the pointer to the first.
    if (gInstance == this) gInstance = nullptr;
}

LocalizationLanguage LocalizationController::CurrentLanguage() const {
    const int stored = _preferences.GetInt(LanguageKey, static_cast<int>(DefaultLanguage));
    // A stored number that names no language falls back to the default too.
    return LanguageFromNumber(stored).value_or(DefaultLanguage);
}

void LocalizationController::SetLocalizationLanguage(LocalizationLanguage language) {
    _preferences.SetInt(LanguageKey, static_cast<int>(language));
    // Compared before SetValue below, while Language still holds the old value. Choosing the
    // language in use writes the preference but loads nothing.
    if (language != Language.Value()) LoadTexts(language);
    Language.SetValue(language);
}

void LocalizationController::LoadTexts(LocalizationLanguage language) {
    // The callback below holds this string by reference, so it has to run before this method
    // returns.
    const std::string file = _config.FileFor(language);
    // The provider reads each file once; a file already read is delivered from its cache, at once.
    _textProvider.GetResourceByKey(file, [this, &file](const std::optional<std::string>& text) {
        std::map<std::string, std::string> texts;
        // With exceptions off, malformed text parses to a discarded value, and a missing file
        // becomes a null one. Neither is an object, so both take the error branch.
        auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!doc.is_object()) {
            ReportOnce("localization file " + file + " is missing or not a JSON object; keys show as themselves");
        } else {
            for (const auto& [key, value] : doc.items()) {
                // A value that is not a string is skipped and the rest of the file still loads.
                if (value.is_string()) texts.emplace(key, value.get<std::string>());
                else ReportOnce("localization file " + file + ": '" + key + "' is not a text");
            }
        }
        // Also reached after a failure: the dictionary is then empty, so keys show instead of the
        // previous language's texts.
        _localizationDictionary = std::move(texts);
    });
}

void LocalizationController::ReportOnce(const std::string& what) {
    if (_reported.insert(what).second) engine::Log::Error(what);
}

std::string LocalizationController::GetLocalizedTextByKey(std::string_view key) {
    auto it = _localizationDictionary.find(std::string(key));
    if (it != _localizationDictionary.end()) return it->second;
    // The language name is part of the message, so a key missing in both languages is logged once
    // for each.
    ReportOnce("No Localization by key " + std::string(key) + " for " + std::string(LanguageName(Language.Value())) +
               " language.");
    return std::string(key);
}

std::string LocalizationController::GetLocalizedFormat(std::string_view key, const std::vector<std::string>& args) {
    auto it = _localizationDictionary.find(std::string(key));
    // The second lookup misses as well, which logs the missing key and returns it.
    if (it == _localizationDictionary.end()) return GetLocalizedTextByKey(key);
    std::string out;
    if (FormatPlaceholders(it->second, args, out)) return out;
    ReportOnce("Localization " + std::string(key) + " in " + std::string(LanguageName(Language.Value())) +
               " needs more than " + std::to_string(args.size()) + " argument(s)");
    return std::string(key);
}

void LocalizationController::GetLocalizedSpriteByKey(
    std::string_view key, std::function<void(std::shared_ptr<engine::Sprite>)> onSpriteLoaded) {
    // When the key has no text, the name is the key itself, and a picture of that name is tried.
    const std::string name = GetLocalizedTextByKey(key);
    _pictureProvider.GetResourceByKey(_config.spriteAtlasAddress + "[" + name + "]", onSpriteLoaded);
}

// Writes bold only for a title outside English; otherwise the caller's value stands, so it must be
// set beforehand.
std::string LocalizationController::FontFor(const std::string& authoredFont, bool& bold) const {
    if (Language.Value() == LocalizationLanguage::English) return authoredFont;
    // An empty marker would be found in every font name and turn every text into a title, so it is
    // ruled out first.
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

// Works in one pass over the text, so braces inside an inserted argument are not expanded. "{1} of
// {0}" with "5" and "2" gives "2 of 5". On false, out holds only the part built so far.
bool LocalizationController::FormatPlaceholders(std::string_view text, const std::vector<std::string>& args,
                                                std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            // Reads at most three digits, which keeps stoi in range: "{999}" is a placeholder,
            // while "{1000}" and "{}" stay as written.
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
        // Only this one character is copied, so in "{{0}" the first brace is kept and the
        // placeholder after it is still found.
        out += text[i++];
    }
    return true;
}

// Recognises placeholders by the same rule as FormatPlaceholders; the two must change together.
// "{1} {0} {1}" gives 0 and 1, each once.
std::set<int> LocalizationController::Placeholders(std::string_view text) {
    std::set<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        std::size_t j = i + 1;
        while (j < text.size() && j - i <= 3 && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > i + 1 && j < text.size() && text[j] == '}')
            found.insert(std::stoi(std::string(text.substr(i + 1, j - i - 1))));
    }
    return found;
}

}  // namespace zob
