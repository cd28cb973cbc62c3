/*
 * Starts the whole client in-process on damaged, refused or blocked files and checks what the
 * player sees, what the log says and what is left on disk. Each test first writes its files into a
 * temporary folder, then builds a Client, whose constructor starts the app at once, so nothing may
 * be written later that the start should read. The test itself then steps the engine frame by
 * frame until a screen, popup or text appears. The large table of damaged files shares one sandbox
 * server, while the receipt and account tests run their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "e2e/support/SandboxServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneContext.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "support/LogCapture.h"
#include "ui/ScreenManager.h"
#include "ui/StartUpFailurePopup.h"
#include "ui/UiDump.h"

using namespace zob;
namespace fs = std::filesystem;

namespace {

// The result is JSON as text. Entry puts it into its "receipt" field as a string, so it is escaped
// there and the stored receipt is JSON inside JSON, not a nested object.
std::string Receipt(const std::string& transactionId, const char* product = "zobzob.gold.1") {
    return nlohmann::json{{"store", "sandbox"}, {"transactionId", transactionId}, {"productId", product}}.dump();
}
std::string Entry(const std::string& transactionId) {
    return nlohmann::json{{"transactionId", transactionId},
                          {"productId", "zobzob.gold.1"},
                          {"receipt", Receipt(transactionId)},
                          {"currency", "USD"}}
        .dump();
}
// Opens all levels and then closes them, so the brackets balance and depth is the only thing
// wrong. The default gives 200,000 characters.
std::string Deep(std::size_t levels = 100000) { return std::string(levels, '[') + std::string(levels, ']'); }
// Written as 100 MB of blanks before the case's text (a hand or a disk gone wrong).
constexpr std::size_t kHuge = 100u << 20;

// One client in-process, the whole composition root, against the sandbox server.
struct Client {
    std::unique_ptr<App> app;
    bool started = false;
    // Starting happens here, and a refused start is not thrown: `started` stays false and the app
    // stays alive, so that its Error() can be read.
    Client(const test::SandboxServer& server, const fs::path& data, const std::string& user,
           const fs::path& assets = {}) {
        AppSettings s;
        s.headless = true;
        s.dataDir = data;
        s.user = user;
        s.apiUrl = server.ApiUrl();
        s.socketUrl = server.SocketUrl();
        s.assetsDir = assets;
        s.logLevel = engine::LogLevel::Info;
        app = std::make_unique<App>(s);
        started = app->Start();
    }
    engine::Engine& Engine() { return app->GetEngine(); }
    // Runs frames on the calling thread, each advancing the game by 1/60 s, until the condition
    // holds or the wall-clock limit passes. The 3 ms sleep leaves the server time to answer. Game
    // time can therefore run up to about five times faster than real time (16.7 ms per 3 ms), so
    // the limit is in real seconds, not game seconds. The condition is tested after a step, never
    // before the first one.
    bool StepUntil(const std::function<bool()>& done, double seconds = 60) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            Engine().Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return false;
    }
    bool InLobby() {
        // The context may not exist yet in the first frames; that counts as not in the lobby, so
        // this can be polled from the start.
        auto* c = Engine().GetService<engine::SceneContext>();
        return c && c->Get<ScreenManager>().CurrentScreenState() == ScreenState::Lobby;
    }
    // Matches a part of any text in the UI dump, so a short argument can also match inside a
    // longer word or number.
    bool Shows(std::string_view part) {
        for (const auto& e : UiDump::Collect(Engine()))
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    // The failure popup once its buttons take a tap (they wait for its opening to end).
    StartUpFailurePopup* ReadyFailurePopup() {
        auto* popup = FailurePopup();
        return popup && popup->MainButton()->Interactable() ? popup : nullptr;
    }
    // Steps until a text shows, claiming the new player's bonus on the way: its popup comes first,
    // and the others wait their turn behind it.
    bool StepUntilShown(std::string_view part, double seconds = 20) {
        return StepUntil(
            [&] {
                // Runs after each frame. The bonus button is clicked only once it is interactable,
                // and the text is looked for in the same pass, so a claim and a match can happen
                // in one step.
                auto& layer = Engine().GetScene().Layer(engine::SceneLayer::Popups);
                if (auto* claim = layer.Find("PopupsLayer/Container/ClaimRewardPopup/ClaimButton"))
                    if (auto* button = claim->GetComponent<engine::Button>(); button && button->Interactable())
                        button->Click();
                return Shows(part);
            },
            seconds);
    }
    // Lists each non-empty text with its path, for failure messages: it shows what was on screen
    // when a wait ran out.
    std::string Texts() {
        std::string all;
        for (const auto& e : UiDump::Collect(Engine()))
            if (!e.text.empty()) all += e.path + ": " + e.text + "\n";
        return all;
    }
    // Returns the popup as soon as it exists, even while it is opening, or null. Use
    // ReadyFailurePopup before clicking one of its buttons.
    StartUpFailurePopup* FailurePopup() {
        auto& layer = Engine().GetScene().Layer(engine::SceneLayer::Popups);
        return layer.GetComponentInChildren<StartUpFailurePopup>();
    }
};

struct StartupFiles : ::testing::Test {
    // One server for the whole suite, made before its first test and deleted after the last. The
    // temporary folder below is an ordinary member, so each test gets a new one.
    static void SetUpTestSuite() { server = new test::SandboxServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static test::SandboxServer* server;
    test::TempDir data{"zob-files-"};
};
test::SandboxServer* StartupFiles::server = nullptr;

// Every file read at start, damaged in each way a disk or a hand can: the client starts with what
// could be kept and says in the log what it could not read; nothing is lost.
TEST_F(StartupFiles, DamagedFilesNeverStopTheStartAndNothingIsLost) {
    ASSERT_TRUE(server->Running()) << server->Log();
    enum class Outcome {
        Lobby,  // reaches the lobby
        FreshAccount,  // stops at the offer of a fresh account
        Refused,  // the client does not start, with a readable reason
    };
    struct Case {
        std::string what;
        std::string file;  // "prefs", "account", "receipts", or a path under assets/
        std::string text;
        Outcome outcome;
        bool movedAside;  // the damaged bytes are kept beside, under .corrupt
        int credited;  // receipts that still reach the server
        std::string logged;  // a part of the error line
        bool huge = false;  // the text follows 100 MB of blanks
    };
    // Two receipts per file: the second is the damaged one where the damage is local.
    auto receipts = [](const std::string& row, const std::string& second) {
        // The first receipt is always whole and takes its id from the row, such as "cut-a" or
        // "typ-a", so the ids stay distinct between cases that share one server.
        return R"({"pending": [)" + Entry(row + "-a") + "," + second + "]}";
    };
    // The text before the first receipt is 13 characters and the comma is one more, so the cut at
    // 40 plus that receipt's length falls 26 characters into the second: the first can still be
    // recovered, hence credited 1. NUL bytes are added as single characters because a plain
    // literal turned into a std::string would end at the NUL. Account rows are not moved aside, as
    // the player has not yet chosen a fresh account.
    const std::vector<Case> cases = {
        {"prefs cut short", "prefs", R"({"Language": 0, "MusicVol)", Outcome::Lobby, true, 0, "preferences.json"},
        {"prefs of the wrong types", "prefs", R"({"Language": "en", "MusicVolume": [1], "WebsocketAuthToken": 7})",
         Outcome::Lobby, false, 0, ""},
        {"prefs with a NUL byte", "prefs",
         std::string("{\"Language\": 0, \"WebsocketAuthToken\": \"ab") + '\0' + "cd\"}", Outcome::Lobby, true, 0,
         "preferences.json"},
        {"prefs of 100 MB", "prefs", "{}", Outcome::Lobby, true, 0, "more than", true},
        {"prefs nested deep", "prefs", "{\"x\": " + Deep() + "}", Outcome::Lobby, true, 0, "preferences.json"},
        {"prefs with a number out of range", "prefs", R"({"Language": 0, "MusicVolume": 1e999})", Outcome::Lobby, true,
         0, "out of range"},
        {"account cut short", "account", R"({"userId": "ab12", "userName": "x)", Outcome::FreshAccount, false, 0,
         "is damaged"},
        {"account of the wrong types", "account", R"({"userId": 5, "userName": "ann", "userToken": ["t"]})",
         Outcome::FreshAccount, false, 0, "is damaged"},
        {"account with a NUL byte", "account",
         std::string(R"({"userId": "ab)") + '\0' + R"(", "userName": "ann", "userToken": "t0k3n"})",
         Outcome::FreshAccount, false, 0, "is damaged"},
        {"account of 100 MB", "account", "{}", Outcome::FreshAccount, false, 0, "more than", true},
        {"account nested deep", "account", "{\"userId\": " + Deep(10000) + "}", Outcome::FreshAccount, false, 0,
         "nests deeper"},
        {"account with a number out of range", "account",
         R"({"userId": "ab12", "userName": "ann", "userToken": "t0k3n", "level": 9e9999})", Outcome::FreshAccount,
         false, 0, "out of range"},
        {"receipts cut short", "receipts", receipts("cut", Entry("cut-b")).substr(0, 40 + Entry("cut-a").size()),
         Outcome::Lobby, true, 1, "purchases.json"},
        {"receipts of the wrong types", "receipts", receipts("typ", R"({"transactionId": 5, "receipt": "r"})"),
         Outcome::Lobby, true, 1, "wrong type"},
        {"receipts with a NUL byte", "receipts",
         receipts("nul", std::string(R"({"transactionId": "nul-b", "receipt": ")") + '\0' + "\"}"), Outcome::Lobby,
         true, 1, "purchases.json"},
        {"receipts of 100 MB", "receipts", R"({"pending": []})", Outcome::Lobby, true, 0, "more than", true},
        {"receipts nested deep", "receipts", "{\"pending\": " + Deep() + "}", Outcome::Lobby, true, 0, "nests deeper"},
        {"receipts with a number out of range", "receipts",
         receipts("big", R"({"transactionId": "big-b", "receipt": "r", "price": 99e99999})"), Outcome::Lobby, true, 1,
         "out of range"},
        {"a language file cut short", "localization/zh.json", R"({"loading-guest": "游)", Outcome::Lobby, false, 0,
         "zh.json"},
        {"a language file nested deep", "localization/zh.json", "{\"x\": " + Deep() + "}", Outcome::Lobby, false, 0,
         "zh.json"},
        {"the sounds catalogue of the wrong types", "catalogues/sounds.json",
         R"({"bgLobbyMusic": 5, "swipeSounds": "swipe"})", Outcome::Lobby, false, 0, "'bgLobbyMusic' is malformed"},
        {"the card catalogue of the wrong types", "catalogues/deck.json", R"({"heartsCardDatas": {"a": 1}})",
         Outcome::Lobby, false, 0, "heartsCardDatas"},
        {"a template cut short", "templates/LoadingScreen.json", R"({"name": "LoadingScreen", "chil)", Outcome::Refused,
         false, 0, "LoadingScreen"},
        {"a template of the wrong types", "templates/LobbyScreen.json", R"({"name": 5, "children": {"a": 1}})",
         Outcome::Refused, false, 0, "LobbyScreen"},
        {"a template of 100 MB", "templates/LoadingScreen.json", "{}", Outcome::Refused, false, 0, "LoadingScreen",
         true},
        {"a template nested deep", "templates/LoadingScreen.json", Deep(), Outcome::Refused, false, 0,
         "nests too deep"},
    };
    // Gives each case its own user and folder, "u1" in folder 1 and so on, so what one case leaves
    // on the shared server or on disk does not reach the next.
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++row;
        const std::string user = "u" + std::to_string(row);
        const fs::path dir = data.Path() / std::to_string(row);
        const fs::path userDir = dir / "users" / user;
        fs::create_directories(userDir);
        fs::create_directories(dir / "accounts");
        fs::path assets;
        fs::path target;
        if (c.file == "prefs") target = userDir / "preferences.json";
        else if (c.file == "account") target = dir / "accounts" / (user + ".json");
        else if (c.file == "receipts") target = userDir / "purchases.json";
        else {
            // The whole assets tree is copied and only the copy is damaged. For the other cases
            // the path stays empty and is passed to the client like that.
            assets = dir / "assets";
            fs::copy(test::SourceDir() / "assets", assets, fs::copy_options::recursive);
            target = assets / c.file;
        }
        {
            // Binary mode keeps the bytes exactly as given, which the later comparison needs;
            // truncation replaces the good file that was just copied in the assets cases.
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (c.huge) {
                // Writes the same 1 MB block 100 times instead of building the whole text in
                // memory. Blanks are legal around JSON, so a file holding "{}" after them is wrong
                // only in its size.
                const std::string blanks(1u << 20, ' ');
                for (std::size_t i = 0; i < kHuge / blanks.size(); ++i) out << blanks;
            }
            out << c.text;
        }
        // Huge files are compared by size alone, 104,857,600 bytes plus the text, so 104,857,602
        // for "{}". All others are compared byte for byte.
        const auto written = [&](const fs::path& p) {
            return c.huge ? fs::file_size(p) == kHuge + c.text.size() : test::ReadFile(p) == c.text;
        };
        // Created before the client, so that errors logged during its construction are captured,
        // and outside its block, so that the log can be read after the client is gone.
        zob::testing::LogCapture log;
        {
            // The client lives only in this block: it is destroyed before the files are compared,
            // so anything it writes on the way out is covered too.
            Client client(*server, dir, user, assets);
            if (c.outcome == Outcome::Refused) {
                EXPECT_FALSE(client.started);
                EXPECT_NE(client.app->Error().find(c.logged), std::string::npos) << client.app->Error();
                EXPECT_LT(client.app->Error().size(), 400u) << "readable, not the whole file";
            } else {
                ASSERT_TRUE(client.started) << client.app->Error();
            }
            if (c.outcome == Outcome::Lobby) {
                EXPECT_TRUE(client.StepUntil([&] { return client.InLobby(); })) << server->Log();
            }
            if (c.outcome == Outcome::FreshAccount) {
                // No button is clicked here, so the offer stays open and the account file must
                // still hold the damaged bytes when it is compared below.
                EXPECT_TRUE(client.StepUntil([&] { return client.FailurePopup() != nullptr; }));
                EXPECT_FALSE(client.InLobby());
            }
            if (c.credited > 0) {
                // Each readable receipt is sent again, credited and announced.
                EXPECT_TRUE(client.StepUntil([&] {
                    // Looks for the raw text, with its space after the colon, and not for parsed
                    // JSON. A change in how the client formats this file would break the wait even
                    // with no receipt pending.
                    return test::ReadFile(userDir / "purchases.json").find(R"("pending": [])") != std::string::npos;
                })) << test::ReadFile(userDir / "purchases.json");
                EXPECT_TRUE(client.StepUntilShown("5000")) << "the credit is announced\n" << client.Texts();
            }
        }
        // Refused cases were already checked against the app's error text above; the others must
        // have named the problem in the log.
        if (!c.logged.empty() && c.outcome != Outcome::Refused) {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text().substr(0, 3000);
        }
        // The suffix goes after the full name, as in preferences.json.corrupt.
        const fs::path aside = target.string() + ".corrupt";
        EXPECT_EQ(fs::exists(aside), c.movedAside);
        if (c.movedAside) {
            EXPECT_TRUE(written(aside)) << "the damaged bytes are kept whole";
        }
        // Covers the cases that stop before the lobby. Where the client goes on to the lobby
        // without moving the file, its content is not compared.
        if (!c.movedAside && c.outcome != Outcome::Lobby) {
            EXPECT_TRUE(written(target)) << "left alone";
        }
        // Removed after each case, so that the 100 MB files and the copies of the assets do not
        // pile up while the table runs.
        fs::remove_all(dir);
        if (HasFatalFailure()) return;
    }
}

}  // namespace

namespace {

// A receipt the server refuses for good is kept marked refused, told once, and never sent again.
TEST(StartupReceipts, ARefusedReceiptIsToldOnceAndNotSentAgain) {
    // Needs a server of its own, since the option that makes it refuse sandbox receipts applies to
    // the whole server.
    test::SandboxServer server(test::SandboxOptions{.extraArgs = {"--accept-sandbox-receipts", "false"}});
    ASSERT_TRUE(server.Running()) << server.Log();
    test::TempDir data;
    const fs::path userDir = data.Path() / "users" / "rex";
    fs::create_directories(userDir);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the client reads it.
    std::ofstream(userDir / "purchases.json") << R"({"pending": [)" + Entry("sbx-refused-1") + "]}";
    zob::testing::LogCapture log;
    {
        Client client(server, data.Path(), "rex");
        ASSERT_TRUE(client.started) << client.app->Error();
        ASSERT_TRUE(client.StepUntil([&] { return client.InLobby(); })) << server.Log();
        // Chinese on a first run; the English words stay in the file for support.
        ASSERT_TRUE(client.StepUntilShown("服务器拒绝了")) << client.Texts();
    }
    // Parsed after the first client is gone. The receipt must have moved from one list to the
    // other: left in "pending" it would be sent again on the next start, and dropped altogether it
    // would be lost to support.
    const auto file = nlohmann::json::parse(test::ReadFile(userDir / "purchases.json"));
    EXPECT_TRUE(file["pending"].empty());
    ASSERT_EQ(file["refused"].size(), 1u);
    EXPECT_EQ(file["refused"][0]["transactionId"], "sbx-refused-1");
    EXPECT_EQ(file["refused"][0]["reason"], "purchases cannot be verified on this server");
    EXPECT_NE(log.Text().find("refused by the server"), std::string::npos);

    // A capture of its own, so that the refusal logged in the first run is not taken for a second
    // one.
    zob::testing::LogCapture again;
    Client second(server, data.Path(), "rex");
    ASSERT_TRUE(second.StepUntil([&] { return second.InLobby(); })) << server.Log();
    // Success here means that nothing shows, so the full three seconds pass each time; the default
    // limit would make that twenty.
    EXPECT_FALSE(second.StepUntilShown("服务器拒绝了", 3)) << "told once";
    EXPECT_EQ(again.Text().find("refused by the server"), std::string::npos) << "not sent again";
}

// A damaged account offers a fresh one (the damaged file kept) or quitting, through the start-up.
TEST(StartupAccount, ADamagedAccountOffersAFreshOneOrQuitting) {
    test::SandboxServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    // Both choices run against one server but each with a new folder, so the second round starts
    // from a damaged file again.
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh account" : "quit");
        test::TempDir data;
        const fs::path account = data.Path() / "accounts" / "amy.json";
        fs::create_directories(account.parent_path());
        // Damaged in two ways: the closing brace is missing and the user id is a number instead of
        // a string.
        const std::string damaged = R"({"userId": 17, "userName": "amy")";
        std::ofstream(account) << damaged;
        Client client(server, data.Path(), "amy");
        ASSERT_TRUE(client.started) << client.app->Error();
        // Waits for the buttons to be usable as well as for the offer's text, because the clicks
        // below go to the buttons without any further wait.
        ASSERT_TRUE(client.StepUntil([&] { return client.ReadyFailurePopup() != nullptr && client.Shows("新账户"); }));
        EXPECT_TRUE(client.Shows("amy.json"));
        if (!fresh) {
            client.FailurePopup()->CancelButton()->Click();
            EXPECT_TRUE(client.StepUntil([&] { return client.Engine().QuitRequestedFlag(); }, 5));
            // The only copy of the account is still in place after quitting, so the player can
            // repair it or decide at the next start.
            EXPECT_EQ(test::ReadFile(account), damaged) << "quitting leaves the file as it was";
            continue;
        }
        client.FailurePopup()->MainButton()->Click();
        ASSERT_TRUE(client.StepUntil([&] { return client.InLobby(); })) << server.Log();
        EXPECT_EQ(test::ReadFile(account.string() + ".corrupt"), damaged) << "the damaged file is kept";
        // The new file must parse and have a string as its id, unlike the damaged one, and the
        // user keeps the name the client was started with.
        const auto made = nlohmann::json::parse(test::ReadFile(account));
        EXPECT_TRUE(made["userId"].is_string());
        EXPECT_EQ(made["userName"], "amy");
    }
}

}  // namespace

namespace {

// The account cannot be made at all (its folder is a file): the start-up says so and offers to try
// again, not a fresh account; once the cause is gone, trying again signs in.
TEST(StartupAccount, AnAccountThatCannotBeMadeIsTriedAgainOnRetry) {
    test::SandboxServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    test::TempDir data;
    // A plain file takes the name of the folder, so no account file can be created below it. No
    // account exists yet, so there is nothing damaged to report.
    std::ofstream(data.Path() / "accounts") << "not a folder";
    Client client(server, data.Path(), "kit");
    ASSERT_TRUE(client.started) << client.app->Error();
    ASSERT_TRUE(client.StepUntil([&] { return client.ReadyFailurePopup() != nullptr; })) << client.Texts();
    // Checked once the popup is ready, when its text is already on screen; earlier, the absence of
    // the offer would prove nothing.
    EXPECT_FALSE(client.Shows("新账户")) << "nothing is damaged: no fresh account is offered\n" << client.Texts();
    // The obstacle is removed while the client is still running, so the recovery has to come from
    // the retry and not from a new start.
    fs::remove(data.Path() / "accounts");
    // The same main button that makes a fresh account when the file is damaged tries again here:
    // its effect depends on the failure shown.
    client.FailurePopup()->MainButton()->Click();
    ASSERT_TRUE(client.StepUntil([&] { return client.InLobby(); })) << client.Texts() << server.Log();
    EXPECT_TRUE(fs::is_directory(data.Path() / "accounts")) << "the account was made on the retry";
}

}  // namespace
