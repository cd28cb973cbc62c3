/*
 * Checks that preferences persist to a JSON file, keep their types, stay owner-only, and survive
 * damaged files, failed writes and concurrent setters. Each fixture test gets its own temporary
 * folder and usually writes through one Preferences object, then opens a second on the same path,
 * so the answer has to come from disk and not from memory. Tests that need a bad starting state
 * write raw bytes to the file before constructing Preferences. The last test needs no file and
 * checks how the default folder is chosen from an argument and the environment.
 */
#include "engine/prefs/Preferences.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

using zob::engine::Preferences;
namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zob-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        _dir = tmpl;
        // The zobzob subfolder is only named here, not made. Tests that start without a file
        // thereby check that Preferences creates it; those that plant one must call
        // create_directories first.
        _file = _dir / "zobzob" / Preferences::FileName;
    }
    void TearDown() override { fs::remove_all(_dir); }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const fs::path& p, std::string_view text) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(_file.parent_path())) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to make comparisons
        // with a fixed list stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _dir;
    fs::path _file;
};

TEST_F(PreferencesTest, ValuesSurviveARestartWithTheirTypes) {
    {
        Preferences prefs(_file);
        EXPECT_FALSE(prefs.HasKey("Language"));
        EXPECT_EQ(prefs.GetInt("Language", 1), 1);
        EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume", 0.35f), 0.35f);
        prefs.SetInt("Language", 2);
        prefs.SetFloat("MusicVolume", 0.35f);
        prefs.SetString("WebsocketAuthToken", "tok \"quoted\" \xe4\xb8\xad");
        prefs.SetInt("Gone", 5);
        prefs.DeleteKey("Gone");
    }
    Preferences again(_file);
    EXPECT_EQ(again.GetInt("Language", 1), 2);
    // Compared exactly, not approximately: the decimal text in the file must parse back to the
    // very same float.
    EXPECT_EQ(again.GetFloat("MusicVolume", 1.0f), 0.35f);
    EXPECT_EQ(again.GetString("WebsocketAuthToken"), "tok \"quoted\" \xe4\xb8\xad");
    EXPECT_FALSE(again.HasKey("Gone"));
    // A key has one type: reading it as another answers the default.
    EXPECT_EQ(again.GetInt("WebsocketAuthToken", 7), 7);
    EXPECT_EQ(again.GetString("Language", "x"), "x");
    // Stored floats keep their short form in the file.
    EXPECT_NE(Read(_file).find("0.35"), std::string::npos);
    // 0.35f widened to double is about 0.34999999, so finding 0.3499 would mean the value was
    // written as a double.
    EXPECT_EQ(Read(_file).find("0.3499"), std::string::npos);
}

