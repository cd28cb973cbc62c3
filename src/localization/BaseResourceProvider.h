#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Object.h"

namespace zob {

// A cache of resources loaded by key: a cached key answers at once, inside the call;
// otherwise the subclass loads it and every caller waiting for that key hears the result.
// Loaded resources stay for the provider's lifetime. A load that completes after the
// provider is gone is dropped. Main thread only.
template <class TKey, class TValue>
class BaseResourceProvider : public engine::Object {
public:
    using Callback = std::function<void(const TValue&)>;

    BaseResourceProvider() = default;
    BaseResourceProvider(const BaseResourceProvider&) = delete;
    BaseResourceProvider& operator=(const BaseResourceProvider&) = delete;
    virtual ~BaseResourceProvider() = default;

    void GetResourceByKey(const TKey& key, Callback callback) {
        if (auto it = loadedResourceByKey.find(key); it != loadedResourceByKey.end()) {
            if (callback) callback(it->second);
            return;
        }
        // A second request while the first load runs waits for that load instead of loading again.
        auto [pending, first] = _pending.try_emplace(key);
        if (callback) pending->second.push_back(std::move(callback));
        if (!first) return;
        engine::Ref<BaseResourceProvider> self(this);
        LoadResourceByKey(key, [this, self, key](TValue value) {
            if (!self) return;
            auto& stored = loadedResourceByKey.insert_or_assign(key, std::move(value)).first->second;
            std::vector<Callback> waiting;
            if (auto p = _pending.find(key); p != _pending.end()) {
                waiting = std::move(p->second);
                _pending.erase(p);
            }
            for (auto& cb : waiting) cb(stored);
        });
    }

    bool IsLoaded(const TKey& key) const { return loadedResourceByKey.contains(key); }

protected:
    // Loads `key` and calls `handler` once with the result, now or later on the main thread.
    virtual void LoadResourceByKey(const TKey& key, std::function<void(TValue)> handler) = 0;

    std::map<TKey, TValue> loadedResourceByKey;

private:
    std::map<TKey, std::vector<Callback>> _pending;
};

}  // namespace zob
