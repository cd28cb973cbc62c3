// In-app purchases end to end: the sandbox store, StoreService and the real sandbox server. A
// purchase is credited once; a receipt whose answer never came (or whose client was killed before
// it came) is kept, sent again at the next start and credited once in all.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "e2e/support/SandboxServer.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "engine/routines/Scheduler.h"
#include "net/Lumbermill.h"
#include "net/NetworkService.h"
#include "net/bodies/RequestBodies.h"
#include "session/ReportingService.h"
#include "session/SandboxStore.h"
#include "session/StoreService.h"
#include "session/UserService.h"

namespace zob::test {
namespace {

// One start of the client's purchase side: session, catalogue, sandbox store and store service.
struct Client {
    engine::Engine& engine;
    // Members are destroyed in reverse order, so the store service goes first, while the network,
    // user, reporting and sandbox objects it was built from still exist. Keep it declared below
    // them.
    std::unique_ptr<NetworkService> net;
    std::unique_ptr<UserService> user;
    ReportingService reporting;
    std::shared_ptr<SandboxStore> sandbox;
    std::unique_ptr<StoreService> store;
    // Product ids in the order the sandbox store asked the player to confirm them. A receipt that
    // is sent again must leave this list empty.
    std::vector<std::string> asked;

    explicit Client(engine::Engine& e) : engine(e) {}
};

// A test calls StartServer before Start, because Start reads the server's addresses. Clients
// started in the same test share the engine, the preferences and the folder, so a second Start
// behaves like a restart on the same device.
class Purchases : public ::testing::Test {
protected:
    Purchases() : dir("zob-e2e-store-"), prefs(dir.Path() / "preferences.json") {}

    // An ASSERT in a helper returns only from the helper, so a server that fails to run marks the
    // test as failed but does not stop it here. A non-empty `data` lets a new server continue with
    // the accounts and credits of an earlier one.
    void StartServer(std::vector<std::string> args = {}, std::filesystem::path data = {}) {
        // The old server goes before the new one is built. After a test has moved it into `keep`,
        // the pointer is null and this does nothing.
        server.reset();
        SandboxOptions o;
        o.extraArgs = std::move(args);
        o.dataDir = std::move(data);
        server = std::make_unique<SandboxServer>(o);
        ASSERT_TRUE(server->Running()) << server->Log();
    }

