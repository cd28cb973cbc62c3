/*
 * Plays the part of a store on the local machine: a purchase is confirmed through an optional
 * prompt, written to a JSON file and then handed to the listener. It stays in that file until
 * ConfirmPendingPurchase removes it, so one not yet credited is delivered again at the next
 * Initialize. SandboxStore only forwards to Impl, which is also the controller the listener
 * receives. The list in memory and the file are kept in step by undoing a change whose save
 * failed.
 */
#include "session/SandboxStore.h"

#include <array>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace zob {

// Unknown leaves the switch for the last return, which also gives a text for a value outside the
// enum.
std::string_view NameOf(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::Unknown: break;
    }
    return "Unknown";
}

std::string_view NameOf(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: break;
    }
    return "AppNotKnown";
}

namespace {

// Each word is padded to eight hex digits, so the id keeps its length when a word is small: 0x1F
// is written as 0000001f.
std::string NewTransactionId() {
    std::random_device device;
    std::array<unsigned, 4> words{};
    for (auto& w : words) w = device();
    return fmt::format("sbx-{:08x}{:08x}{:08x}{:08x}", words[0], words[1], words[2], words[3]);
}

// Built as JSON rather than by joining text, so quotes in an id are escaped.
std::string ReceiptOf(const std::string& transactionId, const std::string& productId) {
    return nlohmann::json{{"store", "sandbox"}, {"transactionId", transactionId}, {"productId", productId}}.dump();
}

}  // namespace

