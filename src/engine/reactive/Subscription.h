#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace zob::engine {

namespace detail {
// Something a subscription can be removed from. Held weakly so a token may outlive its source.
class Unsubscribable {
public:
    virtual ~Unsubscribable() = default;
    virtual void Unsubscribe(std::uint64_t id) = 0;
};
}  // namespace detail

// RAII subscription token: unsubscribes when disposed or destroyed. Move-only. Main thread only
// unless the source says otherwise.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::Unsubscribable> source, std::uint64_t id)
        : _source(std::move(source)), _id(id) {}
    // Runs `onDispose` once, at the first Dispose (or destruction).
    explicit Subscription(std::function<void()> onDispose) : _onDispose(std::move(onDispose)) {}

    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _source = std::move(other._source);
            _id = other._id;
            _onDispose = std::move(other._onDispose);
            other._source.reset();
            other._id = 0;
            other._onDispose = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose() {
        if (_id != 0) {
            const auto id = _id;
            _id = 0;
            if (auto source = _source.lock()) source->Unsubscribe(id);
            _source.reset();
        }
        if (_onDispose) {
            auto fn = std::move(_onDispose);
            _onDispose = nullptr;
            fn();
        }
    }
    // Forgets the token without unsubscribing: the handler stays as long as its source.
    void Release() {
        _source.reset();
        _id = 0;
        _onDispose = nullptr;
    }
    bool IsActive() const { return _id != 0 || static_cast<bool>(_onDispose); }

private:
    std::weak_ptr<detail::Unsubscribable> _source;
    std::uint64_t _id = 0;
    std::function<void()> _onDispose;
};

}  // namespace zob::engine
