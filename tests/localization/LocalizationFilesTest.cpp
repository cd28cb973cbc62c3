/*
 * Checks the shipped language files themselves and not the code that reads them. One test compares
 * the English and Chinese files key by key, including their placeholders. The other gathers the
 * keys listed here and those found in the template files and looks each up in the English file.
 * Together they cover Chinese as well, since the first test ties both key sets to each other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "localization/LocalizationController.h"
#include "localization/LocalizationKeys.h"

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

TEST(LocalizationFiles, EveryKeyCodeOrTemplatesAskForExists) {
    const Json en = Read(Assets / "localization/en.json");
    // This list is kept by hand, so a key newly used in code is checked only once it is added
    // here. Template keys are collected automatically below.
    std::set<std::string> keys = {
        LocalizationKeys::daily_leaderboard_reward, LocalizationKeys::weekly_leaderboard_reward,
        LocalizationKeys::you_got_reward, LocalizationKeys::new_user_reward, LocalizationKeys::thanks_for_review,
        LocalizationKeys::watch_video_not_available, LocalizationKeys::leaderboard_unlock_message,
        LocalizationKeys::leaderboard_position, LocalizationKeys::update_game_message,
        LocalizationKeys::gameplay_tooltip_eight, LocalizationKeys::gameplay_tooltip_ace,
        LocalizationKeys::gameplay_tooltip_ten, LocalizationKeys::gameplay_tooltip_six,
        LocalizationKeys::gameplay_last_card_announcement, LocalizationKeys::gameplay_i_take,
        LocalizationKeys::gameplay_take_with_count, LocalizationKeys::gameplay_pass, LocalizationKeys::game_end_lose,
        LocalizationKeys::game_end_win, LocalizationKeys::game_end_reward, LocalizationKeys::game_end_score,
        LocalizationKeys::store_free, LocalizationKeys::watch_video, LocalizationKeys::lucky_three,
        LocalizationKeys::leaderboard, LocalizationKeys::claim_button, LocalizationKeys::lose, LocalizationKeys::you,
        LocalizationKeys::player, LocalizationKeys::ok_button, LocalizationKeys::quit_button,
        LocalizationKeys::retry_button, LocalizationKeys::loading};
    // Subfolders are searched as well, and files with another extension are ignored.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Assets / "templates"))
        if (entry.path().extension() == ".json") CollectTemplateKeys(Read(entry.path()), keys);
    for (const auto& key : keys) EXPECT_TRUE(en.contains(key)) << "no text for " << key;
    // The formats code fills in.
    EXPECT_EQ(LocalizationController::Placeholders(en[LocalizationKeys::gameplay_tooltip_six].get<std::string>()),
              (std::set<int>{0, 1}));
    // The count format is filled with a single value, so it must use {0} and nothing else; a {1}
    // would make formatting fail.
    EXPECT_EQ(LocalizationController::Placeholders(en[LocalizationKeys::gameplay_take_with_count].get<std::string>()),
              (std::set<int>{0}));
}

}  // namespace
}  // namespace zob
