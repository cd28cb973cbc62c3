// The table at the pacing players get: the real sandbox server at its default pacing (bots think
// about a second, the game's end follows the last round's results by several seconds), the client's
// own composition root stepped in real time, headless, the autoplayer at the table.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/AppSettings.h"
#include "e2e/support/SandboxServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/render/RenderSurface.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/NetworkService.h"
#include "session/UserService.h"
#include "table/GameEndView.h"
#include "table/SeatView.h"
#include "ui/NumberFormat.h"

namespace zob {
namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

class TableAtRealPacing : public ::testing::Test {
protected:
    void Start(test::SandboxOptions options) {
        server = std::make_unique<test::SandboxServer>(options);
        ASSERT_TRUE(server->Running()) << server->Log();
        AppSettings s;
        s.apiUrl = server->ApiUrl();
        s.socketUrl = server->SocketUrl();
        s.dataDir = data.Path();
        s.headless = true;
        s.autoplay = true;
        s.logLevel = LogLevel::Warning;
        // Pictures for the docs: a player's name at the seat, and English unless asked otherwise (a
        // first start is in Chinese).
        if (PictureFolder()) {
            s.user = ChinesePictures() ? "lin" : "alex";
            const auto folder = data.Path() / "users" / s.user;
            std::filesystem::create_directories(folder);
            if (!ChinesePictures()) std::ofstream(folder / "preferences.json") << R"({"Language":0})";
        }
        app = std::make_unique<App>(s);
        ASSERT_TRUE(app->Start()) << app->Error();
        last = Clock::now();
    }
    Engine& E() { return app->GetEngine(); }
    static const char* PictureFolder() {
        const char* dir = std::getenv("ZOB_SCREENS_DIR");
        return dir && *dir ? dir : nullptr;
    }
    static bool ChinesePictures() {
        const char* lang = std::getenv("ZOB_SCREENS_LANG");
        return lang && std::string_view(lang) == "zh";
    }

    // One frame of the time that really passed since the last: the game clock keeps to the wall's.
    double Frame() {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        E().Step(dt);
        return dt;
    }

    test::TempDir data{"zob-real-pacing-"};
    std::unique_ptr<test::SandboxServer> server;
    std::unique_ptr<App> app;
    Clock::time_point last;
};

// Every seat shows its place in the game (the game's end's, not its last round's) long enough to be
// read, and the result says what the game brought the player.
TEST_F(TableAtRealPacing, EverySeatShowsItsGamePlaceAndTheResultItsGold) {
    test::SandboxOptions options;
    options.botDelayMs = 1100;  // the server's defaults: its pacing follows the bots'
    options.turnTimeoutMs = 20000;
    options.waitForPlayersMs = 50;  // only the wait for people is cut: bots take the seat at once
    options.extraArgs = {"--seed", "7"};
    Start(options);

    std::optional<GameEndBody> end;
    Subscription watch;
    std::map<int, double> shown;  // seconds each seat's badge was seen
    std::map<int, bool> rightPicture;  // and whether it was the picture of the game's place
    std::string goldText;
    const auto limit = Clock::now() + std::chrono::seconds(150);
    std::optional<Clock::time_point> endedAt;
    double resultShownFor = 0, badgesShownFor = 0;
    bool resultPictured = false, placesPictured = false;
    while (Clock::now() < limit && (!endedAt || Clock::now() - *endedAt < std::chrono::seconds(11))) {
        const double dt = Frame();
        auto* network =
            E().GetService<SceneContext>() ? E().GetService<SceneContext>()->Find<NetworkService>() : nullptr;
        if (network && !watch.IsActive())
            watch = network->EventSlots().Slot<WebSocketEvents::GameEndData>().ObserveOnMainThread(
                E().Queue(), [&](const std::shared_ptr<const GameEndBody>& body) {
                    if (body && !end) {
                        end = *body;
                        endedAt = Clock::now();
                    }
                });
        if (!end) continue;
        Node& screens = E().GetScene().Layer(SceneLayer::Screens);
        int badgesNow = 0;
        for (SeatView* seat : screens.GetComponentsInChildren<SeatView>()) {
            const Node& badge = seat->placeImage->GetNode();
            if (!badge.ActiveInHierarchy() || badge.Transform().LocalScale().x < 0.5f) continue;
            ++badgesNow;
            const int id = seat->GetUserInfo().userId;
            shown[id] += dt;
            for (const auto& e : end->data)
                if (e.userId == id && e.position >= 1 && e.position <= int(seat->placeSprites.size()))
                    rightPicture[id] = seat->placeImage->GetSprite() == seat->placeSprites[e.position - 1];
        }
        bool resultShowing = false;
        for (GameEndView* view : screens.GetComponentsInChildren<GameEndView>())
            if (view->IsShowing()) {
                resultShowing = true;
                if (auto* text = view->GetNode().Find("GoldText")) goldText = text->GetComponent<Text>()->GetText();
            }
        resultShownFor = resultShowing ? resultShownFor + dt : 0;
        // For the docs: the result once it has popped in, and the seats once both show their places.
        badgesShownFor = badgesNow == 2 ? badgesShownFor + dt : 0;
        auto picture = [&](bool& taken, bool due, const char* name) {
            if (!PictureFolder() || taken || !due || !app->Surface()) return;
            taken = true;
            std::string error;
            EXPECT_TRUE(app->Surface()->SaveScreenshot(std::string(PictureFolder()) + "/" + name + ".png", &error))
                << error;
        };
        picture(resultPictured, resultShownFor >= 1.2, "game-result");
        picture(placesPictured, badgesShownFor >= 1.0, "game-places");
    }
    ASSERT_TRUE(end) << "no game end within the limit\n" << server->Log();
    ASSERT_EQ(end->data.size(), 2u);
    for (const auto& e : end->data) {
        SCOPED_TRACE("user " + std::to_string(e.userId) + ", place " + std::to_string(e.position));
        EXPECT_GE(shown[e.userId], 1.5) << "the badge must be there long enough to be read";
        EXPECT_TRUE(rightPicture[e.userId]) << "the game's place, not the last round's";
    }
    const int me = E().GetService<SceneContext>()->Get<UserService>().UserId();
    for (const auto& e : end->data) {
        if (e.userId != me) continue;
        if (e.winner) {
            std::string won = NumberFormat::Thousands(e.chipsInfo.gold);
            won.erase(0, won.find_first_not_of(' '));
            EXPECT_EQ(goldText, "+" + won) << "the prize the server paid";
        } else {
            EXPECT_TRUE(goldText.starts_with("-")) << "the stake lost, not '" << goldText << "'";
        }
    }
    EXPECT_EQ(server->Log().find("timed out"), std::string::npos) << "the autoplayer kept up";
}

}  // namespace
}  // namespace zob
