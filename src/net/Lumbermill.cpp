/*
 * Writes network traffic to the engine log, passing each line through Redact first. Sends,
 * successes and websocket messages appear only while the stored preference is 1; request failures,
 * Log and LogError are written regardless. Redact makes two passes: RedactMembers replaces the
 * values of certain JSON members, then RedactQueryTokens does the same for token parameters in
 * URLs. Until Bind supplies the preferences, the switch reads as off and SetEnabled does nothing.
 */
#include "net/Lumbermill.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"

namespace zob {

namespace {

// The atomic covers the pointer only, not the object: the Preferences must outlive its use here or
// be unbound with null.
std::atomic<engine::Preferences*> g_preferences{nullptr};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Index just past the JSON string starting at `i` (a quote), or npos when unterminated.
std::size_t SkipString(std::string_view s, std::size_t i) {
    for (++i; i < s.size(); ++i) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

// Index just past the JSON object or array starting at `i`, or npos when unbalanced.
std::size_t SkipNested(std::string_view s, std::size_t i) {
    // One counter serves both kinds of bracket without checking that they pair up: {"a":[1]} goes
    // 1, 2, 1, 0.
    int depth = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            // Strings are skipped whole, so a bracket inside one is not counted.
            i = SkipString(s, i);
            if (i == std::string_view::npos) return i;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
        ++i;
    }
    return std::string_view::npos;
}

// Names are compared exactly, so a further member to be hidden has to be added here.
bool IsSecretKey(std::string_view key) { return key == "jwt" || key == "token" || key == "authToken"; }

// The backslash is an end too: in JSON nested inside a string, the quote after a URL is written
// \", and taking the backslash with the value would break that escape.
bool IsQueryValueEnd(char c) { return c == '&' || c == '"' || c == '\'' || c == '#' || IsSpace(c) || c == '\\'; }

}  // namespace

void Lumbermill::Bind(engine::Preferences* preferences) { g_preferences = preferences; }

bool Lumbermill::Enabled() {
    // Loaded once, so the null test and the read use the same pointer even if Bind runs in
    // between.
    auto* prefs = g_preferences.load();
    return prefs && prefs->GetInt(EnabledKey, 0) == 1;
}

void Lumbermill::SetEnabled(bool enabled) {
    if (auto* prefs = g_preferences.load()) prefs->SetInt(EnabledKey, enabled ? 1 : 0);
}

void Lumbermill::LogRequestSend(std::string_view api) {
    if (!Enabled()) return;
    engine::Log::Info(Redact(fmt::format("<color=blue> Request sent : </color> {}", api)));
}

void Lumbermill::LogRequestSuccess(std::string_view api, std::string_view response) {
    if (!Enabled()) return;
    engine::Log::Info(Redact(fmt::format("<color=green> Request success :  </color> {} \n Response : {}", api, response)));
}

void Lumbermill::LogRequestFail(std::string_view api, long statusCode, std::string_view errorMessage) {
    engine::Log::Info(Redact(fmt::format("<color=red> Request failed :  </color> {0} \n Status code : {1} Message {2}", api,
                                         statusCode, errorMessage)));
}

void Lumbermill::LogSocketMessageReceived(std::string_view message) {
    if (!Enabled()) return;
    engine::Log::Info(Redact(fmt::format("<color=red> \u25BC </color> {}", message)));
}

void Lumbermill::LogSocketMessageSent(std::string_view message) {
    if (!Enabled()) return;
    engine::Log::Info(Redact(fmt::format("<color=green> \u25B2 </color> {}", message)));
}

void Lumbermill::LogWebsocketInvalidMessage(std::string_view message) {
    if (!Enabled()) return;
    engine::Log::Error(Redact(fmt::format("Websocket received message of unexpected type. Message : {}", message)));
}

void Lumbermill::Log(std::string_view message) { engine::Log::Info(Redact(message)); }

void Lumbermill::LogError(std::string_view message) { engine::Log::Error(Redact(message)); }

namespace {

// Hides the value of every "token=" query parameter, inside JSON strings or not.
std::string RedactQueryTokens(std::string text) {
    std::size_t i = 0;
    while ((i = text.find("token=", i)) != std::string::npos) {
        std::size_t start = i + 6;
        // The name must start right after ? or &: "?token=abc" is hidden, "?mytoken=abc" is not.
        if (i > 0 && (text[i - 1] == '?' || text[i - 1] == '&')) {
            std::size_t j = start;
            while (j < text.size() && !IsQueryValueEnd(text[j])) ++j;
            if (j > start) text.replace(start, j - start, Lumbermill::Hidden);
        }
        // start lies past the current match, so the search moves forward whether or not a value
        // was replaced.
        i = start;
    }
    return text;
}

}  // namespace

std::string Lumbermill::Redact(std::string_view text) { return RedactQueryTokens(RedactMembers(text)); }

// Copies the text while watching for strings that act as member names: in {"token":"abc","id":5}
// only "abc" is replaced. The input need not be JSON as a whole, since log lines have words around
// it.
std::string Lumbermill::RedactMembers(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '"') {
            std::size_t end = SkipString(s, i);
            if (end == std::string_view::npos) {
                out.append(s.substr(i));
                break;
            }
            // end is just past the closing quote, so two quotes come off the length: for "jwt" at
            // i = 0, end is 5 and the key has 3 characters.
            std::string_view key = s.substr(i + 1, end - i - 2);
            out.append(s.substr(i, end - i));
            // The name is already written at this point, so each continue below resumes right
            // after it and the colon and spaces are copied by the main loop.
            i = end;
            if (!IsSecretKey(key)) continue;
            std::size_t j = i;
            while (j < s.size() && IsSpace(s[j])) ++j;
            if (j >= s.size() || s[j] != ':') continue;  // a value, not a member name
            ++j;
            while (j < s.size() && IsSpace(s[j])) ++j;
            std::size_t valueEnd = std::string_view::npos;
            // valueEnd stays npos both for a value of another kind and for one cut short; the test
            // below tells them apart by the first character.
            if (j < s.size() && s[j] == '"') valueEnd = SkipString(s, j);
            else if (j < s.size() && (s[j] == '{' || s[j] == '[')) valueEnd = SkipNested(s, j);
            if (valueEnd == std::string_view::npos) {
                if (j < s.size() && (s[j] == '"' || s[j] == '{' || s[j] == '[')) {
                    // Cut short (a truncated line): hide everything after the member name.
                    out.append(s.substr(i, j - i));
                    out.append("\"").append(Hidden).append("\"");
                    return out;
                }
                continue;  // null, numbers and booleans carry no secret
            }
            // Keeps the colon and spacing as they were; the value, even a whole object or array,
            // becomes one quoted string.
            out.append(s.substr(i, j - i));
            out.append("\"").append(Hidden).append("\"");
            i = valueEnd;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace zob
