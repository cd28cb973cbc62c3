/*
 * Fills the settings from the JSON config file, then the environment, then the command line, so a
 * later source overrides an earlier one. The Options table ties each flag to its variable and
 * config key, and all three sources turn their values into text and pass them to Assign, which
 * checks and stores them. Errors are returned as text, empty meaning success, and the first one
 * ends the load with the values assigned so far left in place. Rules that span several options are
 * checked in Load once all sources are merged.
 */
#include "app/AppSettings.h"

#include "engine/base/FloatChars.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/prefs/Preferences.h"

namespace zob {

namespace {

// The whole text must be one non-negative number: "12x" leaves an unread tail, "" and "+5" don't
// parse, "-1" fails the sign test, and a value too big for 64 bits comes back as an error. All of
// these give nullopt.
std::optional<std::int64_t> ParseCount(std::string_view text) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0) return std::nullopt;
    return v;
}

// Empty text means false, so a switch can be turned off with an empty variable or "--headless=".
// Matching is case-sensitive: "True" is refused.
std::optional<bool> ParseBool(std::string_view text) {
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off" || text.empty()) return false;
    return std::nullopt;
}

// A new option needs a row here and a branch in Assign for its key; with the row alone its value
// would be accepted and dropped. A null value also tells ApplyArgs that the flag takes no
// following argument.
struct Option {
    const char* flag;
    const char* env;
    const char* key;  // member of client.json
    const char* value;  // placeholder in the help, nullptr for switches
    const char* help;
};

// One table drives the config file, the environment and the command line alike.
constexpr Option Options[] = {
    {"--api-url", "ZOB_API_URL", "apiUrl", "URL", "the API base address (ends in \"/api\")"},
    {"--socket-url", "ZOB_SOCKET_URL", "socketUrl", "URL",
     "the socket address (ends in \"/socket/socketcluster/?token=\")"},
    {"--data-dir", "ZOB_DATA_DIR", "dataDir", "DIR",
     "preferences, the local account and logs (default ~/.config/zobzob)"},
    {"--user", "ZOB_USER", "user", "NAME", "the local account to sign in with (several clients on one machine)"},
    {"--ca-file", "ZOB_CA_FILE", "caFile", "PATH", "extra trusted certificates (PEM) for https and wss"},
    {"--assets", "ZOB_ASSETS_DIR", "assetsDir", "DIR", "where the game's assets are (default: the built-in folder)"},
    {"--headless", "ZOB_HEADLESS", "headless", nullptr, "offscreen renderer and silent audio, no window"},
    {"--fixed-step", "ZOB_FIXED_STEP", "fixedStep", nullptr, "advance exactly 1/60 s per frame, as fast as possible"},
    {"--frames", "ZOB_FRAMES", "frames", "N", "exit with status 0 after N frames"},
    {"--screenshot", "ZOB_SCREENSHOT", "screenshot", "PATH", "write the last frame as PNG at exit"},
    {"--autoplay", "ZOB_AUTOPLAY", "autoplay", nullptr, "a bot taps what a player would"},
    {"--quit-after-games", "ZOB_QUIT_AFTER_GAMES", "quitAfterGames", "N", "exit with status 0 after N finished games"},
    {"--leave-after-moves", "ZOB_LEAVE_AFTER_MOVES", "leaveAfterMoves", "N",
     "with --autoplay: after N own moves press Esc and confirm leaving the table, then quit"},
    {"--stay-after-moves", "ZOB_STAY_AFTER_MOVES", "stayAfterMoves", "N",
     "with --autoplay: after N own moves tap the home button and answer no"},
    {"--log-level", "ZOB_LOG_LEVEL", "logLevel", "LEVEL", "error, warning, info or verbose"},
    {"--room-type", "ZOB_ROOM_TYPE", "roomType", "TYPE", "the table type autoplay chooses in the lobby (default duel)"},
    {"--autoplay-input", "ZOB_AUTOPLAY_INPUT", "autoplayInput", "WAY",
     "how autoplay moves at the table: mouse (default), keys or direct"},
    {"--friend-create", "ZOB_FRIEND_CREATE", "friendCreate", nullptr,
     "with --autoplay: create a friends room, log its code and start once every seat is taken"},
    {"--friend-room-type", "ZOB_FRIEND_ROOM_TYPE", "friendRoomType", "TYPE",
     "the table of --friend-create (default: the server's)"},
    {"--friend-join", "ZOB_FRIEND_JOIN", "friendJoin", "CODE",
     "with --autoplay: join the friends room of this six-digit code"},
    {"--dump-ui", "ZOB_DUMP_UI", "dumpUi", "PATH",
     "write the visible nodes (name, rectangle, text, input) as JSON at exit"},
    {"--debug-keys", "ZOB_DEBUG_KEYS", "debugKeys", nullptr,
     "enable the debug keys (off: a stray key never fakes a balance)"},
    {"--video-seconds", "ZOB_VIDEO_SECONDS", "videoSeconds", "S", "length of a rewarded video (default 5)"},
    {"--http-timeout", "ZOB_HTTP_TIMEOUT", "httpTimeout", "S",
     "give up an HTTP request after S seconds (default 60; 0: never)"},
    {"--http-low-speed", "ZOB_HTTP_LOW_SPEED", "httpLowSpeed", "B",
     "give up an HTTP answer averaging under B bytes a second over the low-speed time (default 16; 0: never)"},
    {"--http-low-speed-time", "ZOB_HTTP_LOW_SPEED_TIME", "httpLowSpeedTime", "S",
     "the window of --http-low-speed, in seconds (default 20)"},
};

}  // namespace

