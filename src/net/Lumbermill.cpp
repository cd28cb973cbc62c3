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
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsNameChar(char c) { return IsLower(c) || IsUpper(c) || IsDigit(c) || c == '_' || c == '-'; }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t Backslashes(std::string_view s, std::size_t i) {
    std::size_t n = 0;
    while (i + n < s.size() && s[i + n] == '\\') ++n;
    return n;
}

// The name character at `i`, plain or written as a JSON escape (\u0074, or \\u0074 inside an
// escaped string); 0 when there is none. `length` is how many bytes it takes.
char NameCharAt(std::string_view s, std::size_t i, std::size_t& length) {
    if (IsNameChar(s[i])) {
        length = 1;
        return s[i];
    }
    const std::size_t n = Backslashes(s, i);
    if (n == 0 || i + n + 5 > s.size() || s[i + n] != 'u') return 0;
    int code = 0;
    for (std::size_t k = 1; k <= 4; ++k) {
        const int h = HexValue(s[i + n + k]);
        if (h < 0) return 0;
        code = code * 16 + h;
    }
    if (code >= 0x80 || !IsNameChar(static_cast<char>(code))) return 0;
    length = n + 5;
    return static_cast<char>(code);
}

// A word at the end of `name` after '_', '-' or a camel-case boundary ("userToken").
bool EndsInWord(std::string_view name, std::string_view word) {
    if (name.size() <= word.size()) return false;
    const std::size_t at = name.size() - word.size();
    for (std::size_t k = 0; k < word.size(); ++k)
        if (Lower(name[at + k]) != word[k]) return false;
    const char before = name[at - 1];
    return before == '_' || before == '-' || (IsUpper(name[at]) && (IsLower(before) || IsDigit(before)));
}

bool IsSecretName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += Lower(c);
    return lower == "jwt" || lower == "token" || lower == "authtoken" || EndsInWord(name, "token") ||
           EndsInWord(name, "jwt");
}

bool StartsWithNoCase(std::string_view s, std::size_t i, std::string_view what) {
    if (i + what.size() > s.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (Lower(s[i + k]) != what[k]) return false;
    return true;
}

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

// Where an unquoted value (a query parameter, a credential) ends.
bool IsValueEnd(std::string_view s, std::size_t i, bool encoded) {
    const char c = s[i];
    if (IsSpace(c)) return true;
    switch (c) {
        case '&':
        case '"':
        case '\'':
        case '\\':
        case '#':
        case ',':
        case ';':
        case ')':
        case ']':
        case '}':
        case '<':
        case '>': return true;
        default: break;
    }
    return encoded && StartsWithNoCase(s, i, "%26");
}

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

// The part of `s` to hide after a secret name ending at `i`: [start, end), and whether the text
// was cut inside it (its closing quote, `close`, is then missing). False when no value follows.
struct Value {
    std::size_t start = 0, end = 0;
    bool cut = false;
    bool wholeNested = false;  // an object or array: replaced, quotes and all
    std::string close;
};

bool FindQuoted(std::string_view s, std::size_t k, Value& v) {
    const std::size_t m = Backslashes(s, k);
    if (k + m >= s.size() || s[k + m] != '"') return false;
    v.start = k + m + 1;
    v.close = std::string(m, '\\') + '"';
    if (m == 0) {
        const std::size_t end = SkipString(s, k);
        v.cut = end == std::string_view::npos;
        v.end = v.cut ? s.size() : end - 1;
        return true;
    }
    // Inside an escaped string the closing quote carries exactly as many backslashes.
    for (std::size_t p = v.start; p < s.size(); ++p) {
        if (s[p] != '"') continue;
        std::size_t before = 0;
        while (before < p - v.start && s[p - 1 - before] == '\\') ++before;
        if (before == m) {
            v.end = p - m;
            return true;
        }
    }
    v.cut = true;
    v.end = s.size();
    return true;
}

bool FindValue(std::string_view s, std::size_t i, Value& v) {
    std::size_t k = i;
    // The closing quote of a quoted name, escaped or not.
    const std::size_t n = Backslashes(s, k);
    if (k + n < s.size() && (s[k + n] == '"' || s[k + n] == '\'')) k += n + 1;
    k = SkipBlanks(s, k);
    if (k >= s.size()) return false;
    bool colon = false, encoded = false;
    if (s[k] == ':') {
        colon = true;
        ++k;
    } else if (s[k] == '=') {
        ++k;
    } else if (StartsWithNoCase(s, k, "%3d")) {
        encoded = true;
        k += 3;
    } else {
        return false;
    }
    k = SkipBlanks(s, k);
    if (k >= s.size()) return false;
    if (FindQuoted(s, k, v)) return true;
    if (colon) {
        if (s[k] == '{' || s[k] == '[') {
            const std::size_t end = SkipNested(s, k);
            v.start = k;
            v.wholeNested = true;
            v.cut = end == std::string_view::npos;
            v.end = v.cut ? s.size() : end;
            return true;
        }
        // null, numbers and booleans carry no secret.
        if (IsDigit(s[k]) || s[k] == '-' || s.substr(k, 4) == "null" || s.substr(k, 4) == "true" ||
            s.substr(k, 5) == "false")
            return false;
    }
    std::size_t end = k;
    while (end < s.size() && !IsValueEnd(s, end, encoded)) ++end;
    if (end == k) return false;
    v.start = k;
    v.end = end;
    return true;
}

constexpr std::size_t kMinCredential = 8;

// The credentials after "Bearer" and its blanks (' ', '+' or %20), or false.
bool FindBearer(std::string_view s, std::size_t i, Value& v) {
    std::size_t k = i;
    bool blank = false;
    for (;;) {
        if (k < s.size() && (s[k] == ' ' || s[k] == '+')) ++k;
        else if (StartsWithNoCase(s, k, "%20")) k += 3;
        else break;
        blank = true;
    }
    if (!blank) return false;
    std::size_t end = k;
    while (end < s.size() && !IsValueEnd(s, end, true)) ++end;
    // Credentials are long; "the bearer of news" is prose.
    if (end - k < kMinCredential) return false;
    v.start = k;
    v.end = end;
    return true;
}

bool IsJsonEscapeLetter(char c) {
    return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't';
}

// `text` redacted, cut to `limit` bytes first, its whole length noted when it was longer.
std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return Lumbermill::Redact(text);
    std::string cut = engine::Log::Excerpt(text, limit);
    const std::size_t note = cut.rfind("\u2026 (");
    return Lumbermill::Redact(std::string_view(cut).substr(0, note)) + cut.substr(note);
}

