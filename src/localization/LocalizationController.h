#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "localization/DefaultResourceProvider.h"
#include "localization/ILocalizationProvider.h"
#include "localization/LocalizationConfig.h"
#include "localization/LocalizationLanguage.h"
#include "localization/SpriteAtlasResourceProvider.h"

namespace zob::engine {
class Engine;
class Preferences;
class Resources;
}  // namespace zob::engine

namespace zob {

// The application's texts by key in English or Chinese. The language lives in the "Language"
// preference (Chinese when none is stored); switching it reloads the texts (each file is read once)
// and tells `Language` subscribers, so localized texts on screen redraw. A missing text or a format
// asking for more arguments than given is logged once and shows the key: a text never stops the
// action that asked for it.
//
// The first controller made becomes Instance (until it is destroyed); a later one while it lives
// works but does not replace it. Main thread only.
class LocalizationController : public ILocalizationProvider {
public:
    static constexpr const char* LanguageKey = "Language";
    static constexpr LocalizationLanguage DefaultLanguage = LocalizationLanguage::China;

    LocalizationController(engine::Resources& resources, engine::Preferences& preferences);
    ~LocalizationController() override;
    LocalizationController(const LocalizationController&) = delete;
    LocalizationController& operator=(const LocalizationController&) = delete;

    static LocalizationController* Instance();

    // The current language; a new subscriber hears it at once, then every change.
    engine::ReactiveProperty<LocalizationLanguage> Language;
    // The language stored in the preference.
    LocalizationLanguage CurrentLanguage() const;
    void SetLocalizationLanguage(LocalizationLanguage language);

    std::string GetLocalizedTextByKey(std::string_view key) override;
    std::string Get(std::string_view key) { return GetLocalizedTextByKey(key); }
    std::string GetLocalizedFormat(std::string_view key, const std::vector<std::string>& args) override;
    // Format("gameplay-take-with-count", 3): arguments are turned into text.
    template <class... A>
    std::string Format(std::string_view key, const A&... args) {
        return GetLocalizedFormat(key, {ToText(args)...});
    }
    void GetLocalizedSpriteByKey(std::string_view key,
                                 std::function<void(std::shared_ptr<engine::Sprite>)> onSpriteLoaded) override;
    bool HasKey(std::string_view key) const { return _localizationDictionary.contains(std::string(key)); }

    // The font a localized text uses in the current language, given the font it was authored with;
    // `bold` is set for titles in Chinese, whose face has no bold of its own.
    std::string FontFor(const std::string& authoredFont, bool& bold) const;
    const LocalizationConfig& Config() const { return _config; }

    // The debug key: P switches to Chinese. Only with --debug-keys, as a stray key must not
    // change the language.
    void EnableDebugKeys(engine::Engine& engine);

    // {0}, {1}, ... replaced by the arguments; other braces are kept as written. False when a
    // placeholder has no argument.
    static bool FormatPlaceholders(std::string_view text, const std::vector<std::string>& args, std::string& out);
    // The placeholder numbers a text uses.
    static std::set<int> Placeholders(std::string_view text);

private:
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(const char* s) { return s; }
    static std::string ToText(std::string_view s) { return std::string(s); }
    template <class T>
    static std::string ToText(const T& v) {
        return std::to_string(v);
    }

    void LoadTexts(LocalizationLanguage language);
    void ReportOnce(const std::string& what);

    engine::Resources& _resources;
    engine::Preferences& _preferences;
    LocalizationConfig _config;
    DefaultResourceProvider _textProvider;
    SpriteAtlasResourceProvider _pictureProvider;
    std::map<std::string, std::string> _localizationDictionary;
    std::set<std::string> _reported;
    engine::Subscription _debugKeys;
};

}  // namespace zob
