/*
 * Writes timestamped lines to stderr and to a size-limited file, hands them to registered sinks,
 * and thins out bursts of similar lines. All state sits in one LogState behind a mutex. Write
 * checks the level and asks Admit; Emit then formats and writes the line, while lines beyond the
 * burst are only counted under their shape. EndWindow turns those counts into summaries. No timer
 * does this: it happens when a later line reaches Admit after a second, or in Flush, SetFile or
 * the destructor.
 */
#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zob::engine {
namespace {

using Clock = std::chrono::steady_clock;

// Lines of one shape within the current second.
struct Shape {
    LogLevel level = LogLevel::Info;
    int written = 0;
    std::uint64_t held = 0;
    bool allSame = true;  // every held line equals the last one written
    std::string last;
};

constexpr std::size_t kShapeBytes = 40;
constexpr std::size_t kMaxShapes = 512;  // distinct shapes tracked per second; beyond, lines just go out

struct LogState {
    std::mutex mutex;
    // Atomic so that IsEnabled can turn a line away without taking the mutex, which guards the
    // other fields.
    std::atomic<LogLevel> level{LogLevel::Info};
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::filesystem::path filePath;
    std::uint64_t fileBytes = 0;
    std::uint64_t fileLimit = Log::DefaultFileLimit;
    int keep = Log::DefaultKeptFiles;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
    std::string line;  // reused so that steady logging does not allocate
    Clock::time_point windowStart{};
    std::map<std::string, Shape, std::less<>> shapes;
    std::string shapeKey;

    ~LogState();
};

void AppendTimestamp(std::string& out) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    out.append(buffer, static_cast<std::size_t>(n));
}

std::filesystem::path Numbered(const std::filesystem::path& file, int n) {
    auto p = file;
    p += "." + std::to_string(n);
    return p;
}

// Opens for appending, owner-only: the log holds account names and server traffic.
std::FILE* OpenAppend(const std::filesystem::path& path, std::uint64_t& size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    struct stat st {};
    size = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) ::close(fd);
    return f;
}

// The full file becomes <file>.1, the older ones move up one, the oldest beyond `keep` goes.
void Rotate(LogState& s) {
    std::fclose(s.file);
    s.file = nullptr;
    std::error_code ec;
    if (s.keep <= 0) {
        std::filesystem::remove(s.filePath, ec);
    } else {
        // Highest number first, so that a file has moved on before its name is taken: with keep at
        // 3, .2 replaces .3, .1 becomes .2, and the full file becomes .1. Gaps in the series only
        // set `ec`, which is ignored.
        for (int i = s.keep - 1; i >= 1; --i)
            std::filesystem::rename(Numbered(s.filePath, i), Numbered(s.filePath, i + 1), ec);
        std::filesystem::rename(s.filePath, Numbered(s.filePath, 1), ec);
    }
    s.file = OpenAppend(s.filePath, s.fileBytes);
}

void Emit(LogState& s, LogLevel level, std::string_view message) {
    s.line.clear();
    AppendTimestamp(s.line);
    s.line += " [";
    s.line += Log::LevelName(level);
    s.line += "] ";
    if (message.size() > Log::MaxLineBytes) s.line += Log::Excerpt(message, Log::MaxLineBytes);
    else s.line += message;
    s.line += '\n';
    if (s.toStderr) std::fwrite(s.line.data(), 1, s.line.size(), stderr);
    if (s.file) {
        std::fwrite(s.line.data(), 1, s.line.size(), s.file);
        // Flushed per line so that the text has left the process should it crash next. The limit
        // is checked after the write, so a file can pass it by part of a line.
        std::fflush(s.file);
        s.fileBytes += s.line.size();
        if (s.fileBytes >= s.fileLimit) Rotate(s);
    }
}

// Writes what the current second held back and starts a new one.
void EndWindow(LogState& s, Clock::time_point now) {
    // Summaries go straight to Emit, past Admit, so they are not counted or held themselves, and
    // sinks do not receive them.
    for (auto& [key, shape] : s.shapes) {
        if (shape.held == 0) continue;
        std::string summary = "\u2026";
        if (shape.allSame) {
            summary += "repeated " + Log::Count(shape.held) + " times: " + Log::Excerpt(shape.last, 200);
        } else {
            summary +=
                "lines like this one repeated " + Log::Count(shape.held) + " times: " + Log::Excerpt(shape.last, 200);
        }
        Emit(s, shape.level, summary);
    }
    s.shapes.clear();
    s.windowStart = now;
}

LogState::~LogState() {
    if (toStderr || file) EndWindow(*this, Clock::now());
    if (file) std::fclose(file);
}

LogState& State() {
    static LogState state;
    return state;
}

