#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "localization/LocalizationController.h"
#include "localization/LocalizationKeys.h"
#include "store/OffersPanelController.h"
#include "store/StoreScreenController.h"
#include "support/EnglishWords.h"
#include "ui/LoadingScreenController.h"

namespace zob {
namespace {

using Json = nlohmann::json;
// The root comes from a build-time definition, so the tests do not depend on the directory they
// are started from.
const std::filesystem::path Assets = std::filesystem::path(ZOB_SOURCE_DIR) / "assets";

// Parsing throws if the file cannot be read or is malformed, which fails the calling test.
Json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// Every key a template authors on a localized component.
void CollectTemplateKeys(const Json& node, std::set<std::string>& keys) {
    // Nodes without components are passed over, and absent fields read as empty strings. A
    // component with an empty key asks for no text, so it is skipped too.
    if (auto it = node.find("components"); it != node.end())
        for (const auto& c : *it)
            if ((c.value("type", "") == "LocalizedText" || c.value("type", "") == "LocalizedImage") &&
                !c.value("localizationKey", "").empty())
                keys.insert(c["localizationKey"].get<std::string>());
    // Walks down the whole node tree; the set keeps a key used in several places only once.
    if (auto it = node.find("children"); it != node.end())
        for (const auto& child : *it) CollectTemplateKeys(child, keys);
}

TEST(LocalizationFiles, BothLanguagesHoldTheSameKeysWithTheSamePlaceholders) {
    const Json en = Read(Assets / "localization/en.json");
    const Json zh = Read(Assets / "localization/zh.json");
    ASSERT_TRUE(en.is_object());
    ASSERT_TRUE(zh.is_object());
    for (const auto& [key, text] : en.items()) {
        // This has to stop the test, because indexing a const JSON object with a key it lacks is
        // not allowed.
        ASSERT_TRUE(zh.contains(key)) << "zh.json lacks " << key;
        ASSERT_TRUE(text.is_string() && zh[key].is_string()) << key;
        // Placeholder numbers are compared as sets, so a translation may reorder or repeat them
        // but may not drop or add one.
        EXPECT_EQ(LocalizationController::Placeholders(text.get<std::string>()),
                  LocalizationController::Placeholders(zh[key].get<std::string>()))
            << "placeholders differ for " << key;
    }
    // The loop above finds keys absent from the Chinese file; this one finds those absent from the
    // English file.
    for (const auto& [key, text] : zh.items()) EXPECT_TRUE(en.contains(key)) << "en.json lacks " << key;
}

// Every key code asks for: the LocalizationKeys fields and every kebab-case text literal of the
// game's sources (a key is written as a literal where it is asked for).
std::set<std::string> KeysInCode() {
    static const std::set<std::string> notKeys = {"xdg-open"};
    static const std::regex literal(R"re("([a-z0-9]+(?:-[a-z0-9]+)+)")re");
    static const std::regex field(R"re(const char\* \w+ = "([^"]+)")re");
    std::set<std::string> keys;
    const auto src = std::filesystem::path(ZOB_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const auto relative = entry.path().lexically_relative(src).string();
        if (relative.starts_with("engine/") || relative.starts_with("net/")) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            if (!notKeys.contains((*it)[1].str())) keys.insert((*it)[1].str());
        if (relative == "localization/LocalizationKeys.h")  // also the one-word keys
            for (std::sregex_iterator it(text.begin(), text.end(), field), end; it != end; ++it)
                keys.insert((*it)[1].str());
    }
    return keys;
}

TEST(LocalizationFiles, EveryKeyCodeOrTemplatesAskForExistsInBothLanguages) {
    const Json en = Read(Assets / "localization/en.json");
    const Json zh = Read(Assets / "localization/zh.json");
    std::set<std::string> keys = KeysInCode();
    ASSERT_TRUE(keys.contains(LocalizationKeys::gameplay_pass)) << "the sources were not read";
    ASSERT_TRUE(keys.contains(LocalizationKeys::player)) << "the sources were not read";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Assets / "templates"))
        if (entry.path().extension() == ".json") CollectTemplateKeys(Read(entry.path()), keys);
    for (const auto& key : keys) {
        EXPECT_TRUE(en.contains(key)) << "en.json has no text for " << key;
        EXPECT_TRUE(zh.contains(key)) << "zh.json has no text for " << key;
    }
    // The formats code fills in.
    EXPECT_EQ(LocalizationController::Placeholders(en[LocalizationKeys::gameplay_tooltip_six].get<std::string>()),
              (std::set<int>{0, 1}));
    EXPECT_EQ(LocalizationController::Placeholders(en[LocalizationKeys::gameplay_take_with_count].get<std::string>()),
              (std::set<int>{0}));
}

// A player who reads only Chinese reads every text of the Chinese file: no English word in it but
// the game's title.
TEST(LocalizationFiles, TheChineseTextsHoldNoEnglishWord) {
    const Json zh = Read(Assets / "localization/zh.json");
    const auto allowed = testing::AlwaysAllowedWords();
    for (const auto& [key, text] : zh.items())
        for (const auto& word : testing::LatinWords(text.get<std::string>()))
            EXPECT_TRUE(allowed.contains(word)) << key << ": " << word;
}

// Texts the system writes as they stand keep those words in English; Chinese has its own.
TEST(LocalizationFiles, FixedTextsKeepTheirEnglishWords) {
    const Json en = Read(Assets / "localization/en.json");
    const Json zh = Read(Assets / "localization/zh.json");
    const std::pair<const char*, std::string> fixed[] = {
        {"startup-update-forced", LoadingScreenController::ForcedUpdateText},
        {"startup-update-available", LoadingScreenController::NewVersionText},
        {"startup-server-issue", LoadingScreenController::ServerIssueText},
        {"store-load-failed", StoreScreenController::LoadFailedFormat},
        {"offers-leaderboard-locked", OffersPanelController::UnlockMessage},
        {"store-free-label", "FREE"},
        {"update-button", "UPDATE"},
        {"ok-button", "OK"},
        {"quit-button", "QUIT"},
        {"retry-button", "RETRY"},
        {"store-purchase-message", "message = {0} "},
    };
    for (const auto& [key, english] : fixed) {
        ASSERT_TRUE(en.contains(key) && zh.contains(key)) << key;
        EXPECT_EQ(en[key].get<std::string>(), english) << key;
        EXPECT_NE(zh[key].get<std::string>(), english) << key << " has no Chinese text";
    }
}

}  // namespace
}  // namespace zob
