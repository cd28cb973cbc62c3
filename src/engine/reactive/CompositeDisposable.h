#pragma once

#include <vector>

#include "engine/reactive/Subscription.h"

namespace zob::engine {

// Holds many subscriptions and disposes them together (a view's subscriptions to its controller).
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(CompositeDisposable&&) noexcept = default;
    CompositeDisposable& operator=(CompositeDisposable&& other) noexcept {
        if (this != &other) {
            Dispose();
            _items = std::move(other._items);
            _disposed = other._disposed;
        }
        return *this;
    }
    ~CompositeDisposable() { Dispose(); }

    // After Dispose, anything added is disposed at once (a late subscription must not leak).
    void Add(Subscription subscription) {
        if (_disposed) {
            subscription.Dispose();
            return;
        }
        _items.push_back(std::move(subscription));
    }
    CompositeDisposable& operator+=(Subscription subscription) {
        Add(std::move(subscription));
        return *this;
    }
    void Dispose() {
        _disposed = true;
        DisposeItems();
    }
    // Disposes what it holds but keeps accepting new subscriptions.
    void Clear() { DisposeItems(); }
    bool IsDisposed() const { return _disposed; }
    std::size_t Count() const { return _items.size(); }

private:
    void DisposeItems() {
        // Disposing may add to or clear this container; work on a detached list.
        auto items = std::move(_items);
        _items.clear();
        for (auto& item : items) item.Dispose();
    }

    std::vector<Subscription> _items;
    bool _disposed = false;
};

}  // namespace zob::engine