// Two levels have a second spelling. Unknown text gives nullopt, and the caller words the error.
std::optional<engine::LogLevel> AppSettings::ParseLogLevel(std::string_view text) {
    using engine::LogLevel;
    if (text == "error") return LogLevel::Error;
    if (text == "warning" || text == "warn") return LogLevel::Warning;
    if (text == "info") return LogLevel::Info;
    if (text == "verbose" || text == "debug") return LogLevel::Verbose;
    return std::nullopt;
}

std::filesystem::path AppSettings::DefaultDataDir() { return engine::Preferences::DefaultFolder(); }

std::string AppSettings::HelpText() {
    std::ostringstream out;
    out << "Usage: zobzob [options]\n\n"
           "Settings come from config/client.json, then the environment, then these options.\n\n";
    for (const Option& o : Options) {
        // Pads the left part to 26 characters so the descriptions line up: "--user NAME" has 11,
        // so 15 spaces follow. A left part of 26 or more still gets one space.
        std::string left = std::string(o.flag) + (o.value ? std::string(" ") + o.value : "");
        out << "  " << left << std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') << o.help << "  [" << o.env
            << "]\n";
    }
    // Written by hand because --help has no row in the table; ApplyArgs handles it before looking
    // options up.
    out << "  --help                    show this text\n";
    return out.str();
}

// With "frames": 10 in the file, ZOB_FRAMES=20 and --frames 30, the result is 30. Since the
// arguments are read last, a bad file or variable is reported even when --help was given.
AppSettings::Parsed AppSettings::Load(const std::filesystem::path& configFile, const EnvLookup& env,
                                      const std::vector<std::string>& args) {
    if (std::string err = ApplyConfig(configFile); !err.empty()) return {Outcome::Error, err};
    if (std::string err = ApplyEnv(env); !err.empty()) return {Outcome::Error, err};
    Parsed parsed = ApplyArgs(args);
    // Only the autoplayer makes the moves these count.
    if (parsed.outcome == Outcome::Run && !autoplay && (leaveAfterMoves > 0 || stayAfterMoves > 0))
        return {Outcome::Error, "--leave-after-moves and --stay-after-moves need --autoplay"};
    // Checks the merged result, so a ZOB_FRIEND_JOIN variable without autoplay is refused just
    // like the flag. A help request skips these checks.
    if (parsed.outcome == Outcome::Run && !autoplay && (friendCreate || !friendJoin.empty()))
        return {Outcome::Error, "--friend-create and --friend-join need --autoplay"};
    if (parsed.outcome == Outcome::Run && friendCreate && !friendJoin.empty())
        return {Outcome::Error, "--friend-create and --friend-join exclude each other"};
    // Filled in after all sources, so an empty value from any of them also ends up as the default.
    if (parsed.outcome == Outcome::Run && dataDir.empty()) dataDir = DefaultDataDir();
    return parsed;
}

