#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zob::engine {

enum class LogLevel { Error, Warning, Info, Verbose };

// Process-wide diagnostic log. Thread-safe: lines from different threads never interleave.
// Lines go to stderr, to the log file when one is set, and to every sink. Only lines at or
// above the current level (default Info) are written anywhere.
//
// What reaches stderr and the file is bounded, so no peer can fill a disk through it:
//  - a line longer than MaxLineBytes is cut, with its length noted;
//  - within one second of real time only the first BurstLines lines of one shape (level and
//    opening bytes, digits aside) are written; the rest are counted and summarised
//    ("… repeated 4,000 times") once that second is over;
//  - the file is renamed to <file>.1 (older ones to .2, .3 …) once it passes its size limit,
//    and only `keep` old files are kept.
// Sinks are in-process observers and see every line whole.
struct Log {
    static void Error(std::string_view message);
    static void Warning(std::string_view message);
    static void Info(std::string_view message);
    static void Verbose(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static bool IsEnabled(LogLevel level);

    static constexpr std::size_t MaxLineBytes = 2048;
    static constexpr int BurstLines = 20;
    static constexpr std::uint64_t DefaultFileLimit = 4ull << 20;
    static constexpr int DefaultKeptFiles = 3;

    // Appends to this file (created owner-only); an empty path stops file output. Lines held back
    // for a summary are written out first.
    static void SetFile(const std::filesystem::path& file, std::uint64_t limitBytes = DefaultFileLimit,
                        int keep = DefaultKeptFiles);
    // Writes the summaries of lines held back in the current second.
    static void Flush();
    // Off by default in tests that only want sinks.
    static void SetStderrEnabled(bool enabled);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Sinks are called under the log's lock: they must not log themselves.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static std::string_view LevelName(LogLevel level);

    // An error line "exception in <where>: <what>". Never throws.
    static void Exception(std::string_view where, std::exception_ptr error) noexcept;

    // At most `limit` bytes of `text` (never cutting a UTF-8 sequence), followed by
    // "… (N bytes)" when anything was left out.
    static std::string Excerpt(std::string_view text, std::size_t limit);
    // 4000 -> "4,000".
    static std::string Count(std::uint64_t n);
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
