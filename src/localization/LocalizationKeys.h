/*
 * Gives the text keys compile-time names, so that a mistyped one fails to build instead of
 * appearing on screen as a raw key. The constants are static and constexpr, so they need neither
 * an instance nor a definition elsewhere.
 */
#pragma once

namespace zob {

// Keys that code asks for. Texts authored on localized components carry their own keys; both
// language files hold all of them (a test checks).
struct LocalizationKeys {
    // Each value has to match the language files character for character, because the dictionary
    // lookup is exact. Changing a value here without changing both files makes the key itself show
    // up as the text.
    static constexpr const char* daily_leaderboard_reward = "daily-leaderboard-reward";
    static constexpr const char* weekly_leaderboard_reward = "weekly-leaderboard-reward";
    static constexpr const char* you_got_reward = "you-got-reward";
    static constexpr const char* new_user_reward = "new-user-reward";
    static constexpr const char* thanks_for_review = "thanks-for-review";
    static constexpr const char* watch_video_not_available = "watch-video-not-available";
    static constexpr const char* leaderboard_unlock_message = "leaderboard-unlock-message";
    static constexpr const char* leaderboard_position = "leaderboard-position";
    static constexpr const char* update_game_message = "update-game-message";
    static constexpr const char* gameplay_tooltip_eight = "gameplay-tooltip-eight";
    static constexpr const char* gameplay_tooltip_ace = "gameplay-tooltip-ace";
    static constexpr const char* gameplay_tooltip_ten = "gameplay-tooltip-ten";
    static constexpr const char* gameplay_tooltip_six = "gameplay-tooltip-six";
    static constexpr const char* gameplay_last_card_announcement = "gameplay-last-card-announcement";
    static constexpr const char* gameplay_i_take = "gameplay-i-take";
    // Asked for through Format with the count as an argument; the plain lookup does not fill in
    // placeholders.
    static constexpr const char* gameplay_take_with_count = "gameplay-take-with-count";
    static constexpr const char* gameplay_pass = "gameplay-pass";
    static constexpr const char* game_end_lose = "game-end-lose";
    static constexpr const char* game_end_win = "game-end-win";
    static constexpr const char* game_end_reward = "game-end-reward";
    static constexpr const char* game_end_score = "game-end-score";
    static constexpr const char* store_free = "store-free";
    // In this and the next two constants the value has a "lobby-" prefix that the identifier
    // leaves out, so the key cannot be worked out from the name alone.
    static constexpr const char* watch_video = "lobby-watch-video";
    static constexpr const char* lucky_three = "lobby-lucky-three";
    static constexpr const char* leaderboard = "lobby-leaderboard";
    static constexpr const char* claim_button = "claim-button";
    // A key of its own beside game_end_lose, so the two texts can be worded differently.
    static constexpr const char* lose = "lose";
    static constexpr const char* you = "you";
    static constexpr const char* player = "player";

    // Our own, for texts the popups and the start-up set from code.
    static constexpr const char* ok_button = "ok-button";
    static constexpr const char* quit_button = "quit-button";
    static constexpr const char* retry_button = "retry-button";
    static constexpr const char* loading = "loading";
};

}  // namespace zob
