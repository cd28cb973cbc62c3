#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

namespace zob {

// How the client runs. Read from config/client.json, then the ZOB_* environment
// variables, then the command line; a later source wins.
struct AppSettings {
    std::string apiUrl;  // ends in "/api"
    std::string socketUrl;  // ends in "/socket/socketcluster/?token="
    std::string user;  // local account to sign in with
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::filesystem::path screenshot;
    std::filesystem::path caFile;  // extra trust anchors (PEM) for https and wss
    engine::LogLevel logLevel = engine::LogLevel::Info;
    std::int64_t frames = 0;  // 0: run until quit
    std::int64_t quitAfterGames = 0;  // 0: never
    std::int64_t leaveAfterMoves = 0;  // autoplay leaves the table through the exit popup (0: never)
    std::int64_t stayAfterMoves = 0;  // autoplay opens the exit popup and answers no (0: never)
    bool headless = false;
    bool fixedStep = false;
    bool autoplay = false;
    bool debugKeys = false;  // the session's debug keys (a stray key must not fake a balance)
    std::string roomType = "duel";  // the table type autoplay picks in the lobby
    bool friendCreate = false;  // autoplay creates a friends room (and starts it once full)
    std::string friendRoomType;  // its table; empty: the server's default
    std::string friendJoin;  // autoplay joins the friends room of this six-digit code
    std::string autoplayInput = "mouse";  // how autoplay moves at the table: taps, keys or direct calls
    std::filesystem::path dumpUi;  // write the visible nodes as JSON here at exit
    std::string pushAppId;  // deployment id of the (inert) push service
    double videoSeconds = 5;  // length of the local rewarded video
    // Limits of every HTTP request (0: none): the whole request, and the slowest answer kept going.
    double httpTimeoutSeconds = engine::HttpClientSettings{}.totalTimeoutMs / 1000.0;
    std::int64_t httpLowSpeedBytes = engine::HttpClientSettings{}.lowSpeedBytesPerSecond;
    double httpLowSpeedSeconds = static_cast<double>(engine::HttpClientSettings{}.lowSpeedSeconds);
    std::string storeUrlAndroid;
    std::string storeUrlIos;

    enum class Outcome { Run, Help, Error };
    struct Parsed {
        Outcome outcome = Outcome::Run;
        std::string message;  // the help text, or what is wrong
    };

    using EnvLookup = std::function<const char*(const char*)>;

    // `args` excludes the program name. `configFile` may be missing (defaults stay).
    Parsed Load(const std::filesystem::path& configFile, const EnvLookup& env, const std::vector<std::string>& args);

    static std::string HelpText();
    static std::optional<engine::LogLevel> ParseLogLevel(std::string_view text);
    // The data folder when none was given: the user's config folder for the client.
    static std::filesystem::path DefaultDataDir();

private:
    std::string ApplyConfig(const std::filesystem::path& file);
    std::string ApplyEnv(const EnvLookup& env);
    Parsed ApplyArgs(const std::vector<std::string>& args);
};

}  // namespace zob