TEST_F(PreferencesTest, FileAndCreatedFolderAreOwnerOnly) {
    Preferences prefs(_file);
    prefs.SetString("WebsocketAuthToken", "secret");
    struct stat st {};
    ASSERT_EQ(::stat(_file.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds and leaves the nine permission
    // bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(_file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PreferencesTest, LooseModeOfAnOldFileIsTightenedOnWrite) {
    fs::create_directories(_file.parent_path());
    Write(_file, R"({"Language": 2})");
    ::chmod(_file.c_str(), 0644);
    Preferences prefs(_file);
    EXPECT_EQ(prefs.GetInt("Language"), 2);
    // Writing an unrelated key is enough: the save replaces the whole file, and the 0644 set above
    // must come out as 0600.
    prefs.SetInt("LastLogin", 1);
    struct stat st {};
    ASSERT_EQ(::stat(_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PreferencesTest, CorruptFileReadsAsDefaultsAndIsKeptAside) {
    fs::create_directories(_file.parent_path());
    // A truncated object, valid JSON that is an array, binary bytes, and valid JSON that is a
    // plain string: parsing alone is not enough, the top level has to be an object.
    const std::string cases[] = {R"({"Language": 2,)", "[1,2]", "\x01\x02garbage", "\"just a string\""};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Write(_file, cases[i]);
        Preferences prefs(_file);
        EXPECT_EQ(prefs.GetInt("Language", 1), 1);
        EXPECT_FALSE(fs::exists(_file));
        // The folder is shared by all the rounds, so each set-aside name must be new: round 0
        // gives .corrupt, round 1 .corrupt.1, round 3 .corrupt.3. Reading the copy back shows that
        // its bytes are unchanged.
        const fs::path aside =
            i == 0 ? fs::path(_file.string() + ".corrupt") : fs::path(_file.string() + ".corrupt." + std::to_string(i));
        EXPECT_EQ(Read(aside), cases[i]);
    }
    // Writing after a corrupt start makes a fresh, valid file.
    Preferences prefs(_file);
    prefs.SetInt("Language", 3);
    EXPECT_EQ(Preferences(_file).GetInt("Language"), 3);
}

TEST_F(PreferencesTest, HostileFilesReadAsDefaultsWithoutHarm) {
    fs::create_directories(_file.parent_path());
    struct Case {
        const char* what;
        std::string text;
        bool keptAside;  // unreadable as a whole: moved aside, defaults used
    };
    // The NUL bytes are added as std::string(1, '\0') because a plain literal converted to a
    // string would end at the first NUL. The nesting is 200000 levels, deep enough to exhaust the
    // stack of a parser that recurses once per level.
    const Case cases[] = {
        {"deep nesting", "{\"Language\": 2, \"x\": " + std::string(200000, '[') + std::string(200000, ']') + "}", true},
        {"a NUL byte", "{\"Language\": 2," + std::string(1, '\0') + " \"MusicVolume\": 0.5}", true},
        {"a NUL inside a string", "{\"Language\": 2, \"LastLogin\": \"a" + std::string(1, '\0') + "b\"}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty folder keeps set-aside files of earlier cases out of this one.
        fs::remove_all(_file.parent_path());
        fs::create_directories(_file.parent_path());
        Write(_file, c.text);
        Preferences prefs(_file);
        EXPECT_EQ(prefs.GetInt("Language", 1), 1);
        // Has to be checked before SetInt below, whose save creates the file again.
        EXPECT_EQ(fs::exists(_file), !c.keptAside);
        prefs.SetInt("Language", 3);  // and a save afterwards is sound
        EXPECT_EQ(Preferences(_file).GetInt("Language"), 3);
    }
}

TEST_F(PreferencesTest, AnEscapedNulIsReadWholeAndAFileFarTooLargeOrNotAFileIsSetAside) {
    fs::create_directories(_file.parent_path());
    Write(_file, R"({"WebsocketAuthToken": "ab\u0000cd"})");
    // The length 5 is given so that the expected string keeps its NUL and the two letters after
    // it.
    EXPECT_EQ(Preferences(_file).GetString("WebsocketAuthToken"), std::string("ab\0cd", 5))
        << "never the part before the NUL";

    // Two MiB of spaces followed by a 15-character object is still valid JSON, so getting the
    // default 1 instead of 2 shows that size alone ruled the file out. The size check on the moved
    // file proves that it was not cut.
    Write(_file, std::string(2u << 20, ' ') + R"({"Language": 2})");
    EXPECT_EQ(Preferences(_file).GetInt("Language", 1), 1);
    EXPECT_EQ(fs::file_size(_file.string() + ".corrupt"), (2u << 20) + 15);

    // A pipe in the file's place would hold a blocking read for ever.
    ASSERT_EQ(::mkfifo(_file.c_str(), 0600), 0);
    // The oversized file was moved away earlier, which is why mkfifo could use the path; its copy
    // holds .corrupt, so the pipe goes to .corrupt.1.
    Preferences prefs(_file);
    EXPECT_EQ(prefs.GetInt("Language", 1), 1);
    EXPECT_TRUE(fs::is_fifo(_file.string() + ".corrupt.1"));
}

TEST_F(PreferencesTest, RepeatedKeysKeepTheLastAndOutOfRangeNumbersReadAsDefaults) {
    fs::create_directories(_file.parent_path());
    // 1e300 and -1e39 lie beyond the float range of about 3.4e38, and 1e19 does not fit an int or
    // even a signed 64-bit integer. Each must give the caller's default, not infinity or a wrapped
    // number.
    Write(_file, R"({"Language": 1, "Language": 2, "MusicVolume": 1e300, "SfxSoundVolume": -1e39, "Big": 1e19})");
    Preferences prefs(_file);
    EXPECT_EQ(prefs.GetInt("Language", 0), 2);
    EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume", 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("SfxSoundVolume", 0.25f), 0.25f);
    EXPECT_EQ(prefs.GetInt("Big", 7), 7);
}

TEST_F(PreferencesTest, KillBetweenWriteAndRenameLeavesTheOldFile) {
    {
        Preferences prefs(_file);
        prefs.SetInt("Language", 2);
    }
    const std::string before = Read(_file);
    // What a writer killed before its rename leaves: a partial temp file beside the intact one.
    const fs::path leftover = _file.string() + ".tmp-Ab12Cd";
    Write(leftover, R"({"Language": 9, "Mus)");
    const fs::path unrelated = _file.parent_path() / "notes.txt";
    Write(unrelated, "mine");

    Preferences reopened(_file);
    EXPECT_EQ(reopened.GetInt("Language"), 2);
    EXPECT_EQ(Read(_file), before);
    // Opening the preferences already cleans up the leftover temp file, while a file with an
    // unrelated name stays.
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(unrelated));
    reopened.SetInt("Language", 4);
    EXPECT_EQ((std::vector<std::string>{"notes.txt", std::string(Preferences::FileName)}), Listing());
}

TEST_F(PreferencesTest, FailedWriteIsReportedAndKeepsTheValueInMemory) {
    Preferences prefs(_file);
    prefs.SetInt("Language", 2);
    // A folder in the file's place makes the rename fail, for root too.
    fs::remove(_file);
    fs::create_directories(_file / "blocker");
    prefs.SetInt("Language", 3);
    EXPECT_EQ(prefs.GetInt("Language"), 3);
    // The setter reports nothing itself; the failure is visible through Save, which tries the
    // write again and fails on the same obstacle.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(Listing(), std::vector<std::string>{std::string(Preferences::FileName)});  // no temp left behind
    fs::remove_all(_file);
    // No setter is called after the obstacle is gone, so the 3 read back below can only come from
    // the value kept in memory.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(_file).GetInt("Language"), 3);
}

TEST_F(PreferencesTest, ConcurrentWritersLoseNothing) {
    Preferences prefs(_file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread has a key of its own and ends on 19. A save that overwrote the file with
            // an older snapshot would leave a smaller number or a missing key, read as -1.
            for (int i = 0; i < 20; ++i) prefs.SetInt("k" + std::to_string(t), i);
        });
    for (auto& th : threads) th.join();
    Preferences again(_file);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(again.GetInt("k" + std::to_string(t), -1), 19);
}

TEST(PreferencesFolder, DataDirWinsThenXdgThenHome) {
    // A folder passed in is used as it is, with no zobzob added, unlike the two environment cases
    // below.
    EXPECT_EQ(Preferences::DefaultFolder(fs::path("/data/x")), fs::path("/data/x"));
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, because changing the variable may invalidate the pointer getenv
    // returned.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(Preferences::DefaultFolder(), fs::path("/cfg/zobzob"));
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(Preferences::DefaultFolder(), fs::path(home) / ".config" / "zobzob");
    }
    if (oldXdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
