#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace zob::testing {

// Every log line written while it lives (or until Stop), from any thread. With a level, only lines
// of that severity or worse are kept: LogCapture errors(engine::LogLevel::Error).
class LogCapture {
public:
    using Line = std::pair<engine::LogLevel, std::string>;

    explicit LogCapture(engine::LogLevel worst = engine::LogLevel::Verbose) {
        _id = engine::Log::AddSink([this, worst](engine::LogLevel level, std::string_view text) {
            if (level > worst) return;
            std::lock_guard lock(_mutex);
            _lines.emplace_back(level, std::string(text));
        });
    }
    ~LogCapture() { Stop(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // No more lines are kept; those kept so far stay readable.
    void Stop() {
        if (_id) engine::Log::RemoveSink(std::exchange(_id, 0));
    }

    std::vector<Line> Lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(_mutex);
        std::vector<std::string> texts;
        for (const auto& [level, text] : _lines) texts.push_back(text);
        return texts;
    }
    // Every line, each ending in a newline.
    std::string Text() const {
        std::lock_guard lock(_mutex);
        std::string all;
        for (const auto& [level, text] : _lines) all += text + '\n';
        return all;
    }
    // How many lines hold `part`.
    int Count(std::string_view part) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& [level, text] : _lines) n += text.find(part) != std::string::npos;
        return n;
    }
    bool Contains(std::string_view part) const { return Count(part) > 0; }
    void Clear() {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
    int _id = 0;
};

}  // namespace zob::testing