namespace {

// Sets the member named by `key` from text; returns what is wrong, or "".
std::string Assign(AppSettings& s, std::string_view key, std::string_view text, std::string_view source) {
    // Names the source first, as in: --frames: a count (0 or more) expected, got "-1".
    auto bad = [&](std::string_view what) {
        return std::string(source) + ": " + std::string(what) + " expected, got \"" + std::string(text) + "\"";
    };
    // Plain text and path keys are stored unchecked, and empty text clears them.
    if (key == "apiUrl") s.apiUrl = text;
    else if (key == "socketUrl") s.socketUrl = text;
    else if (key == "dataDir") s.dataDir = std::string(text);
    else if (key == "user") s.user = text;
    else if (key == "assetsDir") s.assetsDir = std::string(text);
    else if (key == "screenshot") s.screenshot = std::string(text);
    else if (key == "caFile") s.caFile = std::string(text);
    else if (key == "storeUrlAndroid") s.storeUrlAndroid = text;
    else if (key == "pushAppId") s.pushAppId = text;
    else if (key == "dumpUi") s.dumpUi = std::string(text);
    else if (key == "friendJoin") {
        // The code is kept as text, so the leading zeros of "004217" survive. In the config file
        // such a code has to be a string, since a JSON number can't start with zeros.
        const bool sixDigits = text.size() == 6 && text.find_first_not_of("0123456789") == std::string_view::npos;
        if (!sixDigits) return bad("six digits");
        s.friendJoin = text;
    } else if (key == "friendRoomType") {
        // Checks the form, not whether such a table exists: 1 to 40 characters from the listed
        // set. roomType below accepts just three fixed names.
        const bool name = !text.empty() && text.size() <= 40 &&
                          text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
        if (!name) return bad("a room type (lower-case letters, digits, _)");
        s.friendRoomType = text;
    } else if (key == "roomType") {
        if (text != "duel" && text != "party" && text != "classic") return bad("duel, party or classic");
        s.roomType = text;
    } else if (key == "autoplayInput") {
        if (text != "mouse" && text != "keys" && text != "direct") return bad("mouse, keys or direct");
        s.autoplayInput = text;
    } else if (key == "videoSeconds" || key == "httpTimeout" || key == "httpLowSpeedTime") {
        // The three keys share the parsing but not the ceiling: ten minutes for a video, an hour
        // for the HTTP times.
        const double most = key == "videoSeconds" ? 600 : 3600;
        double v = 0;
        auto [end, ec] = engine::FloatFromChars(text.data(), text.data() + text.size(), v);
        // Written as !(v >= 0) because every comparison with NaN is false: v < 0 would let NaN
        // through. Infinity falls to the upper limit.
        if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0) || v > most)
            return bad(key == "videoSeconds" ? "seconds (0 to 600)" : "seconds (0 to 3600)");
        (key == "videoSeconds"  ? s.videoSeconds
         : key == "httpTimeout" ? s.httpTimeoutSeconds
                                : s.httpLowSpeedSeconds) = v;
    } else if (key == "httpLowSpeed") {
        auto n = ParseCount(text);
        // The shift binds tighter than the comparison, so the ceiling is 1073741824. That fits a
        // 32-bit long, to which App later casts the value.
        if (!n || *n > 1 << 30) return bad("bytes a second (0 or more)");
        s.httpLowSpeedBytes = *n;
    } else if (key == "storeUrlIos") s.storeUrlIos = text;
    else if (key == "logLevel") {
        auto level = AppSettings::ParseLogLevel(text);
        if (!level) return bad("error, warning, info or verbose");
        s.logLevel = *level;
    } else if (key == "frames" || key == "quitAfterGames" || key == "leaveAfterMoves" || key == "stayAfterMoves") {
        // The four counts share one check, then the chain below picks the member. Its last arm
        // takes whatever is left, so a key added to the condition alone would overwrite
        // stayAfterMoves.
        auto n = ParseCount(text);
        if (!n) return bad("a count (0 or more)");
        (key == "frames"            ? s.frames
         : key == "quitAfterGames"  ? s.quitAfterGames
         : key == "leaveAfterMoves" ? s.leaveAfterMoves
                                    : s.stayAfterMoves) = *n;
    } else if (key == "headless" || key == "fixedStep" || key == "autoplay" || key == "debugKeys" ||
               key == "friendCreate") {
        // As with the counts, the last arm is the catch-all: a switch missing from the chain would
        // set debugKeys.
        auto b = ParseBool(text);
        if (!b) return bad("true or false");
        (key == "headless"       ? s.headless
         : key == "fixedStep"    ? s.fixedStep
         : key == "autoplay"     ? s.autoplay
         : key == "friendCreate" ? s.friendCreate
                                 : s.debugKeys) = *b;
    }
    // Also reached by a key without a branch, which is therefore no error here; the callers filter
    // out unknown names first.
    return {};
}

}  // namespace