std::string Frame(std::string_view text) { return Excerpt(text, Lumbermill::ExcerptBytes); }
std::string Line(std::string_view text) { return Excerpt(text, Lumbermill::LineBytes); }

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
    engine::Log::Info(fmt::format("<color=blue> Request sent : </color> {}", Line(api)));
}

void Lumbermill::LogRequestSuccess(std::string_view api, std::string_view response) {
    if (!Enabled()) return;
    engine::Log::Info(
        fmt::format("<color=green> Request success :  </color> {} \n Response : {}", Line(api), Frame(response)));
}

void Lumbermill::LogRequestFail(std::string_view api, long statusCode, std::string_view errorMessage) {
    engine::Log::Info(fmt::format("<color=red> Request failed :  </color> {0} \n Status code : {1} Message {2}",
                                  Line(api), statusCode, Frame(errorMessage)));
}

void Lumbermill::LogSocketMessageReceived(std::string_view message) {
    if (!Enabled()) return;
    engine::Log::Info(fmt::format("<color=red> \u25BC </color> {}", Frame(message)));
}

void Lumbermill::LogSocketMessageSent(std::string_view message) {
    if (!Enabled()) return;
    engine::Log::Info(fmt::format("<color=green> \u25B2 </color> {}", Frame(message)));
}

void Lumbermill::LogWebsocketInvalidMessage(std::string_view message) {
    if (!Enabled()) return;
    engine::Log::Error(fmt::format("Websocket received message of unexpected type. Message : {}", Frame(message)));
}

void Lumbermill::Log(std::string_view message) { engine::Log::Info(Line(message)); }

void Lumbermill::LogError(std::string_view message) { engine::Log::Error(Line(message)); }

std::string Lumbermill::Redact(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t length = 0;
        if (NameCharAt(s, i, length) == 0) {
            // An escape is copied whole, so "\ntoken" is the name "token" after a newline.
            // So is a percent-escape, so "%3Ftoken" is the name "token" after an encoded '?'.
            std::size_t take = s[i] == '\\' && i + 1 < s.size() && IsJsonEscapeLetter(s[i + 1]) ? 2 : 1;
            if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) take = 3;
            out.append(s.substr(i, take));
            i += take;
            continue;
        }
        // A whole name, its escapes decoded.
        std::string name;
        std::size_t j = i;
        while (j < s.size()) {
            const char c = NameCharAt(s, j, length);
            if (c == 0) break;
            name += c;
            j += length;
        }
        out.append(s.substr(i, j - i));
        i = j;
        Value v;
        const bool bearer = name.size() == 6 && StartsWithNoCase(name, 0, "bearer");
        if (bearer ? !FindBearer(s, j, v) : !IsSecretName(name) || !FindValue(s, j, v)) continue;
        if (v.wholeNested) {
            out.append(s.substr(j, v.start - j)).append("\"").append(Hidden).append("\"");
        } else {
            out.append(s.substr(j, v.start - j)).append(Hidden);
            if (v.cut) out.append(v.close);
        }
        i = v.end;
    }
    return out;
}

}  // namespace zob
