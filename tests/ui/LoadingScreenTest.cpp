#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "net/support/NetHarness.h"
#include "session/PavendriSDK.h"
#include "session/PushNotificationService.h"
#include "session/ReportingService.h"
#include "session/UserService.h"
#include "support/SteppedEngine.h"
#include "ui/LoadingScreen.h"
#include "ui/LoadingScreenController.h"
#include "ui/ScreenManager.h"
#include "ui/popups/PopupLayers.h"

using namespace zob;
using namespace zob::engine;

namespace {

// The real loading screen template with its controller; the server is nowhere, so only what the
// screen itself does shows.
struct LoadingScreenView : zob::testing::SteppedEngine {
    test::TempPreferences prefs;
    HttpClient http;
    Application app{engine, std::make_unique<RecordingUrlLauncher>()};
    std::unique_ptr<NetworkService> net;
    UserService users{engine};
    ScreenManager screens{engine, users};
    std::unique_ptr<PavendriSDK> sdk;
    ReportingService reporting;
    PushNotificationService push;
    // Both pointers are borrowed: the scene owns the view, and the view owns the controller after
    // Inject.
    LoadingScreen* view = nullptr;
    LoadingScreenController* controller = nullptr;

    LoadingScreenView() {
        NetworkSettings s;
        s.apiBaseUrl = "http://127.0.0.1:9/api";
        s.socketUrl = test::SocketUrl(9);
        net = std::make_unique<NetworkService>(
            s, NetworkPlatform{}, *prefs.prefs, http, engine.Queue(),
            [this](double t, std::function<void()> f) { engine.Routines().After(t, f); });
        sdk = std::make_unique<PavendriSDK>(engine, PavendriSDK::Settings{prefs.dir / "a.json", "Ann", 1});
        Templates::Of(engine).Register<LoadingScreen>("LoadingScreen");
        RegisterPopupsViews(Templates::Of(engine));  // the localized texts
        // Built inactive so the controller is in before the screen wakes.
        Node& holder = Root("Holder");
        holder.SetActive(false);
        view = &Templates::Of(engine).Instantiate<LoadingScreen>("LoadingScreen", holder);
        LoadingScreenController::Collaborators c{engine, app, *net, users, screens, *sdk, reporting, push};
        auto made = std::make_unique<LoadingScreenController>(std::move(c));
        controller = made.get();
        view->Inject(std::move(made), &screens);
        holder.SetActive(true);
        Frames(1);
    }
    ~LoadingScreenView() override {
        if (Node* holder = engine.GetScene().Layer(SceneLayer::Screens).FindChild("Holder"))
            engine.DestroyImmediate(*holder);
    }
    Node& Find(const char* name) { return *view->GetNode().Find(name); }
    float Fill() { return view->LoadingBar()->FillAmount(); }
};

// The local account signs in by itself: the layout offers no sign-in choice, it says it is signing in.
TEST_F(LoadingScreenView, TheLoginLayoutScalesInSayingItSignsInWithNoButtonToPress) {
    Node* layout = view->GetNode().FindChild("AppleLoginLayout");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->ActiveInHierarchy());
    Seconds(0.45);
    EXPECT_FLOAT_EQ(layout->Transform().LocalScale().x, 1.f);
    for (const char* name : {"AppleLoginLayout", "GoogleLoginLayout"})
        for (Button* button : view->GetNode().FindChild(name)->GetComponentsInChildren<Button>(true))
            EXPECT_FALSE(button->GetNode().ActiveInHierarchy()) << name << "/" << button->GetNode().Name();
    EXPECT_TRUE(layout->FindChild("Status")->ActiveInHierarchy());
    EXPECT_FALSE(controller->FinishRequested());
}

TEST_F(LoadingScreenView, TheBarFillsStepByStepAndOnlyTheFullReportFinishes) {
    const std::size_t routinesBefore = engine.Routines().RoutineCount();
    controller->OnLoadingProgressUpdate.Invoke(0.f);
    Frames(5);
    EXPECT_FLOAT_EQ(Fill(), 0.f) << "a report of 0 goes no further";
    EXPECT_FALSE(view->GetNode().FindChild("Loading")->ActiveInHierarchy());
    controller->OnLoadingProgressUpdate.Invoke(0.5f);
    Frames(1);
    EXPECT_TRUE(view->GetNode().FindChild("Loading")->ActiveInHierarchy());
    Frames(60);
    EXPECT_NEAR(Fill(), 0.61f, 0.011f) << "0.01 per frame at 60 fps";
    EXPECT_FALSE(controller->FinishRequested()) << "the half report never lands exactly and never finishes";
    controller->OnLoadingProgressUpdate.Invoke(1.f);
    // Both routines now add their steps: the rest of the bar fills twice as fast.
    const int frames = FramesUntil([&] { return controller->FinishRequested(); }, 120);
    EXPECT_GT(frames, 15);
    EXPECT_LT(frames, 25);
    EXPECT_FLOAT_EQ(Fill(), 1.f);
    // The report of 0 still waits for a report that never comes; the other two have ended.
    Frames(2);
    EXPECT_EQ(engine.Routines().RoutineCount(), routinesBefore + 1);
}

}  // namespace
