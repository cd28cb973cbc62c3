#pragma once

#include <string>
#include <string_view>

namespace zob::engine {
class Preferences;
}

namespace zob {

// The network diagnostic log. Verbose traffic lines are written only while the preference
// "Lumbermill/LogsEnabled" is 1; failures and plain lines always are. Every line passes through
// Redact first, so session tokens never reach a log, and a frame or body is cut to
// ExcerptBytes with its length noted, so a peer cannot make a line as long as it likes.
class Lumbermill {
public:
    static constexpr std::string_view EnabledKey = "Lumbermill/LogsEnabled";

    // The preferences the gate is read from; without them logging counts as disabled.
    static void Bind(engine::Preferences* preferences);

    static bool Enabled();
    static void SetEnabled(bool enabled);

    static void LogRequestSend(std::string_view api);
    static void LogRequestSuccess(std::string_view api, std::string_view response);
    static void LogRequestFail(std::string_view api, long statusCode, std::string_view errorMessage);
    static void LogSocketMessageReceived(std::string_view message);
    static void LogSocketMessageSent(std::string_view message);
    static void LogWebsocketInvalidMessage(std::string_view message);
    static void Log(std::string_view message);
    static void LogError(std::string_view message);

    // Hides every secret the text carries, in whichever shape it travels:
    //  - the value of a member or parameter named "jwt", "token" or "authToken" in any case, or
    //    whose name ends in the word token ("access_token", "userToken"); the name may be written
    //    with JSON escapes ("to\u006ben") or inside an escaped JSON string (\"token\":\"…\");
    //    the value may follow ':' (JSON), '=' or "%3D" (a query, plain or URL-encoded);
    //  - the credentials after "Bearer ".
    // A value cut short (a truncated line) is hidden to the end. null, numbers and booleans stay.
    static std::string Redact(std::string_view text);
    static constexpr std::string_view Hidden = "<hidden>";
    static constexpr std::size_t ExcerptBytes = 300;
    // Lines that are not frames or bodies (they may quote one) are cut here.
    static constexpr std::size_t LineBytes = 1000;
};

}  // namespace zob
