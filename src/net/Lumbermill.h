#pragma once

#include <string>
#include <string_view>

namespace zob::engine {
class Preferences;
}

namespace zob {

// The network diagnostic log. Verbose traffic lines are written only while the preference
// "Lumbermill/LogsEnabled" is 1; failures and plain lines always are. Every line passes through
// Redact first, so session tokens never reach a log.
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

    // Replaces the values of the JSON members "jwt", "token" and "authToken" and of the query
    // parameter "token=" with a placeholder.
    static std::string Redact(std::string_view text);
    static constexpr std::string_view Hidden = "<hidden>";

private:
    static std::string RedactMembers(std::string_view text);
};

}  // namespace zob
