/*
 * Exercises the application layer over a real Engine: the URL filter in front of an injected
 * launcher, identity and device values, focus and quit passed through the engine, and scenes
 * loaded by name through a registered start-up function. Wherever an Application is built it gets
 * a RecordingUrlLauncher, so no browser opens; XdgUrlLauncher is run separately against a
 * throwaway script. A reload asked for with LoadScene takes effect in the next engine.Step,
 * whereas LoadSceneNow has run the start-up function by the time it returns.
 */
#include "engine/app/Application.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

using namespace zob::engine;

namespace {

TEST(OpenUrl, OnlyWebAddressesReachTheBrowser) {
    // The second field is the expected result of OpenUrl. The accepted rows show that the scheme
    // matches in either case and that a port or user part may be present. The refused rows cover
    // other schemes, a missing host (with or without a port), a space or line break, and text a
    // program could read as an option.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/zob?x=1", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://Example.org", true},
        {"https://user@host/path", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///nohost", false},
        {"https://host/a b", false},
        {"https://host/\n--help", false},
        {"--version", false},
        {"", false},
        {"mailto:a@b.c", false},
        {"https://:80/", false},
    };
    Engine engine;
    auto launcher = std::make_unique<RecordingUrlLauncher>();
    // Taken before the move below, after which the Application owns the launcher; the pointer is
    // good only while app lives.
    RecordingUrlLauncher* opened = launcher.get();
    Application app(engine, std::move(launcher));
    std::vector<std::string> expected;
    for (auto [url, ok] : cases) {
        EXPECT_EQ(app.OpenUrl(url), ok) << url;
        if (ok) expected.push_back(url);
    }
    // Comparing the whole list shows that refused addresses never reached the launcher and that
    // accepted ones arrived in order and unchanged, capitals included.
    EXPECT_EQ(opened->opened, expected);
}

TEST(OpenUrl, XdgLauncherStartsTheProgramWithTheAddressAsOneArgument) {
    // A stand-in browser that writes its arguments, one per line, so we can see no shell split them.
    char dir[] = "/tmp/zob-open-XXXXXX";
    // mkdtemp replaces the X characters in place, so dir has to be a writable array and not a
    // string literal.
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/browser";
    const std::string out = std::string(dir) + "/args";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        // The script writes to a .tmp name and then renames it, so the polling loop below finds
        // either no file or the finished one. The doubled percent sign and backslash leave a plain
        // %s\n for the shell's own printf.
        std::fprintf(f, "#!/bin/sh\nfor a in \"$@\"; do printf '%%s\\n' \"$a\"; done > %s.tmp && mv %s.tmp %s\n",
                     out.c_str(), out.c_str(), out.c_str());
        // Closing must come before Launch: it flushes the buffered script, and Linux refuses to
        // execute a file that is still open for writing.
        std::fclose(f);
        ::chmod(script.c_str(), 0700);
    }
    XdgUrlLauncher launcher(script);
    ASSERT_TRUE(launcher.Launch("https://host/x?a=1&b=$(id);touch%20pwned"));
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {  // the child runs on its own; wait up to 10 s
        if (std::FILE* f = std::fopen(out.c_str(), "r")) {
            char buf[256] = {};
            std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            got = buf;
        }
        if (got.empty()) ::usleep(20000);
    }
    // A single output line means a single argument, and $(id), the ampersand and the semicolon are
    // still there as typed, which they would not be after a shell had parsed them.
    EXPECT_EQ(got, "https://host/x?a=1&b=$(id);touch%20pwned\n");
    EXPECT_FALSE(XdgUrlLauncher("/nonexistent/browser").Launch("https://x/"));
    std::filesystem::remove_all(dir);
}

TEST(Application, IdentityAndDevice) {
    Engine engine;
    Application app(engine, std::make_unique<RecordingUrlLauncher>());
    EXPECT_EQ(Application::GetPlatform(), Platform::Desktop);
    EXPECT_EQ(Application::PlatformString(), "default");
    EXPECT_EQ(PlatformName(Platform::Android), "android");
    EXPECT_EQ(PlatformName(Platform::IPhone), "ios");
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_NE(Application::Version(), "0.0.0");
    EXPECT_FALSE(app.Device().operatingSystem.empty());
    EXPECT_FALSE(app.Device().deviceName.empty());
    EXPECT_FALSE(app.Device().deviceModel.empty());
}

TEST(Application, FocusAndQuitGoThroughTheEngine) {
    Engine engine;
    Application app(engine, std::make_unique<RecordingUrlLauncher>());
    std::vector<bool> seen;
    auto sub = app.OnFocusChanged([&](bool f) { seen.push_back(f); });
    engine.NotifyFocusChanged(false);
    EXPECT_FALSE(app.HasFocus());
    engine.NotifyFocusChanged(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(engine.QuitRequestedFlag());
    app.Quit();
    EXPECT_TRUE(engine.QuitRequestedFlag());
}

// Counts its living instances in an int owned by the caller, which lets a test see when the
// scene's services are released.
struct Services {
    explicit Services(int* alive) : alive(alive) { ++*alive; }
    ~Services() { --*alive; }
    int* alive;
};

TEST(Application, ReloadTearsTheSceneDownAndRunsTheStartUpAgain) {
    Engine engine;
    Application app(engine, std::make_unique<RecordingUrlLauncher>());
    int startUps = 0, aliveServices = 0;
    // The returned pointer is the scene's life: the application holds it while the scene is
    // loaded, so the services end with the scene.
    app.RegisterScene("Main", [&](Engine& e) -> Application::SceneLife {
        ++startUps;
        e.GetScene().CreateRoot("Screen " + std::to_string(startUps));
        return std::make_shared<Services>(&aliveServices);
    });
    EXPECT_FALSE(app.LoadScene("Nope"));
    ASSERT_TRUE(app.LoadSceneNow("Main"));
    Node& layer = engine.GetScene().Layer(SceneLayer::Screens);
    ASSERT_EQ(layer.Children().size(), 1u);
    // A Ref turns false once its node is destroyed, which is how the test later tells a rebuilt
    // screen from the old one.
    Ref<Node> first(*layer.Children()[0]);

    std::vector<std::string> loaded;
    auto sub = app.SceneLoaded.Add([&](const std::string& n) { loaded.push_back(n); });
    EXPECT_TRUE(app.LoadScene("Main"));
    EXPECT_TRUE(app.LoadScene("Main"));  // twice in one frame: one reload
    EXPECT_EQ(startUps, 1);  // never inside the call
    engine.Step(1.0 / 60);
    EXPECT_EQ(startUps, 2);
    EXPECT_EQ(aliveServices, 1);  // the old services went with the old scene
    EXPECT_FALSE(first);
    ASSERT_EQ(layer.Children().size(), 1u);
    EXPECT_EQ(layer.Children()[0]->Name(), "Screen 2");
    EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
    EXPECT_EQ(app.ActiveSceneName(), "Main");
    app.UnloadScene();
    EXPECT_EQ(aliveServices, 0);
}

}  // namespace