std::string AppSettings::ApplyConfig(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is fine and leaves the settings as they are. A path that can't be examined
    // counts as missing too, because exists() then returns false.
    if (file.empty() || !std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    // Parsing runs without exceptions, so broken JSON yields a discarded value. That is no object
    // either and gets the same message as a file holding a list.
    if (!json.is_object()) return file.string() + ": not a JSON object";
    for (auto& [key, value] : json.items()) {
        // Keys of other parts of the client (or of later versions) are theirs to read.
        bool known = key == "storeUrlAndroid" || key == "storeUrlIos" || key == "pushAppId";
        // The three keys named above have no flag or variable and so no row in the table; they can
        // be set from the config file alone.
        for (const Option& o : Options) known = known || key == o.key;
        if (!known) continue;
        // Values become text so that Assign applies the same checks as for flags: true gives
        // "true", 12 gives "12", 2.5 gives "2.500000". A count written as 3.0 becomes "3.000000"
        // and is refused. A null leaves the present value alone.
        std::string text;
        if (value.is_string()) text = value.get<std::string>();
        else if (value.is_boolean()) text = value.get<bool>() ? "true" : "false";
        else if (value.is_number_integer()) text = std::to_string(value.get<std::int64_t>());
        else if (value.is_number()) text = std::to_string(value.get<double>());
        else if (value.is_null()) continue;
        else return file.string() + ": \"" + key + "\" has an unusable value";
        if (std::string err = Assign(*this, key, text, file.string() + " \"" + key + "\""); !err.empty()) return err;
    }
    return {};
}

std::string AppSettings::ApplyEnv(const EnvLookup& env) {
    if (!env) return {};
    for (const Option& o : Options) {
        const char* v = env(o.env);
        // Null means the variable is unset. One that is set but empty still goes to Assign: it
        // turns a switch off, clears a text, and is an error for a count.
        if (!v) continue;
        if (std::string err = Assign(*this, o.key, v, o.env); !err.empty()) return err;
    }
    return {};
}

// Takes "--flag value" and "--flag=value". Flags must match in full, and a stray word without
// dashes is reported as an unknown option too.
AppSettings::Parsed AppSettings::ApplyArgs(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Stops at once, so mistakes further along the line go unreported.
        if (arg == "--help" || arg == "-h") return {Outcome::Help, HelpText()};
        std::string_view inlineValue;
        bool hasInline = false;
        // Splits at the first '=', so a value may contain more of them: "--user=a=b" gives the
        // flag --user and the value a=b.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }
        const Option* option = nullptr;
        for (const Option& o : Options)
            if (arg == o.flag) option = &o;
        if (!option) return {Outcome::Error, "unknown option \"" + std::string(arg) + "\" (see --help)"};
        std::string value;
        if (option->value) {
            if (hasInline) value = inlineValue;
            else if (i + 1 < args.size()) value = args[++i];
            else return {Outcome::Error, std::string(option->flag) + " needs " + option->value};
        } else {
            // A switch doesn't look at the next argument: "--headless=false" works, while in
            // "--headless false" the second word fails as an unknown option.
            value = hasInline ? std::string(inlineValue) : "true";
        }
        if (std::string err = Assign(*this, option->key, value, option->flag); !err.empty())
            return {Outcome::Error, err};
    }
    return {};
}

}  // namespace zob
