// A pending-receipts file of any bytes never stops the store: it loads without an exception, the
// bytes are never lost (the file stays, or is kept aside), every receipt handed on again is a whole
// one, and the store can still record and confirm a new purchase.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session/PurchaseTypes.h"
#include "session/SandboxStore.h"

namespace fs = std::filesystem;
using namespace zob;

namespace {

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Listener final : IStoreListener {
    IStoreController* controller = nullptr;
    std::vector<PurchaseRecord> processed;
    void OnInitialized(IStoreController& c, IExtensionProvider&) override { controller = &c; }
    void OnInitializeFailed(InitializationFailureReason) override { std::abort(); }
    void ProcessPurchase(const PurchaseRecord& purchase) override {
        if (purchase.transactionId.empty() || purchase.receipt.empty()) std::abort();
        processed.push_back(purchase);
    }
    void OnPurchaseFailed(const std::string&, PurchaseFailureReason) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("zob-fuzz-receipts-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "purchases.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    bool kept = false;
    {
        SandboxStore store(file, [](const PurchaseProduct&, std::function<void(bool)> answer) { answer(true); });
        // The bytes are still somewhere: in the file, or in a copy kept aside.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (Contents(entry.path()) == bytes) kept = true;
        if (!kept) std::abort();
        Listener listener;
        store.Initialize({{"gold_1", ProductType::Consumable}}, listener);
        if (!listener.controller) std::abort();
        const std::size_t before = listener.processed.size();
        listener.controller->InitiatePurchase("gold_1");
        if (listener.processed.size() != before + 1) std::abort();
        const std::string id = listener.processed.back().transactionId;
        listener.controller->ConfirmPendingPurchase(id);
        for (const auto& p : store.Pending())
            if (p.transactionId == id) std::abort();
    }
    return 0;
}
