/*
 * Checks how AppSettings::Load builds the settings from a config file, an environment lookup and
 * command-line arguments, and which outcome it reports: Run, Help or Error with a message. The
 * fixture stands in for the outside world with a temporary folder, a config path and a map that
 * plays the environment. A test fills these first and then calls Load, since Load reads them
 * during the call.
 */
#include "app/AppSettings.h"

#include <fstream>
#include <map>

#include <gtest/gtest.h>

using zob::AppSettings;
namespace fs = std::filesystem;

namespace {

struct AppSettingsTest : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zob-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Only the path is set here; the file does not exist until a test calls WriteConfig.
        config = dir / "client.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // opens the file.
    void WriteConfig(std::string_view text) { std::ofstream(config) << text; }
    AppSettings::EnvLookup Env() {
        // Answers like getenv, with null for a name that is not set. The pointer leads into the
        // map's own string, so the entry must not be changed while the pointer is in use. The
        // lambda holds the fixture and not a copy of the map, so it sees later changes to env.
        return [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
    }
    fs::path dir, config;
    std::map<std::string, std::string> env;
};

TEST_F(AppSettingsTest, CommandLineBeatsEnvironmentBeatsConfigFile) {
    // The keys overlap on purpose so that each pair of sources meets: user is in all three and the
    // command line wins, apiUrl and headless are in the file and the environment and the
    // environment wins, frames goes from 5 to 120 by the command line, and socketUrl is only in
    // the file and survives. The unknown key must not stop the load.
    WriteConfig(R"({"apiUrl": "http://file/api", "socketUrl": "ws://file/s?token=", "user": "filer",
                    "frames": 5, "headless": false, "logLevel": "error", "unknownKey": [1]})");
    env = {{"ZOB_API_URL", "http://env/api"}, {"ZOB_USER", "envy"}, {"ZOB_HEADLESS", "1"}};
    AppSettings s;
    // Mixes both ways of giving a value, "--user alice" and "--frames=120", with a bare switch.
    auto r = s.Load(config, Env(),
                    {"--user", "alice", "--frames=120", "--screenshot", "out.png", "--fixed-step", "--log-level",
                     "verbose", "--data-dir", dir.string()});
    ASSERT_EQ(r.outcome, AppSettings::Outcome::Run) << r.message;
    EXPECT_EQ(s.apiUrl, "http://env/api");
    EXPECT_EQ(s.socketUrl, "ws://file/s?token=");
    EXPECT_EQ(s.user, "alice");
    EXPECT_EQ(s.frames, 120);
    EXPECT_TRUE(s.headless);
    EXPECT_TRUE(s.fixedStep);
    EXPECT_FALSE(s.autoplay);
    EXPECT_EQ(s.screenshot, fs::path("out.png"));
    EXPECT_EQ(s.logLevel, zob::engine::LogLevel::Verbose);
    EXPECT_EQ(s.dataDir, dir);
}

TEST_F(AppSettingsTest, FriendRoomScriptsKeepTheCodeAsTyped) {
    AppSettings s;
    // The code has to stay text: read as a number, 004291 would become 4291 and lose the zeros
    // that make it six digits.
    auto r = s.Load({}, Env(), {"--autoplay", "--friend-join", "004291"});
    ASSERT_EQ(r.outcome, AppSettings::Outcome::Run) << r.message;
    EXPECT_EQ(s.friendJoin, "004291");
    AppSettings host;
    r = host.Load({}, Env(), {"--autoplay", "--friend-create", "--friend-room-type", "party"});
    ASSERT_EQ(r.outcome, AppSettings::Outcome::Run) << r.message;
    EXPECT_TRUE(host.friendCreate);
    EXPECT_EQ(host.friendRoomType, "party");
}

TEST_F(AppSettingsTest, MissingConfigGivesDefaultsAndADataFolder) {
    AppSettings s;
    // A config file that is absent is no mistake, unlike one that cannot be parsed; the data
    // folder still gets a value though nothing names one.
    auto r = s.Load(dir / "absent.json", Env(), {});
    ASSERT_EQ(r.outcome, AppSettings::Outcome::Run);
    EXPECT_FALSE(s.headless);
    EXPECT_EQ(s.frames, 0);
    EXPECT_FALSE(s.dataDir.empty());
}

