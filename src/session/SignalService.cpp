#include "session/SignalService.h"

#include <algorithm>

namespace zob {

SignalService::Token SignalService::Subscribe(Signal signal, Callback callback) {
    const Token token = _nextToken++;
    _callbacks.at(static_cast<std::size_t>(signal)).push_back({token, std::move(callback)});
    return token;
}

void SignalService::Unsubscribe(Signal signal, Token token) {
    auto& list = _callbacks.at(static_cast<std::size_t>(signal));
    std::erase_if(list, [token](const Entry& e) { return e.token == token; });
}

void SignalService::Trigger(Signal signal, const std::any& arg) {
    // A snapshot of the tokens, so a callback that changes the list neither skips nor repeats anyone.
    const auto& list = _callbacks.at(static_cast<std::size_t>(signal));
    std::vector<Token> tokens;
    tokens.reserve(list.size());
    for (const Entry& e : list) tokens.push_back(e.token);
    for (Token token : tokens) {
        const auto& current = _callbacks.at(static_cast<std::size_t>(signal));
        auto it = std::find_if(current.begin(), current.end(), [token](const Entry& e) { return e.token == token; });
        if (it == current.end() || !it->callback) continue;
        Callback callback = it->callback;  // the entry may go while it runs
        callback(arg);
    }
}

}  // namespace zob
