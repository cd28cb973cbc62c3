#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/PurchaseTypes.h"

namespace zob {

// The purchase service of a desktop, where no app store exists: a sandbox that asks the player to
// confirm ("no money is taken") and then hands over a receipt in the sandbox server's format,
// {"store":"sandbox","transactionId":...,"productId":...}.
//  - A purchase is written to the pending file (owner-only, replaced atomically) before anyone
//    hears of it, and stays there until ConfirmPendingPurchase; so a receipt whose credit never
//    came back survives a crash or a quit.
//  - Initialize reports OnInitialized, then hands every pending purchase to ProcessPurchase again:
//    the server credits each transaction once, so sending it again is safe.
//  - A purchase the server refused for good (MarkRefused) stays in the file, in its "refused"
//    list with the reason, and is never handed over again.
//  - A damaged file (cut short, a member of the wrong type, a stray byte, too large, too deep) is
//    moved aside (".corrupt", ".corrupt.1" …), never overwritten or deleted; the receipts that can
//    still be read from it are written to a fresh file and handed over as usual.
//  - Main thread only; the listener must outlive the store's use.
class SandboxStore final : public IPurchaseService {
public:
    // Asks the player to confirm a purchase; `answer(true)` buys, `answer(false)` cancels. It may
    // answer later (a popup) or at once; an answer after the store is gone is ignored.
    using ConfirmPrompt = std::function<void(const PurchaseProduct& product, std::function<void(bool)> answer)>;

    SandboxStore(std::filesystem::path pendingFile, ConfirmPrompt confirm);
    ~SandboxStore() override;
    SandboxStore(const SandboxStore&) = delete;
    SandboxStore& operator=(const SandboxStore&) = delete;

    void Initialize(std::vector<PurchaseProduct> products, IStoreListener& listener) override;
    // The player's confirmation, when it is set after the store is made (main thread).
    void UseConfirmPrompt(ConfirmPrompt confirm);

    // Receipts written and not yet confirmed, oldest first.
    std::vector<PurchaseRecord> Pending() const;
    struct Refusal {
        PurchaseRecord purchase;
        std::string reason;
    };
    // Receipts the server refused for good, oldest first.
    std::vector<Refusal> Refused() const;

    // A file larger than this is damage, not receipts.
    static constexpr std::size_t MaxFileBytes = 4u << 20;

    static constexpr const char* CurrencyCode = "USD";

private:
    class Impl;
    std::shared_ptr<Impl> _impl;  // shared only so that a late confirmation can see it is gone
};

}  // namespace zob