// The level and the opening bytes, each run of digits as one '#': lines that differ only in counters, ids
// or the rest of a long frame share a shape.
void ShapeOf(LogLevel level, std::string_view message, std::string& key) {
    // The level leads the key, so the same text at two levels makes two shapes; after it, "slot 12
    // of 300" becomes "slot # of #". It also ensures that key.back() below never meets an empty
    // string.
    key.clear();
    key += static_cast<char>('0' + static_cast<int>(level));
    for (char c : message) {
        if (key.size() > kShapeBytes) break;
        const bool digit = c >= '0' && c <= '9';
        if (!digit) key += c;
        else if (key.back() != '#') key += '#';
    }
}

// True when the line goes out now; false when it is counted for the summary.
bool Admit(LogState& s, LogLevel level, std::string_view message) {
    const auto now = Clock::now();
    if (now - s.windowStart >= std::chrono::seconds(1)) EndWindow(s, now);
    ShapeOf(level, message, s.shapeKey);
    auto it = s.shapes.find(s.shapeKey);
    if (it == s.shapes.end()) {
        // Bounds the memory when many distinct lines arrive: new shapes go out unlimited until the
        // window ends, while shapes already known are still limited.
        if (s.shapes.size() >= kMaxShapes) return true;
        it = s.shapes.emplace(s.shapeKey, Shape{level}).first;
    }
    Shape& shape = it->second;
    // The first BurstLines lines of a shape go out, and later ones in the window are only counted.
    // `last` is cut to the same length as the text compared below, so long identical lines still
    // match.
    if (shape.written < Log::BurstLines) {
        ++shape.written;
        shape.last.assign(message.substr(0, Log::MaxLineBytes));
        return true;
    }
    ++shape.held;
    if (shape.allSame && message.substr(0, Log::MaxLineBytes) != shape.last) shape.allSame = false;
    return false;
}

}  // namespace

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error";
        case LogLevel::Warning: return "warning";
        case LogLevel::Info: return "info";
        case LogLevel::Verbose: return "verbose";
    }
    return "?";
}

void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Verbose(std::string_view message) { Write(LogLevel::Verbose, message); }

// Compares numeric values: a line passes when its level is at or below the one set, so the order
// of the enum matters. Relaxed ordering is enough because no other data depends on seeing the
// level.
bool Log::IsEnabled(LogLevel level) {
    return static_cast<int>(level) <= static_cast<int>(State().level.load(std::memory_order_relaxed));
}

void Log::Write(LogLevel level, std::string_view message) {
    if (!IsEnabled(level)) return;
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if ((s.toStderr || s.file) && Admit(s, level, message)) Emit(s, level, message);
    // Sinks get each enabled line whole, held back or not, and run with the mutex held: a sink
    // must not call Write, AddSink or anything else here that locks it.
    for (auto& [id, sink] : s.sinks) {
        try {
            sink(level, message);
        } catch (...) {
            // A failing sink must not take the caller down with it.
        }
    }
}

void Log::Exception(std::string_view where, std::exception_ptr error) noexcept {
    try {
        std::string message = "exception in ";
        message += where;
        try {
            // Rethrowing gives access to the exception's own type; a null pointer falls through to
            // the "unknown" text.
            if (error) std::rethrow_exception(error);
            message += ": unknown exception";
        } catch (const std::exception& e) {
            message += ": ";
            message += e.what();
        } catch (...) {
            message += ": unknown exception";
        }
        Error(message);
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to do.
    }
}

void Log::SetLevel(LogLevel level) { State().level.store(level, std::memory_order_relaxed); }
LogLevel Log::Level() { return State().level.load(std::memory_order_relaxed); }

void Log::SetFile(const std::filesystem::path& path, std::uint64_t limitBytes, int keep) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Done before the switch so that held counts land in the old file, not the new one.
    EndWindow(s, Clock::now());
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.filePath = path;
    s.fileLimit = limitBytes > 0 ? limitBytes : DefaultFileLimit;
    s.keep = keep;
    if (path.empty()) return;
    s.file = OpenAppend(path, s.fileBytes);
    if (!s.file) {
        // Written directly, even with stderr switched off, because Write would lock the mutex
        // already held here.
        const std::string warning = "[warning] cannot open log file " + path.string() + "\n";
        std::fwrite(warning.data(), 1, warning.size(), stderr);
        return;
    }
    if (s.fileBytes >= s.fileLimit) Rotate(s);
}

void Log::Flush() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    EndWindow(s, Clock::now());
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

// An unknown id removes nothing. Once this returns the sink is no longer running, since Write
// calls sinks under the same mutex.
void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

std::string Log::Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // The cut moves back off UTF-8 continuation bytes so that no character is split: "aé" is three
    // bytes, and a limit of 2 keeps only "a". The note appended below comes on top of the limit.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string out(text.substr(0, cut));
    out += "\u2026 (" + Count(text.size()) + " bytes)";
    return out;
}

std::string Log::Count(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 has six
        // left after the 1 and three after the 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace zob::engine
