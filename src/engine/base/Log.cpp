/*
 * Formats a message once and hands it to stderr, the log file and the registered sinks, all under
 * one mutex. The level is an atomic outside that mutex, so a filtered message costs one load and
 * no lock. Error, Warning, Info and Verbose all go through Write, and Exception turns a captured
 * exception into an Error line. Sinks get the bare message, without timestamp or level tag.
 */
#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace zob::engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::atomic<LogLevel> level{LogLevel::Info};
    bool toStderr = true;
    std::FILE* file = nullptr;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
    std::string line;  // reused so that steady logging does not allocate

    ~LogState() {
        if (file) std::fclose(file);
    }
};

LogState& State() {
    // Built on first use, so logging works from other static initialisers too.
    static LogState state;
    return state;
}

void AppendTimestamp(std::string& out) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // UTC, through the reentrant call that needs no shared buffer.
    gmtime_r(&seconds, &tm);
    char buffer[40];
    // tm counts years from 1900 and months from 0. A four-digit year gives 23 characters, such as
    // 2000-01-02 03:04:05.006.
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    out.append(buffer, static_cast<std::size_t>(n));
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

bool Log::IsEnabled(LogLevel level) {
    // Relies on the enum running from Error = 0 to Verbose = 3: at Info (2), Warning (1) passes
    // and Verbose (3) does not.
    return static_cast<int>(level) <= static_cast<int>(State().level.load(std::memory_order_relaxed));
}

void Log::Write(LogLevel level, std::string_view message) {
    if (!IsEnabled(level)) return;
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // With sinks alone, the timestamped line is not built.
    if (s.toStderr || s.file) {
        s.line.clear();
        AppendTimestamp(s.line);
        s.line += " [";
        s.line += LevelName(level);
        s.line += "] ";
        s.line += message;
        s.line += '\n';
        if (s.toStderr) std::fwrite(s.line.data(), 1, s.line.size(), stderr);
        if (s.file) {
            std::fwrite(s.line.data(), 1, s.line.size(), s.file);
            // Hands each line to the system at once, so it survives a crash of the process.
            std::fflush(s.file);
        }
    }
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
            // Rethrowing is how the stored exception's type is recovered; a null pointer falls
            // through to the next line.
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

void Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file closes first, so a failed open leaves file output off.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return;
    // Owner-only: the log holds account names and server traffic.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // Written straight to stderr, because Write would lock the mutex already held here.
        const std::string warning = "[warning] cannot open log file " + path.string() + "\n";
        std::fwrite(warning.data(), 1, warning.size(), stderr);
        return;
    }
    s.file = ::fdopen(fd, "a");
    // A failed fdopen does not take over the descriptor.
    if (!s.file) ::close(fd);
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not reissued after a removal.
    const int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    // Write holds this lock while calling sinks, so once RemoveSink returns the sink is neither
    // running nor called again. Calling it from inside a sink would deadlock.
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace zob::engine
