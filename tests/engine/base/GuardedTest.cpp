/*
 * Checks that an exception thrown by a callback ends up in the log and not in the caller. Guarded
 * runs the function, returns whether it completed, and writes one error line that names the given
 * context.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/LogCapture.h"

namespace zob::engine {
namespace {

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
        // A new capture for each case keeps one case's lines out of the next one's count.
        zob::testing::LogCapture errors(LogLevel::Error);
        EXPECT_EQ(Guarded("timer callback", c.fn), c.completes);
        if (c.logged.empty()) {
            EXPECT_TRUE(errors.Texts().empty());
        } else {
            // This has to be an ASSERT, because the next line indexes the first element.
            ASSERT_EQ(errors.Texts().size(), 1u);
            EXPECT_EQ(errors.Texts()[0], c.logged);
        }
    }
}

TEST(Guarded, AnEmptyExceptionIsReportedNotRethrown) {
    zob::testing::LogCapture errors(LogLevel::Error);
    // The null is an exception pointer holding nothing; passing one to std::rethrow_exception is
    // undefined, so it needs its own path to the same text.
    Log::Exception("queued work", nullptr);
    ASSERT_EQ(errors.Texts().size(), 1u);
    EXPECT_EQ(errors.Texts()[0], "exception in queued work: unknown exception");
}

}  // namespace
}  // namespace zob::engine