TEST_F(AppSettingsTest, MistakesAreReportedNotGuessed) {
    // Each row is wrong in one way: a bad value, trailing characters (12x), a missing value or an
    // unknown option. Others break a rule between options: "--leave-after-moves 3" and
    // "--friend-join 042917" have good values but lack --autoplay, and creating and joining a
    // friends room exclude each other. A room code needs exactly six digits, so 42917 and 04291x
    // both fail.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--frames"},
        {"--log-level", "loud"},
        {"--bogus"},
        {"--headless=maybe"},
        {"--room-type", "poker"},
        {"--video-seconds", "-1"},
        {"--video-seconds", "soon"},
        {"--dump-ui"},
        {"--autoplay", "--leave-after-moves", "-1"},
        {"--leave-after-moves", "3"},
        {"--stay-after-moves", "1"},
        {"--autoplay-input", "joystick"},
        {"--http-timeout", "-1"},
        {"--http-timeout", "soon"},
        {"--http-low-speed", "1.5"},
        {"--http-low-speed-time", "99999"},
        {"--friend-create"},
        {"--friend-join", "042917"},
        {"--autoplay", "--friend-join", "42917"},
        {"--autoplay", "--friend-join", "04291x"},
        {"--autoplay", "--friend-create", "--friend-join", "042917"},
        {"--autoplay", "--friend-create", "--friend-room-type", "../duel"},
    };
    for (const auto& args : cases) {
        AppSettings s;
        auto r = s.Load({}, Env(), args);
        EXPECT_EQ(r.outcome, AppSettings::Outcome::Error) << args[0];
        EXPECT_FALSE(r.message.empty());
    }
    // env is still empty and there are no arguments, so this error can only come from the file.
    WriteConfig("{not json");
    AppSettings s;
    EXPECT_EQ(s.Load(config, Env(), {}).outcome, AppSettings::Outcome::Error);
    env = {{"ZOB_FRAMES", "many"}};
    // The config path is empty again, so the broken file above plays no part and the error must
    // come from the environment value.
    EXPECT_EQ(AppSettings{}.Load({}, Env(), {}).outcome, AppSettings::Outcome::Error);
}

TEST_F(AppSettingsTest, AutomationOptions) {
    AppSettings s;
    auto r = s.Load({}, Env(),
                    {"--room-type", "party", "--dump-ui", "ui.json", "--debug-keys", "--video-seconds", "2.5",
                     "--autoplay", "--stay-after-moves", "1", "--leave-after-moves=3", "--autoplay-input", "keys",
                     "--http-timeout", "7.5", "--http-low-speed", "100", "--http-low-speed-time=3"});
    ASSERT_EQ(r.outcome, AppSettings::Outcome::Run) << r.message;
    // The same two move options are refused in the mistakes test when --autoplay is absent; here
    // it is given, so they pass.
    EXPECT_EQ(s.stayAfterMoves, 1);
    EXPECT_EQ(s.leaveAfterMoves, 3);
    EXPECT_EQ(s.roomType, "party");
    EXPECT_EQ(s.dumpUi, "ui.json");
    EXPECT_TRUE(s.debugKeys);
    EXPECT_DOUBLE_EQ(s.videoSeconds, 2.5);
    EXPECT_EQ(s.autoplayInput, "keys");
    EXPECT_DOUBLE_EQ(s.httpTimeoutSeconds, 7.5);
    EXPECT_EQ(s.httpLowSpeedBytes, 100);
    EXPECT_DOUBLE_EQ(s.httpLowSpeedSeconds, 3);
    AppSettings defaults;
    ASSERT_EQ(defaults.Load({}, Env(), {}).outcome, AppSettings::Outcome::Run);
    // Every request has limits unless asked otherwise.
    EXPECT_GT(defaults.httpTimeoutSeconds, 0);
    EXPECT_GT(defaults.httpLowSpeedBytes, 1);
    EXPECT_GT(defaults.httpLowSpeedSeconds, 0);
    EXPECT_FALSE(defaults.debugKeys);
    EXPECT_EQ(defaults.roomType, "duel");
    EXPECT_EQ(defaults.autoplayInput, "mouse");
}

TEST_F(AppSettingsTest, HelpListsTheOptionsScriptsRelyOn) {
    AppSettings s;
    // Help is the outcome even after another valid option, and the message then carries the help
    // text instead of an error.
    auto r = s.Load({}, Env(), {"--frames", "3", "--help"});
    ASSERT_EQ(r.outcome, AppSettings::Outcome::Help);
    for (const char* flag :
         {"--headless", "--fixed-step", "--frames", "--screenshot", "--data-dir", "--log-level", "--api-url",
          "--socket-url", "--user", "--autoplay", "--quit-after-games", "--room-type", "--dump-ui", "--debug-keys"})
        EXPECT_NE(r.message.find(flag), std::string::npos) << flag;
}

TEST(ShippedConfig, ParsesCleanly) {
    AppSettings s;
    // Loads the config file from the source tree, so a broken edit to it fails here. Only the
    // endings of the addresses are held; the host may change freely.
    auto r = s.Load(fs::path(ZOB_SOURCE_DIR) / "config" / "client.json", nullptr, {});
    ASSERT_EQ(r.outcome, AppSettings::Outcome::Run) << r.message;
    EXPECT_TRUE(s.apiUrl.ends_with("/api"));
    EXPECT_TRUE(s.socketUrl.ends_with("/socket/socketcluster/?token="));
}

}  // namespace
