/*
 * Checks what the log writes to its file: runs of similar lines are summarised, long lines are
 * cut, and a full file is rotated. Log keeps its settings in static state shared by the whole
 * process, so the fixture points it at a fresh temporary directory and undoes that after each
 * test. Tests read the file through the fixture's Read, which flushes first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"

namespace zob::engine {
namespace {

namespace fs = std::filesystem;

struct LogFile : ::testing::Test {
    fs::path dir;
    fs::path file;
    void SetUp() override {
        char tmpl[] = "/tmp/zob-log-XXXXXX";
        dir = ::mkdtemp(tmpl);
        file = dir / "zobzob.log";
        Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        // Detach the log from the file before its directory is removed, and restore stderr for
        // tests that run later in the same process.
        Log::SetFile({});
        Log::SetStderrEnabled(true);
        fs::remove_all(dir);
    }
    std::string Read(const fs::path& p) {
        // Without the flush, lines still held by the log could be missing from what is read.
        Log::Flush();
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::size_t Lines(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST_F(LogFile, ALineRepeatedManyTimesASecondIsWrittenAFewTimesAndThenSummarised) {
    Log::SetFile(file);
    // The first BurstLines copies are written as they come; the other 4000 are only counted, which
    // gives the figure in the summary checked below.
    for (int i = 0; i < 4000 + Log::BurstLines; ++i) Log::Error("unknown event from the server");
    // Lines that differ only in their numbers or their tail share a shape, and say so.
    for (int i = 0; i < 100 + Log::BurstLines; ++i)
        Log::Info("frame " + std::to_string(i) + " dropped from a peer that keeps sending " + std::string(i, 'x'));
    Log::Info("something else");
    const std::string text = Read(file);
    // Each of the two runs gives BurstLines lines plus one summary, and the closing line adds one:
    // 2 * (BurstLines + 1) + 1.
    EXPECT_EQ(Lines(text), static_cast<std::size_t>(2 * Log::BurstLines + 3)) << text;
    EXPECT_NE(text.find("[error] \u2026repeated 4,000 times: unknown event from the server\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[info] \u2026lines like this one repeated 100 times: frame"), std::string::npos) << text;
    EXPECT_NE(text.find("something else"), std::string::npos);
}

TEST_F(LogFile, SinksStillHearEveryLine) {
    int heard = 0;
    const int id = Log::AddSink([&](LogLevel, std::string_view) { ++heard; });
    Log::SetFile(file);
    // Far fewer than 500 of these reach the file, since the summarising applies there and not to
    // sinks.
    for (int i = 0; i < 500; ++i) Log::Info("same");
    // The sink holds a reference to the local counter, so it must be gone before the test returns.
    Log::RemoveSink(id);
    EXPECT_EQ(heard, 500);
}

TEST_F(LogFile, ALongLineIsCutWithItsLengthNoted) {
    Log::SetFile(file);
    // A cut never splits a character: 'é' is two bytes.
    Log::Info(std::string(3, 'a') + std::string(100000, '\xC3'));
    std::string accents;
    // 5000 characters of two bytes each give the 10,000 bytes noted after the cut.
    for (int i = 0; i < 5000; ++i) accents += "\xC3\xA9";
    Log::Info(accents);
    const std::string text = Read(file);
    EXPECT_LT(text.size(), 3 * Log::MaxLineBytes);
    EXPECT_NE(text.find("\u2026 (100,003 bytes)"), std::string::npos) << text.substr(0, 200);
    // A whole é directly before the ellipsis shows that the cut fell between two characters.
    EXPECT_NE(text.find("\xC3\xA9\u2026 (10,000 bytes)"), std::string::npos);
}

TEST_F(LogFile, TheFileRotatesAtItsLimitAndKeepsAFewOldOnes) {
    Log::SetFile(file, 10000, 2);
    for (int i = 0; i < 2000; ++i)
        Log::Info("line " + std::string(1 + i % 40, 'a' + i % 26));  // shapes differ by their letters
    // Detach the file first, so that the sizes checked below are final.
    Log::SetFile({});
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::exists(dir / "zobzob.log.1"));
    EXPECT_TRUE(fs::exists(dir / "zobzob.log.2"));
    EXPECT_FALSE(fs::exists(dir / "zobzob.log.3"));
    // A file may pass its limit by the line that filled it, hence the extra MaxLineBytes.
    for (const auto& name : {"zobzob.log", "zobzob.log.1", "zobzob.log.2"})
        EXPECT_LE(fs::file_size(dir / name), 10000u + Log::MaxLineBytes) << name;
    // A file already past its limit is moved aside at once when opened again.
    {
        std::ofstream big(file, std::ios::binary | std::ios::trunc);
        big << std::string(20000, 'x');
    }
    Log::SetFile(file, 10000, 2);
    Log::Info("fresh");
    EXPECT_LT(fs::file_size(file), 100u);
    EXPECT_EQ(fs::file_size(dir / "zobzob.log.1"), 20000u);
}

TEST(LogExcerpt, CutsAtACharacterAndCountsTheWhole) {
    EXPECT_EQ(Log::Excerpt("short", 10), "short");
    EXPECT_EQ(Log::Excerpt("abcdef", 3), "abc\u2026 (6 bytes)");
    // The text is 4 bytes long and é takes bytes 2 and 3, so a cut at 2 would split it; the cut
    // moves back to 1.
    EXPECT_EQ(Log::Excerpt("a\xC3\xA9z", 2), "a\u2026 (4 bytes)");
    EXPECT_EQ(Log::Count(0), "0");
    EXPECT_EQ(Log::Count(999), "999");
    EXPECT_EQ(Log::Count(1234567), "1,234,567");
}

}  // namespace
}  // namespace zob::engine