    // Engine time and wall time differ here: each pass advances the engine by 1/60 s but sleeps
    // for only about a millisecond, so 60 passes make one engine second in much less real time.
    // `cap` is measured on the steady clock. The condition is checked after a step, so at least
    // one frame normally runs even if it already holds.
    bool StepUntil(const std::function<bool()>& done, std::chrono::seconds cap = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + cap;
        while (std::chrono::steady_clock::now() < deadline) {
            engine.Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Signs in as `uid`, fetches the catalogue and initialises the store, as the start-up does.
    // `leftOut`: a product the catalogue no longer lists.
    std::unique_ptr<Client> Start(const std::string& uid, double timeLimit = 30, const std::string& leftOut = "") {
        auto c = std::make_unique<Client>(engine);
        NetworkSettings settings;
        settings.apiBaseUrl = server->ApiUrl();
        settings.socketUrl = server->SocketUrl();
        NetworkPlatform platform{.currentPlatform = "default",
                                 .isAndroid = false,
                                 .applicationVersion = "1.0.0",
                                 .operatingSystem = "Debian GNU/Linux 12",
                                 .deviceName = "e2e",
                                 .deviceModel = "loopback"};
        // Delayed calls of the network service are handed to the engine's routines, so they depend
        // on the engine being stepped, as StepUntil does.
        c->net = std::make_unique<NetworkService>(
            settings, platform, prefs, http, engine.Queue(),
            [this](double s, std::function<void()> fn) { engine.Routines().After(s, std::move(fn)); });
        c->user = std::make_unique<UserService>(engine);
        // The client lives on the heap, so this pointer stays valid in the callbacks below when
        // the unique_ptr is returned to the test.
        Client* raw = c.get();
        // The path is the same for every start in a test, whatever the uid. That is how a later
        // client finds the receipts an earlier one left behind.
        c->sandbox = std::make_shared<SandboxStore>(dir.Path() / "purchases.json",
                                                    [raw](const PurchaseProduct& p, std::function<void(bool)> answer) {
                                                        raw->asked.push_back(p.id);
                                                        // The player's yes is given at once, inside the
                                                        // question, so no test has to step the engine for
                                                        // it.
                                                        answer(true);
                                                    });
        c->store = std::make_unique<StoreService>(c->reporting, *c->net, *c->user, c->sandbox, engine, timeLimit);

        bool done = false;
        AuthRequestBody auth;
        auth.uid = uid;
        auth.name = uid;
        c->net->UserAuth(
            auth,
            [&](const AuthResponseBody& a) {
                raw->user->SetAuthData(a);
                // A failed sign-in ends the wait too; HasSession below then tells failure from
                // success without sitting out the full 30 seconds.
                done = true;
            },
            [&](int, const std::string&) { done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        EXPECT_TRUE(c->user->HasSession());
        done = false;
        c->net->GetStoreItems(
            [&](StoreItemsResponse items) {
                // Passing Pack here gives a client whose catalogue lacks that pack, while the
                // server's own list is untouched.
                std::erase_if(items.gold, [&](const auto& g) { return g.productId == leftOut; });
                raw->user->SetStoreData(items);
                done = true;
            },
            [&](int, const std::string&) { done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        std::vector<StoreItemData> gold;
        if (auto data = c->user->StoreData().Value())
            for (const auto& g : data->gold) gold.push_back({ProductType::Consumable, g.productId, g.price});
        EXPECT_FALSE(gold.empty());
        // The store is initialised last because its product list comes from the catalogue, and the
        // catalogue is fetched with the session of the sign-in.
        c->store->Initialize(gold);
        EXPECT_TRUE(c->store->IsInitialized());
        return c;
    }

    // Asks the server instead of reading the client's copy, so it proves what was really credited.
    // It returns -1 when the request fails or no answer comes in time. Waiting steps the engine,
    // so other outstanding work of the client moves on as well.
    int ServerBalance(Client& c) {
        std::optional<int> gold;
        GetUserUpdateRequestBody body;
        body.userId = c.user->UserId();
        c.net->PostRequest<UserUpdateResponseBody>(
            RequestType::UpdateUserInfo, [&](const UserUpdateResponseBody& u) { gold = u.gold; },
            [&](int, const std::string&) { gold = -1; }, body);
        EXPECT_TRUE(StepUntil([&] { return gold.has_value(); }));
        return gold.value_or(-1);
    }

    // The folder is declared first because the preferences path is built from it, and so it is
    // also destroyed last, after everything that uses files in it.
    TempDir dir;
    engine::Preferences prefs;
    engine::Engine engine;
    engine::HttpClient http;
    engine::Subscription hook = http.DriveFrom(engine);
    std::unique_ptr<SandboxServer> server;
};

constexpr const char* Pack = "zobzob.gold.2";  // 12 000 gold in the sandbox catalogue

TEST_F(Purchases, ASandboxPurchaseIsCreditedOnceAndConsumed) {
    StartServer();
    auto c = Start("buyer");
    // The account may already hold gold, so the tests compare against this reading: the expected
    // balance is always `before` + 12000, not a fixed number.
    const int before = ServerBalance(*c);
    std::optional<PurchaseSuccessData> got;
    std::optional<std::string> failed;
    c->store->Buy(
        Pack, [&](const PurchaseSuccessData& d) { got = d; }, [&](const std::string& m) { failed = m; });
    ASSERT_TRUE(StepUntil([&] { return got || failed; })) << server->Log();
    // Reading `*failed` is sound here: the message is evaluated only when `got` is empty, and the
    // wait above ended because one of the two was set.
    ASSERT_TRUE(got) << *failed;
    EXPECT_TRUE(got->success);
    EXPECT_EQ(got->total, before + 12000);
    EXPECT_EQ(ServerBalance(*c), before + 12000);
    EXPECT_EQ(c->user->AuthData().playerCurrency.gold, before + 12000) << "the stored balance at once";
    // The shown balance counts up over several frames. The result of the wait is ignored because
    // the next check fails with both numbers if the count never arrives.
    StepUntil([&] { return c->user->Coins().Value() == before + 12000; }, std::chrono::seconds(5));
    EXPECT_EQ(c->user->Coins().Value(), before + 12000) << "the shown balance after its count";
    EXPECT_EQ(c->asked, std::vector<std::string>{Pack});
    EXPECT_TRUE(c->sandbox->Pending().empty()) << "consumed once credited";
}

TEST_F(Purchases, AReceiptWhoseAnswerNeverCameIsKeptAndCreditedOnceAtTheNextStart) {
    StartServer({"--hold-purchase-answers", "true"});
    // Read while the server is still held here; the second server is started on this same folder.
    const auto data = server->DataDir();
    int before = 0;
    {
        // The short limit makes the store give up on the held answer well within StepUntil's 30
        // seconds. The block then destroys this client, so only the files on disk reach the next
        // one.
        auto c = Start("patient", /*timeLimit=*/1.0);
        before = ServerBalance(*c);
        std::optional<std::string> failed;
        bool succeeded = false;
        c->store->Buy(
            Pack, [&](const PurchaseSuccessData&) { succeeded = true; }, [&](const std::string& m) { failed = m; });
        ASSERT_TRUE(StepUntil([&] { return failed.has_value() || succeeded; }));
        EXPECT_FALSE(succeeded);
        EXPECT_NE(failed->find("kept"), std::string::npos) << *failed;
        EXPECT_EQ(c->sandbox->Pending().size(), 1u) << "the player keeps the purchase";
    }
    // The server comes back without the switch; the client starts again.
    ASSERT_TRUE(server->Stop());
    auto keep = std::move(server);  // its folder holds the data folder
    StartServer({}, data);
    auto c = Start("patient");
    std::vector<std::string> notices;
    // Subscribing after Start is early enough, because no engine step runs between its return and
    // this line; the notice comes during the wait below.
    auto sub = c->store->OnPlayerNotice.Add([&](const std::string& t) { notices.push_back(t); });
    ASSERT_TRUE(StepUntil([&] { return c->sandbox->Pending().empty(); })) << "sent again and consumed";
    // No caller is waiting for a receipt sent again at start-up, so the player learns of the
    // credit through a notice. Exactly one is expected.
    ASSERT_EQ(notices.size(), 1u) << "the credit is announced";
    EXPECT_NE(notices[0].find("12000"), std::string::npos) << notices[0];
    EXPECT_EQ(ServerBalance(*c), before + 12000) << "credited once in all";
    StepUntil([&] { return c->user->Coins().Value() == before + 12000; }, std::chrono::seconds(5));
    EXPECT_EQ(c->user->Coins().Value(), before + 12000);
}

TEST_F(Purchases, TheCallbacksOfAClosedPageAreDroppedButTheBalanceStillFollows) {
    StartServer();
    auto c = Start("leaver");
    const int before = ServerBalance(*c);
    bool heard = false;
    auto& pageNode = engine.GetScene().CreateRoot("StorePage");
    c->store->Buy(
        Pack, [&](const PurchaseSuccessData&) { heard = true; }, [&](const std::string&) { heard = true; }, &pageNode);
    // The page is destroyed before the engine is stepped again, so the server's answer finds its
    // owner gone.
    engine.Destroy(pageNode);
    ASSERT_TRUE(StepUntil([&] { return c->sandbox->Pending().empty(); }));
    StepUntil([&] { return c->user->Coins().Value() == before + 12000; }, std::chrono::seconds(5));
    // Checked only after the balance has settled, so a callback arriving late would still be
    // caught.
    EXPECT_FALSE(heard);
    EXPECT_EQ(c->user->Coins().Value(), before + 12000);
}

}  // namespace
}  // namespace zob::test

namespace zob::test {
namespace {

TEST_F(Purchases, ARefusedPurchaseTellsThePlayerAndIsKeptMarkedRefused) {
    StartServer({"--accept-sandbox-receipts", "false"});
    auto c = Start("refused");
    std::optional<std::string> failed;
    std::vector<std::string> notices;
    auto sub = c->store->OnPlayerNotice.Add([&](const std::string& t) { notices.push_back(t); });
    // An unexpected credit also fills `failed`, which ends the wait at once and makes the search
    // for "refused" fail with a readable text.
    c->store->Buy(
        Pack, [&](const PurchaseSuccessData&) { failed = "credited?"; }, [&](const std::string& m) { failed = m; });
    ASSERT_TRUE(StepUntil([&] { return failed.has_value(); }));
    // The server's own words go to the log and the file; the player reads it in the game's language.
    EXPECT_NE(failed->find("refused"), std::string::npos) << *failed;
    EXPECT_TRUE(notices.empty()) << "the caller heard it: once is enough";
    EXPECT_TRUE(c->sandbox->Pending().empty()) << "sending it again would be refused again";
    // The receipt moves from the pending list to the refused one together with the server's
    // reason, so it stays on record without being sent again.
    ASSERT_EQ(c->sandbox->Refused().size(), 1u);
    EXPECT_EQ(c->sandbox->Refused()[0].reason, "purchases cannot be verified on this server");

    std::optional<std::string> early;
    // This service has no store behind it and Initialize is never called. No step follows Buy, so
    // the failure callback must run inside the call itself.
    StoreService idle(c->reporting, *c->net, *c->user, nullptr, engine);
    idle.Buy(Pack, nullptr, [&](const std::string& m) { early = m; });
    EXPECT_TRUE(early.has_value()) << "a purchase before the store is ready still ends the wait";
}

// A kept receipt whose pack the catalogue no longer lists is still sent at the next start and
// credited once: the server prices it from its own list.
TEST_F(Purchases, AKeptReceiptWhosePackLeftTheCatalogueIsStillCreditedOnce) {
    StartServer();
    int before = 0;
    {
        // This first client creates the account and reads its balance. It is closed before the
        // file is written, so the receipt is picked up only by the next start.
        auto c = Start("moved");
        before = ServerBalance(*c);
    }
    // The receipt is itself JSON kept as a string inside the file's JSON; dump() escapes its
    // quotes. Its transaction id and product must match the fields beside it.
    const std::string receipt =
        R"({"store":"sandbox","transactionId":"sbx-gone-1","productId":")" + std::string(Pack) + R"("})";
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before the next client reads it.
    std::ofstream(dir.Path() / "purchases.json") << nlohmann::json{
        {"pending",
         {{{"transactionId", "sbx-gone-1"},
           {"productId", Pack},
           {"receipt", receipt},
           {"currency", "USD"}}}}}.dump();
    auto c = Start("moved", 30, Pack);
    ASSERT_FALSE(c->user->GetGoldStoreItemById(Pack)) << "the pack is gone from the catalogue";
    ASSERT_TRUE(StepUntil([&] { return c->sandbox->Pending().empty(); })) << "sent and consumed\n" << server->Log();
    EXPECT_EQ(ServerBalance(*c), before + 12000);
    auto again = Start("moved");
    // The condition never holds, so this simply steps for one second, giving a receipt sent a
    // second time the chance to show up in the balance.
    StepUntil([&] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(ServerBalance(*again), before + 12000) << "once in all";
}

// The client is killed (SIGKILL) once its receipt is on disk and the server has credited it, before
// the answer is back: the next start sends the receipt again and the player is credited once in all.
TEST_F(Purchases, AClientKilledBeforeTheCreditCameIsCreditedOnceAfterTheRestart) {
    StartServer({"--hold-purchase-answers", "true"});
    const auto data = server->DataDir();
    const auto beforeFile = dir.Path() / "before.txt";
    // The child works on its own copy of the fixture's memory. What it leaves for the parent is on
    // disk: the balance file and purchases.json.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The buyer: nothing but the purchase, stepped until it is killed.
        auto c = Start("killed", /*timeLimit=*/600);
        // The temporary stream is flushed and closed before Buy. SIGKILL runs no destructors, so a
        // stream left open could lose the number.
        std::ofstream(beforeFile) << ServerBalance(*c);
        c->store->Buy(Pack, nullptr, nullptr);
        // The loop has no exit, so the child never returns into the test framework and runs the
        // remaining tests a second time.
        for (;;) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Nothing between here and the kill may leave the test early, or the child would be left
    // running. The loop therefore just ends at its deadline, and the assertions come after
    // waitpid.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline &&
           server->Log().find("purchase answer held back") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(child, SIGKILL);
    int status = 0;
    // Once this returns the child is gone and can no longer write to the files read below.
    waitpid(child, &status, 0);
    ASSERT_NE(server->Log().find("purchase answer held back"), std::string::npos) << "credited, answer held\n"
                                                                                  << server->Log();
    const std::string before = ReadFile(beforeFile);
    ASSERT_FALSE(before.empty());
    {
        // A second store object on the same file shows what the killed client had saved. It needs
        // no confirmation callback because nothing is bought through it.
        SandboxStore saved(dir.Path() / "purchases.json", nullptr);
        ASSERT_EQ(saved.Pending().size(), 1u) << "the receipt was on disk at the kill";
    }

    ASSERT_TRUE(server->Stop());
    auto keep = std::move(server);  // its folder holds the data folder
    StartServer({}, data);
    auto c = Start("killed");
    ASSERT_TRUE(StepUntil([&] { return c->sandbox->Pending().empty(); })) << "sent again and consumed\n"
                                                                          << server->Log();
    // The file holds the balance from before the purchase, so a receipt credited by both servers
    // would show as 24000 more instead of 12000.
    EXPECT_EQ(ServerBalance(*c), std::stoi(before) + 12000) << "credited once in all";
    EXPECT_TRUE(c->asked.empty()) << "the player is not asked again";
}

}  // namespace
}  // namespace zob::test
