#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

namespace zob::engine {

enum class LogLevel { Error, Warning, Info, Verbose };

// Process-wide diagnostic log. Thread-safe: lines from different threads never interleave.
// Lines go to stderr, to the log file when one is set, and to every sink. Only lines at or
// above the current level (default Info) are written anywhere.
struct Log {
    static void Error(std::string_view message);
    static void Warning(std::string_view message);
    static void Info(std::string_view message);
    static void Verbose(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static bool IsEnabled(LogLevel level);

    // Appends to this file (created owner-only); an empty path stops file output.
    static void SetFile(const std::filesystem::path& file);
    // Off by default in tests that only want sinks.
    static void SetStderrEnabled(bool enabled);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Sinks are called under the log's lock: they must not log themselves.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static std::string_view LevelName(LogLevel level);

    // An error line "exception in <where>: <what>". Never throws.
    static void Exception(std::string_view where, std::exception_ptr error) noexcept;
};

// The engine's one catch-and-log: runs fn, and whatever it throws is logged with Log::Exception and
// goes no further, so one faulty callback never ends a frame, a loop or a thread. False when it threw.
template <class Fn>
bool Guarded(std::string_view where, Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        Log::Exception(where, std::current_exception());
        return false;
    }
}

}  // namespace zob::engine
