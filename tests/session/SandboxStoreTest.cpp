/*
 * Drives the store through its listener and controller, with a real JSON file underneath.
 * Initialize hands out the controller, InitiatePurchase asks the prompt, and a yes puts the
 * purchase on disk before the listener receives it. The record stays pending until it is confirmed
 * or marked refused, so several tests open a second store on the same file to see what is handed
 * over again. Prompt answers are given at once or held back by the fixture, which makes late and
 * repeated answers possible.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "session/SandboxStore.h"

namespace zob {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records what the store reports, in order of arrival. The controller is a plain pointer taken
// from the store, so it may be used only while that store is alive.
struct Listener : IStoreListener {
    IStoreController* controller = nullptr;
    std::vector<PurchaseRecord> processed;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failed;
    std::optional<InitializationFailureReason> initFailed;
    std::function<void(const PurchaseRecord&)> onProcess;

    void OnInitialized(IStoreController& c, IExtensionProvider&) override { controller = &c; }
    void OnInitializeFailed(InitializationFailureReason r) override { initFailed = r; }
    void ProcessPurchase(const PurchaseRecord& p) override {
        processed.push_back(p);
        // Runs inside the store's callback, which lets a test look at the world at the very moment
        // a purchase is handed over.
        if (onProcess) onProcess(p);
    }
    void OnPurchaseFailed(const std::string& id, PurchaseFailureReason r) override { failed.emplace_back(id, r); }
};

class SandboxStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zob-sandbox-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "purchases.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A store whose prompt answers with `answer`, or keeps the answer for later when empty.
    std::unique_ptr<SandboxStore> Open(std::optional<bool> answer = true) {
        // The prompt notes each product it is asked about. With true or false it answers before
        // returning, so the whole purchase finishes inside InitiatePurchase; with nullopt the
        // callback is moved to `later` for the test to call.
        auto store =
            std::make_unique<SandboxStore>(file, [this, answer](const PurchaseProduct& p, std::function<void(bool)> a) {
                asked.push_back(p.id);
                if (answer) a(*answer);
                else later = std::move(a);
            });
        // Purchases left pending in the file are handed to the listener during this call, so a
        // test can check them as soon as Open returns.
        store->Initialize({{"gold.1"}, {"gold.2"}}, listener);
        return store;
    }

    fs::path dir, file;
    Listener listener;
    std::vector<std::string> asked;
    std::function<void(bool)> later;
};

TEST_F(SandboxStoreTest, AConfirmedPurchaseIsOnDiskWithItsReceiptBeforeAnyoneCanCreditIt) {
    auto store = Open();
    ASSERT_NE(listener.controller, nullptr);
    std::string onDisk;
    // The file is read from within the callback on purpose: a read after InitiatePurchase would
    // also pass if the store wrote the file only after handing the purchase over.
    listener.onProcess = [&](const PurchaseRecord&) { onDisk = ReadAll(file); };
    listener.controller->InitiatePurchase("gold.2");

    ASSERT_EQ(listener.processed.size(), 1u);
    const PurchaseRecord& p = listener.processed[0];
    // The receipt is JSON text inside a string. Comparing parsed values keeps the check
    // independent of key order and spacing.
    auto receipt = nlohmann::json::parse(p.receipt);
    EXPECT_EQ(receipt,
              (nlohmann::json{{"store", "sandbox"}, {"transactionId", p.transactionId}, {"productId", "gold.2"}}));
    EXPECT_EQ(p.isoCurrencyCode, "USD");
    EXPECT_NE(onDisk.find(p.transactionId), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(asked, (std::vector<std::string>{"gold.2"}));
}

TEST_F(SandboxStoreTest, PendingPurchasesAreHandedOverAgainAtTheNextStartUntilConfirmed) {
    std::string id;
    {
        auto store = Open();
        listener.controller->InitiatePurchase("gold.1");
        id = listener.processed.at(0).transactionId;
    }
    Listener second;
    {
        // No purchase is started on this store, so it needs no prompt.
        SandboxStore store(file, nullptr);
        store.Initialize({{"gold.1"}}, second);
        ASSERT_EQ(second.processed.size(), 1u);
        EXPECT_EQ(second.processed[0].transactionId, id);
        // Confirming must reach the file as well as memory: the third store below reads the same
        // file and has to find nothing pending.
        second.controller->ConfirmPendingPurchase(id);
        EXPECT_TRUE(store.Pending().empty());
    }
    Listener third;
    SandboxStore store(file, nullptr);
    store.Initialize({{"gold.1"}}, third);
    EXPECT_TRUE(third.processed.empty()) << "a confirmed purchase is never handed over again";
}

TEST_F(SandboxStoreTest, RefusalsReachTheListenerWithTheirReason) {
    auto store = Open(false);
    // Two different refusals: the prompt says no to a known product, while the second id is not in
    // the list given to Initialize.
    listener.controller->InitiatePurchase("gold.1");
    listener.controller->InitiatePurchase("no.such.pack");
    EXPECT_TRUE(listener.processed.empty());
    EXPECT_TRUE(store->Pending().empty());
    ASSERT_EQ(listener.failed.size(), 2u);
    EXPECT_EQ(listener.failed[0], std::make_pair(std::string("gold.1"), PurchaseFailureReason::UserCancelled));
    EXPECT_EQ(listener.failed[1].second, PurchaseFailureReason::ProductUnavailable);

    Listener none;
    SandboxStore empty(dir / "other.json", nullptr);
    // An empty product list is reported through OnInitializeFailed, not by an exception.
    empty.Initialize({}, none);
    EXPECT_EQ(none.initFailed, InitializationFailureReason::NoProductsAvailable);
}

TEST_F(SandboxStoreTest, OneConfirmationAtATimeAndALateAnswerAfterTheStoreIsGoneDoesNothing) {
    auto store = Open(std::nullopt);
    listener.controller->InitiatePurchase("gold.1");
    // The question about gold.1 is still open, so this request fails at once and does not wait its
    // turn.
    listener.controller->InitiatePurchase("gold.2");
    ASSERT_EQ(listener.failed.size(), 1u);
    EXPECT_EQ(listener.failed[0].second, PurchaseFailureReason::ExistingPurchasePending);
    later(true);
    EXPECT_EQ(listener.processed.size(), 1u);
    later(true);  // a second tap on the same answer
    EXPECT_EQ(listener.processed.size(), 1u);

    listener.controller->InitiatePurchase("gold.2");
    // The held answer outlives the store that asked for it. Calling it afterwards must neither
    // touch the destroyed store nor reach the listener, so the count stays at 1.
    store.reset();
    later(true);
    EXPECT_EQ(listener.processed.size(), 1u);
}

TEST_F(SandboxStoreTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
    // The text written below breaks off inside its only record, so there is nothing to recover:
    // the store starts empty and the original bytes move to the .corrupt file.
    fs::create_directories(dir);
    { std::ofstream(file) << "{\"pending\": [ {\"transactionId\": \"sbx-1\","; }
    auto store = Open();
    EXPECT_TRUE(store->Pending().empty());
    EXPECT_TRUE(fs::exists(dir / "purchases.json.corrupt"));
    EXPECT_EQ(ReadAll(dir / "purchases.json.corrupt"), "{\"pending\": [ {\"transactionId\": \"sbx-1\",");
}

TEST_F(SandboxStoreTest, ARefusedPurchaseIsKeptMarkedAndNeverHandedOverAgain) {
    {
        auto store = Open();
        listener.controller->InitiatePurchase("gold.1");
        ASSERT_EQ(listener.processed.size(), 1u);
        // Refusing takes the purchase out of Pending and keeps it in Refused together with the
        // reason, so the record of the payment is not lost.
        listener.controller->MarkRefused(listener.processed[0].transactionId, "unknown product");
        EXPECT_TRUE(store->Pending().empty());
        ASSERT_EQ(store->Refused().size(), 1u);
        EXPECT_EQ(store->Refused()[0].reason, "unknown product");
    }
    // Both stores report to the same listener, so the first delivery has to be forgotten before
    // the check for a second one means anything.
    listener.processed.clear();
    auto again = Open();
    EXPECT_TRUE(listener.processed.empty()) << "not handed over at the next start";
    ASSERT_EQ(again->Refused().size(), 1u);
    // The receipt must survive the restart along with the mark.
    EXPECT_EQ(again->Refused()[0].purchase.receipt.empty(), false);
}

TEST_F(SandboxStoreTest, ADamagedFileIsMovedAsideEachTimeAndItsReadableReceiptsGoOn) {
    fs::create_directories(dir);
    const std::string good = R"({"transactionId": "sbx-1", "productId": "gold.1", "receipt": "r1"})";
    // The first text is valid JSON whose second entry has a number as its transactionId; the
    // second text is cut off in the middle of a key, so it does not parse as a whole. In both,
    // sbx-1 is the only complete record.
    const std::string texts[] = {
        R"({"pending": [)" + good + R"(, {"transactionId": 5, "receipt": "r2"}]})",
        R"({"pending": [)" + good + R"(, {"transactionId": "sbx-2", "rec)",
    };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        { std::ofstream(file, std::ios::trunc) << texts[i]; }
        // The listener is shared by both rounds and sbx-1 is delivered in each, so without this
        // the second round would count 2.
        listener.processed.clear();
        auto store = Open();
        ASSERT_EQ(listener.processed.size(), 1u) << "the readable receipt is handed over";
        EXPECT_EQ(listener.processed[0].transactionId, "sbx-1");
        // The first round's .corrupt file is still there in the second round, so the next damaged
        // file has to take the suffix .1.
        const fs::path aside = i == 0 ? dir / "purchases.json.corrupt" : dir / "purchases.json.corrupt.1";
        EXPECT_EQ(ReadAll(aside), texts[i]) << "kept whole, never over an earlier one";
        // The main file is written anew with the recovered purchase still pending, so a later
        // start does not depend on the file set aside.
        EXPECT_EQ(nlohmann::json::parse(ReadAll(file))["pending"].size(), 1u) << "a fresh file with what could be read";
    }
}

}  // namespace
}  // namespace zob
