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
#include "engine/prefs/StoredFile.h"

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

// The file is {"pending": [entry…], "refused": [entry…]}; an entry nests one level.
constexpr std::size_t kMaxDepth = 4;

// A string member, or `fallback` when absent; false when present with another type.
bool StringMember(const nlohmann::json& entry, const char* key, std::string& out, const char* fallback = "") {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) {
        out = fallback;
        return true;
    }
    if (!it->is_string()) {
        out = fallback;
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// One entry. False when it cannot be sent again (no transaction id or receipt text); `whole` is
// false when any member was of the wrong type, even if the entry could be read.
bool ReadEntry(const nlohmann::json& entry, SandboxStore::Refusal& out, bool& whole) {
    if (!entry.is_object()) {
        whole = false;
        return false;
    }
    PurchaseRecord& r = out.purchase;
    bool ok = StringMember(entry, "transactionId", r.transactionId);
    ok &= StringMember(entry, "productId", r.productId);
    ok &= StringMember(entry, "receipt", r.receipt);
    ok &= StringMember(entry, "currency", r.isoCurrencyCode, SandboxStore::CurrencyCode);
    ok &= StringMember(entry, "reason", out.reason);
    if (!ok) whole = false;
    if (r.transactionId.empty() || r.receipt.empty()) {
        whole = false;
        return false;
    }
    return true;
}

// Index just past the JSON object or array starting at `i`, or npos when it is cut short.
std::size_t SkipValue(std::string_view s, std::size_t i) {
    int depth = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
            if (i >= s.size()) return std::string_view::npos;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The whole entries of the list `name` in a file that does not parse (cut short, a stray byte):
// each entry object is read on its own, up to the first that is not whole.
std::vector<nlohmann::json> SalvageList(std::string_view text, std::string_view name) {
    std::vector<nlohmann::json> entries;
    std::size_t at = text.find("\"" + std::string(name) + "\"");
    if (at == std::string_view::npos) return entries;
    at = text.find('[', at);
    if (at == std::string_view::npos) return entries;
    ++at;
    for (;;) {
        while (at < text.size() &&
               (text[at] == ',' || text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
        if (at >= text.size() || text[at] != '{') break;
        const std::size_t end = SkipValue(text, at);
        if (end == std::string_view::npos) break;
        nlohmann::json entry;
        std::string error;
        if (engine::StoredFile::ParseJson(text.substr(at, end - at), kMaxDepth, entry, error))
            entries.push_back(std::move(entry));
        at = end;
    }
    return entries;
}

}  // namespace

class SandboxStore::Impl final : public IStoreController,
                                 public IExtensionProvider,
                                 public std::enable_shared_from_this<SandboxStore::Impl> {
public:
    Impl(std::filesystem::path file, ConfirmPrompt confirm) : _file(std::move(file)), _confirm(std::move(confirm)) {
        Load();
    }
    void UseConfirmPrompt(ConfirmPrompt confirm) { _confirm = std::move(confirm); }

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

    void MarkRefused(std::string_view transactionId, std::string_view reason) override {
        auto it = std::find_if(_pending.begin(), _pending.end(),
                               [&](const PurchaseRecord& p) { return p.transactionId == transactionId; });
        if (it == _pending.end()) return;
        const auto at = it - _pending.begin();
        _refused.push_back({*it, std::string(reason)});
        _pending.erase(it);
        if (Save()) return;
        // Not on disk as refused: it stays pending, and is asked about again at the next start.
        _pending.insert(_pending.begin() + at, _refused.back().purchase);
        _refused.pop_back();
    }

    const std::vector<SandboxStore::Refusal>& Refused() const { return _refused; }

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
        engine::AtomicFile::RemoveLeftovers(_file);
        const auto read = engine::StoredFile::Read(_file, SandboxStore::MaxFileBytes);
        if (!read.exists) return;
        std::string damage = read.error;
        if (damage.empty()) damage = ReadReceipts(read.text);
        if (damage.empty()) return;
        // Never overwrite receipts we cannot read: the file is kept for a person to look at, and
        // what could be read from it goes on in a fresh one.
        std::string error;
        const auto aside = engine::StoredFile::MoveAside(_file, error);
        if (aside.empty()) {
            // Left where it is; writing would replace it, so no purchase can be made this run.
            _readOnly = true;
            engine::Log::Error(fmt::format("The pending purchases file {} {}; {}; purchases are off until it is mended",
                                           _file.string(), damage, error));
            return;
        }
        engine::Log::Error(
            fmt::format("The pending purchases file {} {}; kept as {}; {} receipt(s) could still be read",
                        _file.string(), damage, aside.string(), _pending.size() + _refused.size()));
        if (!_pending.empty() || !_refused.empty()) Save();
    }

    // Fills the lists from the file's text; what is wrong with it, or empty when nothing is.
    std::string ReadReceipts(const std::string& text) {
        nlohmann::json doc;
        std::string damage;
        std::vector<nlohmann::json> pending, refused;
        bool whole = true;
        if (!engine::StoredFile::ParseJson(text, kMaxDepth, doc, damage)) {
            whole = false;
            pending = SalvageList(text, "pending");
            refused = SalvageList(text, "refused");
        } else if (!doc.is_object() || !doc.contains("pending")) {
            damage = "holds no list of pending purchases";
        } else {
            for (const char* name : {"pending", "refused"}) {
                auto it = doc.find(name);
                if (it == doc.end()) continue;
                if (!it->is_array()) {
                    whole = false;
                    continue;
                }
                for (auto& entry : *it)
                    (std::string_view(name) == "pending" ? pending : refused).push_back(std::move(entry));
            }
        }
        for (const auto& entry : pending) {
            SandboxStore::Refusal r;
            if (ReadEntry(entry, r, whole)) _pending.push_back(std::move(r.purchase));
        }
        for (const auto& entry : refused) {
            SandboxStore::Refusal r;
            if (ReadEntry(entry, r, whole)) _refused.push_back(std::move(r));
        }
        if (damage.empty() && !whole) damage = "has entries or members of the wrong type";
        return damage;
    }

    bool Save() {
        if (_readOnly) {
            engine::Log::Error(fmt::format(
                "Pending purchases are not saved: {} is damaged and could not be moved aside", _file.string()));
            return false;
        }
        auto entry = [](const PurchaseRecord& p) {
            return nlohmann::json{{"transactionId", p.transactionId},
                                  {"productId", p.productId},
                                  {"receipt", p.receipt},
                                  {"currency", p.isoCurrencyCode}};
        };
        nlohmann::json pending = nlohmann::json::array(), refused = nlohmann::json::array();
        for (const auto& p : _pending) pending.push_back(entry(p));
        for (const auto& r : _refused) {
            auto e = entry(r.purchase);
            e["reason"] = r.reason;
            refused.push_back(std::move(e));
        }
        std::error_code ec;
        std::filesystem::create_directories(_file.parent_path(), ec);
        std::string error;
        // Invalid UTF-8 from a server's reason is written replaced rather than failing the file.
        const std::string text = nlohmann::json{{"pending", pending}, {"refused", refused}}.dump(
            2, ' ', false, nlohmann::json::error_handler_t::replace);
        if (engine::AtomicFile::Write(_file, text, 0600, &error)) return true;
        engine::Log::Error(fmt::format("Pending purchases could not be saved to {}: {}", _file.string(), error));
        return false;
    }

    std::filesystem::path _file;
    ConfirmPrompt _confirm;
    std::vector<PurchaseProduct> _products;
    std::vector<PurchaseRecord> _pending;
    std::vector<SandboxStore::Refusal> _refused;
    IStoreListener* _listener = nullptr;
    bool _readOnly = false;  // a damaged file that could not be moved aside is never written over
    bool _asking = false;  // one confirmation at a time, as a real store's sheet
};

SandboxStore::SandboxStore(std::filesystem::path pendingFile, ConfirmPrompt confirm)
    : _impl(std::make_shared<Impl>(std::move(pendingFile), std::move(confirm))) {}

SandboxStore::~SandboxStore() = default;

void SandboxStore::UseConfirmPrompt(ConfirmPrompt confirm) { _impl->UseConfirmPrompt(std::move(confirm)); }

void SandboxStore::Initialize(std::vector<PurchaseProduct> products, IStoreListener& listener) {
    _impl->Initialize(std::move(products), listener);
}

// Returns a copy, so the caller's list does not change when a purchase is confirmed.
std::vector<PurchaseRecord> SandboxStore::Pending() const { return _impl->Pending(); }

std::vector<SandboxStore::Refusal> SandboxStore::Refused() const { return _impl->Refused(); }

}  // namespace zob
