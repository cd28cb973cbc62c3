/*
 * Runs the client two ways: in process, by building an App, starting it and reading its engine,
 * surface and log after Run; and as the built zobzob executable through the shell, judged by its
 * exit status and error output. The fixture gives each test its own data folder and removes it
 * afterwards. The in-process runs are headless, with a fixed step and a frame limit, so they need
 * no display and nobody to close them.
 */
#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/RenderSurface.h"
#include "engine/ui/Image.h"
#include "ui/Autoplay.h"

using namespace zob;
namespace fs = std::filesystem;

namespace {

struct AppRun : ::testing::Test {
    void SetUp() override {
        // The process id and the test's name together keep tests that run in parallel out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("zob-app-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that died before TearDown could carry
        // an old log or screenshot into this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    AppSettings Headless(std::int64_t frames) {
        AppSettings s;
        s.headless = true;
        s.fixedStep = true;
        s.frames = frames;
        s.dataDir = dir;
        s.logLevel = engine::LogLevel::Warning;
        return s;
    }
    fs::path dir;
};

// Brightness-insensitive colour key, so anti-aliased edges do not count as new colours.
int Key(engine::Color c) {
    // Three bits per channel, for channels within 0 to 1: 7.99 maps 1.0 to 7 and 0.5 to 3, so
    // white is 7<<6 | 7<<3 | 7 = 511. A factor of 8 would turn 1.0 into 8 and spill into the
    // neighbouring channel's bits.
    return (static_cast<int>(c.r * 7.99f) << 6) | (static_cast<int>(c.g * 7.99f) << 3) | static_cast<int>(c.b * 7.99f);
}

// A scripted run whose autoplayer gave up (a stuck screen) stops and exits non-zero, saying why in
// its log, instead of passing for a finished run.
TEST_F(AppRun, ARunWhoseAutoplayerGaveUpExitsNonZeroWithTheReason) {
    AppSettings s = Headless(600);
    s.apiUrl = "http://127.0.0.1:9/api";  // the discard port: nothing answers there
    s.autoplay = true;
    App app(s);
    ASSERT_TRUE(app.Start()) << app.Error();
    // The failure is planted before Run, so the 600 frames are only a ceiling: a frame count below
    // it shows that the failure ended the run, not the limit.
    app.GetEngine().GetService<Autoplay>()->Fail("no replay offer 30 s after the end of game 1");
    EXPECT_EQ(app.Run(), App::AutoplayFailedStatus);
    EXPECT_LT(app.GetEngine().FrameCount(), 600u) << "it stops at once";
    std::ifstream log(app.UserDataDir() / "zobzob.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the autoplayer gave up: no replay offer 30 s after the end of game 1"), std::string::npos)
        << text;
}

// Headless, without a server to answer: the loading screen is drawn and the last frame written.
TEST_F(AppRun, HeadlessRunDrawsTheSceneAndWritesTheScreenshot) {
    AppSettings s = Headless(120);
    s.screenshot = dir / "out.png";
    s.apiUrl = "http://127.0.0.1:9/api";  // the discard port: nothing answers there
    App app(s);
    ASSERT_TRUE(app.Start()) << app.Error();
    ASSERT_EQ(app.Run(), 0);
    EXPECT_EQ(app.GetEngine().FrameCount(), 120u);

    ASSERT_TRUE(fs::exists(s.screenshot));
    std::ifstream png(s.screenshot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");

    engine::RenderSurface* surface = app.Surface();
    ASSERT_NE(surface, nullptr);
    const auto size = surface->OutputSize();
    std::set<int> colours;
    // Samples a 40 by 40 grid instead of every pixel. The last sample sits at 39/40 of each side,
    // so it stays inside the surface: at a width of 1280 the columns are 0, 32, up to 1248. Points
    // that give no pixel are skipped.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (auto c = surface->ReadPixel(static_cast<int>(size.x * x / 40), static_cast<int>(size.y * y / 40)))
                colours.insert(Key(*c));
    EXPECT_GE(colours.size(), 4u) << "the frame looks blank";
    EXPECT_TRUE(fs::exists(app.UserDataDir() / "zobzob.log"));
}

TEST_F(AppRun, WindowedWithoutADisplayExplainsAndFails) {
    const fs::path exe = fs::path(ZOB_BINARY_DIR) / "src" / "app" / "zobzob";
    ASSERT_TRUE(fs::exists(exe));
    const fs::path err = dir / "stderr.txt";
    // Points SDL's x11 driver at display :97, where no X server is expected, and unsets Wayland so
    // that it offers no other way to a window. The single quotes keep paths with spaces whole, and
    // --frames 2 ends the run soon should a window open after all.
    const std::string cmd = "env -u WAYLAND_DISPLAY DISPLAY=:97 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" +
                            exe.string() + "' --frames 2 --data-dir '" + dir.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so WEXITSTATUS means something only
    // once WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status)) << "crashed";
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
}

TEST_F(AppRun, NoDisplayAtAllIsNotMistakenForAWindow) {
    // Without any display SDL would fall back to an invisible window; the client must say so.
    const fs::path exe = fs::path(ZOB_BINARY_DIR) / "src" / "app" / "zobzob";
    // SDL_VIDEODRIVER is unset as well, unlike in the test above, so the choice of video driver is
    // left to SDL and the client.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '" +
                            exe.string() + "' --frames 2 --data-dir '" + dir.string() + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "crashed";
    EXPECT_NE(WEXITSTATUS(status), 0);
}

TEST_F(AppRun, HelpExitsZeroAndBadOptionsExitNonZero) {
    const fs::path exe = fs::path(ZOB_BINARY_DIR) / "src" / "app" / "zobzob";
    EXPECT_EQ(WEXITSTATUS(std::system(("'" + exe.string() + "' --help >/dev/null").c_str())), 0);
    // Bad options have a status of their own, 2, so the test holds the exact value and not just a
    // failure.
    EXPECT_EQ(WEXITSTATUS(std::system(("'" + exe.string() + "' --frames nine 2>/dev/null").c_str())), 2);
}

}  // namespace
