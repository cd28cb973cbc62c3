/*
 * Runs the client's start-up from the update check to the lobby or a resumed table, with local
 * server processes giving the answers. A test first scripts the answers that differ from the
 * defaults, then calls Start(), which builds the services and the controller and sets off the
 * update check. From there it steps the engine until a condition holds, writes the welcome itself
 * and calls OnLoadingFinish() in place of the loading bar's animation. Dialogs are replaced by
 * functions that note their text in `popups` and keep their callbacks, so a test presses a button
 * by calling one.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/support/NodeProcess.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "net/support/NetHarness.h"
#include "session/PavendriSDK.h"
#include "session/PushNotificationService.h"
#include "session/ReportingService.h"
#include "session/UserService.h"
#include "ui/LoadingScreenController.h"
#include "ui/ScreenManager.h"

using namespace zob;

namespace fs = std::filesystem;

namespace {

// Adds nothing to BaseScreen; the tests look at the screen state and not at what a screen shows.
class StartScreen : public BaseScreen {};

// The start-up against a scripted HTTP server and a scripted socket server, with the realtime
// events written into their slots the way the socket would.
struct StartUp : ::testing::Test {
    test::NetHarness h;
    test::NodeProcess api{"http-server.js"};
    test::NodeProcess socket{"sc-server.js"};
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<UserService> users;
    std::unique_ptr<ScreenManager> screens;
    std::unique_ptr<PavendriSDK> sdk;
    ReportingService reporting;
    PushNotificationService push;
    std::unique_ptr<LoadingScreenController> controller;
    // Points into the launcher owned by `app`, so it is valid only while `app` lives.
    engine::RecordingUrlLauncher* launcher = nullptr;
    std::vector<std::string> popups;  // "message|button", "retry|message", "serverWorks"
    std::function<void()> closePopup;  // the last popup's close (or QUIT)
    std::function<void()> retry;
    int lobbyMusic = 0;
    std::vector<float> progress;
    fs::path accountFile;

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a server process that did not
        // start is reported at once and not as a row of timeouts.
        ASSERT_TRUE(api.Running() && socket.Running());
        h.engine.SetService(std::make_shared<engine::Resources>(std::string(ZOB_SOURCE_DIR) + "/tests/ui/fixtures"));
        engine::Templates::Of(h.engine).Register<StartScreen>("TestScreen");
        auto& layer = h.engine.GetScene().Layer(engine::SceneLayer::Screens);
        (void)engine::Templates::Of(h.engine).Instantiate("LobbyScreen", layer);
        (void)engine::Templates::Of(h.engine).Instantiate("LoadingScreen", layer);
        auto recording = std::make_unique<engine::RecordingUrlLauncher>();
        // Taken before the move below, which leaves `recording` empty.
        launcher = recording.get();
        app = std::make_unique<engine::Application>(h.engine, std::move(recording));
        // An empty scene is enough: the tests count its loads and need nothing inside it.
        app->RegisterScene("Main", [](engine::Engine&) { return std::shared_ptr<void>(); });
        accountFile = h.prefs.dir / "accounts" / "ann.json";
        // The defaults describe a start-up that succeeds: no update, a valid sign-in, two rooms
        // and a small store. A test changes one by calling Respond() for the same path before
        // Start().
        Respond("/checkImmediatelyUpdate", 200, R"({"updateAvailable":false})");
        Respond("/auth/pavendri", 200,
                R"({"jwt":"secret-jwt-123","userId":5,"name":"Ann","playerCurrency":{"gold":500}})");
        Respond("/config/getRooms", 200, R"({"duel":{"position":0},"party":{"position":1}})");
        Respond("/config/getStoreItems", 200, R"({"gold":[{"productId":"gold_1","price":0.99}],"free":[]})");
    }
    void TearDown() override {
        // The controller holds references to the sdk and the other services, so it goes first; the
        // sdk follows while the engine in `h` still exists.
        controller.reset();
        sdk.reset();
    }

    void Respond(const std::string& path, int status, const std::string& body) {
        // Adds the "/api" that ends the base address in MakeNetwork(), so "/config/getRooms" is
        // answered at "/api/config/getRooms".
        api.Command({{"cmd", "respond"}, {"path", "/api" + path}, {"status", status}, {"body", body}});
    }

    // An empty address means the scripted HTTP server; the socket address is that of the scripted
    // one in either case.
    void MakeNetwork(std::string apiUrl = {}) {
        NetworkSettings settings;
        settings.apiBaseUrl = apiUrl.empty() ? fmt::format("http://127.0.0.1:{}/api", api.Port()) : apiUrl;
        settings.socketUrl = test::SocketUrl(socket.Port());
        h.Make(settings);
    }
    void Start(std::string apiUrl = {}) {
        // A network already made by an early Welcome() is kept, because a new one would lose the
        // event written into its slot. An explicit address forces a new one.
        if (!h.net || !apiUrl.empty()) MakeNetwork(apiUrl);
        NetworkService& net = *h.net;
        users = std::make_unique<UserService>(h.engine);
        screens = std::make_unique<ScreenManager>(h.engine, *users);
        sdk = std::make_unique<PavendriSDK>(h.engine, PavendriSDK::Settings{accountFile, "Ann", 1});
        LoadingScreenController::Collaborators c{h.engine, *app, net, *users, *screens, *sdk, reporting, push};
        // The close callback is kept and not called, so the popup counts as open until the test
        // calls closePopup().
        c.dialogs.message = [this](const std::string& m, const std::string& b, std::function<void()> onClose) {
            popups.push_back(m + "|" + b);
            closePopup = std::move(onClose);
        };
        c.dialogs.retryOrQuit = [this](const std::string& m, std::function<void()> onRetry,
                                       std::function<void()> onQuit) {
            popups.push_back("retry|" + m);
            retry = std::move(onRetry);
            // QUIT shares the field with the plain popup's close, which lets one test body dismiss
            // either kind.
            closePopup = std::move(onQuit);
        };
        c.dialogs.serverWorks = [this] { popups.push_back("serverWorks"); };
        screens->Surroundings().playLobbyMusic = [this] { ++lobbyMusic; };
        controller = std::make_unique<LoadingScreenController>(std::move(c));
        // Subscribed before Initialize() so that progress reported from the very first step is
        // recorded.
        subs.push_back(controller->OnLoadingProgressUpdate.Add([this](float p) { progress.push_back(p); }));
        controller->Initialize();
        controller->CheckAppForUpdate();
    }
    // Makes the network on first use, which allows a welcome to be written before Start().
    NetworkService& Net() {
        if (!h.net) MakeNetwork();
        return *h.net;
    }
    // No data means there is no game to return to; a room id and type mean a game to resume.
    void Welcome(std::optional<WelcomeUserCallbackData> data) {
        WelcomeUserCallbackBody body;
        body.data = std::move(data);
        Net().Slot<WebSocketEvents::WelcomeUserCb>().WriteValue(body);
    }
    // False before Start() too, when there is no user service yet.
    bool SignedIn() { return users && users->HasSession(); }
    // The welcome follows the socket's handshake; a resume subscribes on the open socket.
    // Every text frame the socket server has received.
    std::vector<std::string> Frames() {
        const nlohmann::json answer = socket.Command({{"cmd", "frames"}});
        std::vector<std::string> out;
        for (const auto& f : answer["frames"]) out.push_back(f.get<std::string>());
        return out;
    }
    // Shows that the server has received the handshake, not that the client has its
    // acknowledgement.
    bool SocketUp() {
        for (const auto& f : Frames())
            if (f.find("#handshake") != std::string::npos) return true;
        return false;
    }
    // Matches part of a popup's text, while tests that compare `popups` as a whole also rule out
    // further popups.
    bool Saw(const std::string& part) const {
        for (const auto& p : popups)
            if (p.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<engine::Subscription> subs;
};

TEST_F(StartUp, FirstRunSignsInAndGoesToTheLobbyOnceTheBarIsFull) {
    zob::testing::LogCapture log;
    Start();
    ASSERT_TRUE(h.StepUntil([&] { return SignedIn(); }));
    EXPECT_EQ(users->Coins().Value(), 500);
    // Sign-in alone fills half the bar, in a single report; the value reaches 1 only after the
    // store data and the welcome are in.
    EXPECT_EQ(progress, std::vector<float>{0.5f});
    ASSERT_TRUE(h.StepUntil([&] { return users->StoreData().Value() != nullptr; }));
    Welcome(std::nullopt);
    h.StepFrames(2);
    EXPECT_EQ(progress.back(), 1.f);
    // The rooms must be there before the finish is asked for, since the next lines expect it to
    // take effect at once.
    ASSERT_TRUE(h.StepUntil([&] { return !screens->Data().empty(); }));
    controller->OnLoadingFinish();  // the bar's animation for 1 has completed
    EXPECT_TRUE(controller->Finished());
    EXPECT_EQ(screens->CurrentScreenState(), ScreenState::Lobby);
    EXPECT_EQ(lobbyMusic, 1);
    EXPECT_TRUE(log.Contains("FINISH False"));
    EXPECT_TRUE(log.Contains("PAVENDRI INIT"));
    EXPECT_TRUE(popups.empty());
    // The sign-in token must not appear in the log at any level.
    for (auto& [level, line] : log.Lines()) EXPECT_EQ(line.find("secret-jwt-123"), std::string::npos) << line;
}

TEST_F(StartUp, TheFinishWaitsForTheRoomsAnswerAndRunsOnce) {
    zob::testing::LogCapture log;
    Welcome(std::nullopt);  // the welcome is in before anything else
    Start();
    // Asked for too early, and not asked for again before the check below: the controller has to
    // remember it and finish when the rooms arrive.
    controller->OnLoadingFinish();
    h.StepFrames(2);
    EXPECT_FALSE(controller->Finished()) << "no rooms yet";
    ASSERT_TRUE(h.StepUntil([&] { return controller->Finished(); }));
    EXPECT_EQ(screens->CurrentScreenState(), ScreenState::Lobby);
    // A second welcome and a second finish start nothing new.
    Welcome(WelcomeUserCallbackData{"r1", "duel"});
    h.StepFrames(3);
    controller->OnLoadingFinish();
    EXPECT_EQ(screens->CurrentScreenState(), ScreenState::Lobby);
    EXPECT_EQ(lobbyMusic, 1);
    int finishes = 0;
    // The comparison adds 1 for a line with FINISH and 0 for the others.
    for (auto& [level, line] : log.Lines()) finishes += line.find("FINISH") != std::string::npos;
    EXPECT_EQ(finishes, 1);
}

TEST_F(StartUp, AResumedGameSaysHelloAfterTheAcknowledgementAndKeepsTheTableMusic) {
    Start();
    ASSERT_TRUE(h.StepUntil([&] { return SignedIn() && SocketUp(); }));
    // The condition is never met, so this merely steps until the time limit. It gives the
    // handshake's acknowledgement time to reach the client, which SocketUp() cannot see.
    h.StepUntil([] { return false; }, 0.2);
    Welcome(WelcomeUserCallbackData{"r77", "party"});
    auto sawHello = [&] {
        for (const auto& f : Frames())
            if (f.find("sayHelloReconnect") != std::string::npos) return true;
        return false;
    };
    // The room is subscribed while the loading bar still runs; the table is not there yet, so
    // nothing greets the room (its answers would find no one listening).
    h.StepUntil([] { return false; }, 1.0);
    EXPECT_FALSE(sawHello());
    // Opens the table, after which the greeting may go out.
    controller->OnLoadingFinish();
    ASSERT_TRUE(h.StepUntil([&] { return controller->Finished(); }));
    EXPECT_EQ(screens->CurrentScreenState(), ScreenState::Gameplay);
    // Sent with the table in place; the peer records it a moment later.
    EXPECT_TRUE(h.StepUntil(sawHello));
    EXPECT_EQ(users->RoomId(), "r77");
    EXPECT_EQ(users->LastPlayedRoomType(), "party");
    // The lobby's music must not start over a resumed table.
    EXPECT_EQ(lobbyMusic, 0);
    for (const std::string& text : Frames()) {
        if (text.find("sayHelloReconnect") == std::string::npos) continue;
        // The greeting has to go to the server channel of the resumed room and carry the signed-in
        // user's id along with the room's.
        EXPECT_NE(text.find("room_r77_server"), std::string::npos) << text;
        EXPECT_NE(text.find("\"userId\":5"), std::string::npos) << text;
        EXPECT_NE(text.find("\"roomId\":\"r77\""), std::string::npos) << text;
    }
}

TEST_F(StartUp, ARefusedResumeSubscriptionLeadsToTheLobby) {
    Start();
    ASSERT_TRUE(h.StepUntil([&] { return SignedIn() && SocketUp(); }));
    h.StepUntil([] { return false; }, 0.2);
    Welcome(WelcomeUserCallbackData{"denied-room", "duel"});  // the fixture refuses such channels
    controller->OnLoadingFinish();
    ASSERT_TRUE(h.StepUntil([&] { return controller->Finished(); }));
    EXPECT_EQ(screens->CurrentScreenState(), ScreenState::Lobby);
    // The refusal also clears the resume state, so the start-up ends like one without a game to
    // return to, music included.
    EXPECT_FALSE(controller->IsReconnectState());
    EXPECT_EQ(lobbyMusic, 1);
}

// An HTTP status for the sign-in and the whole `popups` entry it must lead to, button included.
struct SignInFailure {
    int status;
    const char* popup;
};
struct SignInFailures : StartUp, ::testing::WithParamInterface<SignInFailure> {};

TEST_P(SignInFailures, SayWhatHappenedAndQuitOnClose) {
    Respond("/auth/pavendri", GetParam().status, "{}");
    int fails = 0;
    Start();
    // Early enough after Start(), because the refusal is handled only while the frames below are
    // stepped.
    subs.push_back(controller->OnLoadingFail.Add([&] { ++fails; }));
    ASSERT_TRUE(h.StepUntil([&] { return !popups.empty(); }));
    EXPECT_EQ(popups, std::vector<std::string>{GetParam().popup});
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(h.engine.QuitRequestedFlag());
    // For 401 this is the QUIT of the retry dialog, for the others the close of a plain message;
    // both must end the client.
    closePopup();
    EXPECT_TRUE(h.engine.QuitRequestedFlag());
    h.StepFrames(3);
    // A failed sign-in leaves the start-up unfinished even when frames go on.
    EXPECT_FALSE(controller->Finished());
}

// Only the 401 offers a retry; 502 and 500 each have their own message with QUIT as the one
// button.
INSTANTIATE_TEST_SUITE_P(Statuses, SignInFailures,
                         ::testing::Values(SignInFailure{401, "retry|The server refused the sign-in (401)"},
                                           SignInFailure{502, "SERVER CONNECTION ISSUE|QUIT"},
                                           SignInFailure{500, "Internal Server Error|QUIT"}));

TEST_F(StartUp, RetryReloadsTheScene) {
    Respond("/auth/pavendri", 401, "{}");
    Start();
    ASSERT_TRUE(h.StepUntil([&] { return !popups.empty(); }));
    int loads = 0;
    subs.push_back(app->SceneLoaded.Add([&](const std::string&) { ++loads; }));
    retry();
    // The load is counted after two more frames, so it need not happen inside retry() itself.
    h.StepFrames(2);
    EXPECT_EQ(loads, 1);
}

// A port that takes connections and never answers them: the kernel completes the handshake into
// the backlog, nobody accepts or reads. (A port with no listener refuses at once, which is a failure,
// not a missing answer.)
class SilentPort {
public:
    SilentPort() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which makes the kernel choose a free one; getsockname() then reads
        // back which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Stops at the first call that fails and leaves `_port` at 0, which the test checks before
        // using it. The destructor still closes a socket that was opened.
        if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(_fd, 16) != 0 ||
            ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        _port = ntohs(a.sin_port);
    }
    ~SilentPort() {
        if (_fd >= 0) ::close(_fd);
    }
    int Port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

// The guard counts real time: a game clock ten times faster than the wall (fixed step) gives a slow
// server no less of it.
TEST_F(StartUp, NoAnswerWithinTwentySecondsOfRealTimeOffersRetry) {
    double real = 0;
    h.engine.SetRealClock([&real] { return real; });
    // A frame adds 1/60 s of game time but only a tenth of that to the real clock, so one real
    // second takes 600 frames and ten game seconds.
    auto frames = [&](double realSeconds) {
        for (double t = 0; t < realSeconds; t += 0.1 / 60) {
            real += 0.1 / 60;
            h.engine.Step(1.0 / 60);
        }
    };
    SilentPort silent;
    ASSERT_GT(silent.Port(), 0);
    Start("http://127.0.0.1:" + std::to_string(silent.Port()) + "/api");
    // Stops half a real second short of the limit. With 20 s that is 19.5 real and about 195 game
    // seconds, so a guard counting game time would have fired long ago.
    frames(LoadingScreenController::NoAnswerSeconds - 0.5);
    EXPECT_GT(h.engine.Time(), 10 * (LoadingScreenController::NoAnswerSeconds - 1));
    EXPECT_TRUE(popups.empty());
    // Brings the real time to half a second past the limit, and exactly one popup is expected.
    frames(1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(Saw("retry|The server does not answer"));
}

TEST_F(StartUp, AFailedRoomsRequestSaysSoWithQuit) {
    Respond("/config/getRooms", 500, "{}");
    // The welcome is already in, so the rooms are what holds up the finish.
    Welcome(std::nullopt);
    Start();
    ASSERT_TRUE(h.StepUntil([&] { return !popups.empty(); }));
    EXPECT_TRUE(Saw("The tables could not be loaded (500 Internal Server Error)|QUIT"));
    controller->OnLoadingFinish();
    h.StepFrames(2);
    EXPECT_FALSE(controller->Finished());
}

// One answer to the update check and its consequences: the popup, the address opened on closing it
// and whether the client quits.
struct UpdateCase {
    int status;
    const char* body;
    const char* popup;  // empty: none
    const char* opened;  // what closing the popup opens (empty: nothing)
    bool quits;
};
struct UpdateCheck : StartUp, ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateCheck, AnswersLeadToTheirPopups) {
    const UpdateCase& c = GetParam();
    Respond("/checkImmediatelyUpdate", c.status, c.body);
    Start();
    if (*c.popup) {
        ASSERT_TRUE(h.StepUntil([&] { return !popups.empty(); }));
        EXPECT_EQ(popups, std::vector<std::string>{c.popup});
    } else {
        // Without a popup the start-up must go on by itself, which reaching the sign-in proves;
        // the extra frames leave room for a late popup.
        ASSERT_TRUE(h.StepUntil([&] { return SignedIn(); }));
        h.StepFrames(30);
        EXPECT_TRUE(popups.empty());
    }
    // Empty when there was no popup, and also for serverWorks, whose dialog hands over no
    // callback.
    if (closePopup) closePopup();
    // Compares the whole list, so opening an address twice or opening an unexpected one fails as
    // well.
    EXPECT_EQ(launcher->opened, *c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    EXPECT_EQ(h.engine.QuitRequestedFlag(), c.quits);
}

// A forced update opens its address and quits, while an optional one only informs and opens
// nothing. A 503 shows the server-works dialog, but a 500 is treated like "no update" and the
// sign-in follows.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateCheck,
    ::testing::Values(UpdateCase{200, R"({"updateAvailable":true,"force":true,"url":"https://example.org/zob"})",
                                 "Please update the game and enjoy a better Zob Zob|UPDATE", "https://example.org/zob",
                                 true},
                      // Only web addresses are opened; the client still quits as asked.
                      UpdateCase{200, R"({"updateAvailable":true,"force":true,"url":"file:///etc/passwd"})",
                                 "Please update the game and enjoy a better Zob Zob|UPDATE", "", true},
                      UpdateCase{200, R"({"updateAvailable":true,"force":false,"url":"https://example.org/zob"})",
                                 "NEW VERSION IS AVAILABLE|OK", "", false},
                      UpdateCase{200, R"({"updateAvailable":false})", "", "", false},
                      UpdateCase{503, "{}", "serverWorks", "", false}, UpdateCase{500, "{}", "", "", false}));

}  // namespace
