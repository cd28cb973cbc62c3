#include "engine/prefs/Preferences.h"

#include <cmath>

#include <charconv>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/FloatChars.h"
#include "engine/base/JsonDepth.h"
#include "engine/base/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/StoredFile.h"

namespace zob::engine {

struct Preferences::State {
    nlohmann::json values = nlohmann::json::object();
};

namespace {

constexpr unsigned OwnerOnly = 0600;
// Settings are one flat object; anything nesting deeper than this is not ours.
constexpr std::size_t kMaxDepth = 16;
// A handful of short values; a file far larger is not ours.
constexpr std::size_t kMaxBytes = 1u << 20;

// A float kept through double keeps its shortest text form (0.35, not 0.3499999940395355).
double FloatToStored(float v) {
    char buf[32];
    auto r = FloatToChars(buf, buf + sizeof buf, v);
    double d = v;
    FloatFromChars(buf, r.ptr, d);
    return d;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)), _state(std::make_unique<State>()) {
    Load();
}

Preferences::~Preferences() = default;

std::filesystem::path Preferences::DefaultFolder(const std::optional<std::filesystem::path>& dataDir) {
    if (dataDir && !dataDir->empty()) return *dataDir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "zobzob";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "zobzob";
    return std::filesystem::current_path() / ".zobzob";
}

void Preferences::Load() {
    std::error_code ec;
    if (_file.has_parent_path()) {
        // Only a folder we create is made owner-only; a given one keeps its mode.
        if (std::filesystem::create_directories(_file.parent_path(), ec))
            std::filesystem::permissions(_file.parent_path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, ec);
    }
    // A writer killed before its rename leaves a temp file; the real file is still whole.
    AtomicFile::RemoveLeftovers(_file);
    const auto read = StoredFile::Read(_file, kMaxBytes);
    if (!read.exists) return;
    // Settings are flat; a deeply nested file is refused like any other unreadable one, before
    // anything (the parser's result, the next save) walks it. A raw NUL byte is not JSON, so a
    // value holding one is never read as the part before it: the whole file is refused.
    std::string damage = read.error;
    nlohmann::json parsed;
    if (damage.empty() && StoredFile::ParseJson(read.text, kMaxDepth, parsed, damage)) {
        if (parsed.is_object()) {
            _state->values = std::move(parsed);
            return;
        }
        damage = "is not an object of settings";
    }
    // Moved aside before the next save could replace it, even when it could not be read at all.
    std::string error;
    const auto aside = StoredFile::MoveAside(_file, error);
    if (aside.empty()) {
        Log::Error("Preferences: " + _file.string() + " " + damage + "; " + error + "; using defaults");
        return;
    }
    Log::Error("Preferences: " + _file.string() + " " + damage + "; kept as " + aside.string() + ", using defaults");
}

int Preferences::GetInt(std::string_view key, int def) const {
    std::lock_guard lock(_mutex);
    auto it = _state->values.find(key);
    if (it == _state->values.end() || !it->is_number_integer()) return def;
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : def;
    }
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(v);
}

float Preferences::GetFloat(std::string_view key, float def) const {
    std::lock_guard lock(_mutex);
    auto it = _state->values.find(key);
    // A hand-edited "1" for a volume still reads as 1.0.
    if (it == _state->values.end() || !it->is_number()) return def;
    // Beyond float range the conversion is undefined: such a value reads as the default.
    const double v = it->get<double>();
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return def;
    return static_cast<float>(v);
}

std::string Preferences::GetString(std::string_view key, std::string def) const {
    std::lock_guard lock(_mutex);
    auto it = _state->values.find(key);
    if (it == _state->values.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _state->values.contains(key);
}

void Preferences::SetInt(std::string_view key, int value) {
    std::lock_guard lock(_mutex);
    _state->values[std::string(key)] = value;
    SaveLocked();
}

void Preferences::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(_mutex);
    _state->values[std::string(key)] = FloatToStored(value);
    SaveLocked();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(_mutex);
    _state->values[std::string(key)] = std::string(value);
    SaveLocked();
}

void Preferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    if (_state->values.erase(std::string(key)) > 0) SaveLocked();
}

void Preferences::DeleteAll() {
    std::lock_guard lock(_mutex);
    _state->values = nlohmann::json::object();
    SaveLocked();
}

bool Preferences::Save() {
    std::lock_guard lock(_mutex);
    return SaveLocked();
}

bool Preferences::SaveLocked() {
    // Invalid UTF-8 in a value is written replaced rather than failing the whole file.
    const std::string text = _state->values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (AtomicFile::Write(_file, text, OwnerOnly, &error)) return true;
    // Never name values here: the file holds the session token.
    Log::Error("Preferences: " + error);
    return false;
}

}  // namespace zob::engine
