#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace zob {

enum class Signal { ShowWishedSuit = 0, FirstCardDealt = 1 };

// A small synchronous bus through which the table's views notify each other. Subscribe returns a
// token to unsubscribe with (callbacks are not comparable). Main thread only; a callback may
// subscribe or unsubscribe during a trigger (added ones wait for the next trigger).
class SignalService {
public:
    using Callback = std::function<void(const std::any&)>;
    using Token = std::uint64_t;

    Token Subscribe(Signal signal, Callback callback);
    void Unsubscribe(Signal signal, Token token);
    // Calls the signal's callbacks in subscription order.
    void Trigger(Signal signal, const std::any& arg = {});

private:
    struct Entry {
        Token token;
        Callback callback;
    };
    static constexpr std::size_t SignalCount = 2;
    std::array<std::vector<Entry>, SignalCount> _callbacks;
    Token _nextToken = 1;
};

}  // namespace zob
