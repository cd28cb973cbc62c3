/*
 * Checks that Guarded turns whatever a callback throws into one error line naming the place it
 * came from, and returns whether the callback completed. A temporary log sink collects the error
 * lines to compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace zob::engine {
namespace {

// Collects error lines for as long as it lives. The sink holds this, so the destructor must remove
// it before lines goes away.
struct ErrorLines {
    std::vector<std::string> lines;
    int id = Log::AddSink([this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) lines.emplace_back(line);
    });
    ~ErrorLines() { Log::RemoveSink(id); }
};

TEST(Guarded, WhateverIsThrownIsLoggedOnceWithWhereItCameFrom) {
    struct Case {
        std::function<void()> fn;
        bool completes;
        std::string logged;  // empty: nothing
    };
    const Case cases[] = {
        {[] {}, true, ""},
        {[] { throw std::runtime_error("boom"); }, false, "exception in timer callback: boom"},
        {[] { throw 42; }, false, "exception in timer callback: unknown exception"},
    };
    for (const auto& c : cases) {
        // A new collector for each case, so lines from the one before don't count.
        ErrorLines errors;
        EXPECT_EQ(Guarded("timer callback", c.fn), c.completes);
        if (c.logged.empty()) {
            EXPECT_TRUE(errors.lines.empty());
        } else {
            ASSERT_EQ(errors.lines.size(), 1u);
            EXPECT_EQ(errors.lines[0], c.logged);
        }
    }
}

TEST(Guarded, AnEmptyExceptionIsReportedNotRethrown) {
    ErrorLines errors;
    // With no exception to take a message from, the text falls back to the wording used for a
    // thrown 42.
    Log::Exception("queued work", nullptr);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "exception in queued work: unknown exception");
}

}  // namespace
}  // namespace zob::engine