// Held by a shared_ptr so that a prompt's answer can keep a weak reference and find out whether
// the store still exists.
class SandboxStore::Impl final : public IStoreController, public IExtensionProvider,
                                 public std::enable_shared_from_this<SandboxStore::Impl> {
public:
    // Loading here makes Pending() valid before Initialize is called.
    Impl(std::filesystem::path file, ConfirmPrompt confirm) : _file(std::move(file)), _confirm(std::move(confirm)) {
        Load();
    }

    void Initialize(std::vector<PurchaseProduct> products, IStoreListener& listener) {
        _products = std::move(products);
        // Kept as a bare pointer for later callbacks, so the listener must outlive its use by the
        // store.
        _listener = &listener;
        if (_products.empty()) {
            listener.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // The controller goes out before the pending purchases, because the listener needs it to
        // confirm them.
        listener.OnInitialized(*this, *this);
        // Copied: the listener may confirm (and so erase) while we walk the list.
        for (const PurchaseRecord& purchase : std::vector<PurchaseRecord>(_pending)) {
            if (_listener) _listener->ProcessPurchase(purchase);
        }
    }

    const std::vector<PurchaseRecord>& Pending() const { return _pending; }

    bool HasProduct(std::string_view productId) const override { return Find(productId) != nullptr; }
    bool IsAvailableToPurchase(std::string_view productId) const override { return HasProduct(productId); }

    void InitiatePurchase(std::string_view productId) override {
        if (!_listener) return;
        const PurchaseProduct* product = Find(productId);
        if (!product) {
            _listener->OnPurchaseFailed(std::string(productId), PurchaseFailureReason::ProductUnavailable);
            return;
        }
        if (_asking) {
            _listener->OnPurchaseFailed(product->id, PurchaseFailureReason::ExistingPurchasePending);
            return;
        }
        // Set before the prompt is called, since the prompt may answer at once, from inside the
        // call.
        _asking = true;
        // A copy, because `product` points into `_products`, which another Initialize would
        // replace while the prompt is open.
        PurchaseProduct copy = *product;
        std::weak_ptr<Impl> weak = weak_from_this();
        auto answer = [weak, copy](bool buy) {
            auto self = weak.lock();
            // Once an answer has cleared `_asking`, repeating it does nothing.
            if (!self || !self->_asking) return;
            // Cleared before the listener is called, so its callback may start the next purchase.
            self->_asking = false;
            if (!self->_listener) return;
            if (!buy) {
                self->_listener->OnPurchaseFailed(copy.id, PurchaseFailureReason::UserCancelled);
                return;
            }
            self->Complete(copy);
        };
        // Without a prompt the purchase is approved at once.
        if (_confirm) _confirm(copy, std::move(answer));
        else answer(true);
    }

    // An unknown id is ignored, so confirming the same purchase twice does no harm.
    void ConfirmPendingPurchase(std::string_view transactionId) override {
        auto it = std::find_if(_pending.begin(), _pending.end(),
                               [&](const PurchaseRecord& p) { return p.transactionId == transactionId; });
        if (it == _pending.end()) return;
        PurchaseRecord removed = *it;
        _pending.erase(it);
        if (!Save()) _pending.insert(_pending.begin(), std::move(removed));  // kept: asked again next start
    }

private:
    const PurchaseProduct* Find(std::string_view id) const {
        for (const auto& p : _products)
            if (p.id == id) return &p;
        return nullptr;
    }

    // Record, save, deliver, in that order. Nothing is appended between the push and the save, so
    // pop_back on failure removes exactly this purchase.
    void Complete(const PurchaseProduct& product) {
        PurchaseRecord purchase;
        purchase.transactionId = NewTransactionId();
        purchase.productId = product.id;
        purchase.receipt = ReceiptOf(purchase.transactionId, product.id);
        purchase.isoCurrencyCode = SandboxStore::CurrencyCode;
        _pending.push_back(purchase);
        // The receipt is on disk before anyone can credit it, or the purchase does not happen.
        if (!Save()) {
            _pending.pop_back();
            _listener->OnPurchaseFailed(product.id, PurchaseFailureReason::PurchasingUnavailable);
            return;
        }
        _listener->ProcessPurchase(purchase);
    }

    void Load() {
        std::error_code ec;
        engine::AtomicFile::RemoveLeftovers(_file);
        if (!std::filesystem::exists(_file, ec)) return;
        std::ifstream in(_file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        // Text that does not parse gives a discarded value, which is no object, so it takes the
        // same path to the set-aside file as JSON of the wrong shape.
        if (doc.is_object() && doc.contains("pending") && doc["pending"].is_array()) {
            for (const auto& p : doc["pending"]) {
                if (!p.is_object()) continue;
                PurchaseRecord r;
                r.transactionId = p.value("transactionId", "");
                r.productId = p.value("productId", "");
                r.receipt = p.value("receipt", "");
                // A record that names no currency gets the sandbox's own.
                r.isoCurrencyCode = p.value("currency", SandboxStore::CurrencyCode);
                if (!r.transactionId.empty() && !r.receipt.empty()) _pending.push_back(std::move(r));
            }
            return;
        }
        // Never overwrite receipts we cannot read: keep them for a person to look at.
        auto aside = _file;
        // Appended to the whole name: "pending.json" becomes "pending.json.corrupt".
        aside += ".corrupt";
        std::filesystem::rename(_file, aside, ec);
        engine::Log::Error(fmt::format("The pending purchases file {} could not be read; kept as {}",
                                       _file.string(), aside.string()));
    }

    // Writes the whole list each time, under the keys Load reads; note that isoCurrencyCode is
    // stored as "currency". On false the caller must undo its change to `_pending`.
    bool Save() {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& p : _pending) {
            list.push_back({{"transactionId", p.transactionId}, {"productId", p.productId},
                            {"receipt", p.receipt}, {"currency", p.isoCurrencyCode}});
        }
        std::error_code ec;
        // The error is not looked at here: if the folder is missing, the write below fails and is
        // logged.
        std::filesystem::create_directories(_file.parent_path(), ec);
        std::string error;
        if (engine::AtomicFile::Write(_file, nlohmann::json{{"pending", list}}.dump(2), 0600, &error)) return true;
        engine::Log::Error(fmt::format("Pending purchases could not be saved to {}: {}", _file.string(), error));
        return false;
    }

    std::filesystem::path _file;
    ConfirmPrompt _confirm;
    std::vector<PurchaseProduct> _products;
    std::vector<PurchaseRecord> _pending;
    // Null until Initialize; before that InitiatePurchase returns without a report.
    IStoreListener* _listener = nullptr;
    bool _asking = false;  // one confirmation at a time, as a real store's sheet
};

SandboxStore::SandboxStore(std::filesystem::path pendingFile, ConfirmPrompt confirm)
    : _impl(std::make_shared<Impl>(std::move(pendingFile), std::move(confirm))) {}

SandboxStore::~SandboxStore() = default;

void SandboxStore::Initialize(std::vector<PurchaseProduct> products, IStoreListener& listener) {
    _impl->Initialize(std::move(products), listener);
}

// Returns a copy, so the caller's list does not change when a purchase is confirmed.
std::vector<PurchaseRecord> SandboxStore::Pending() const { return _impl->Pending(); }

}  // namespace zob
