#pragma once

#include <utility>

namespace zob::engine {

// Calls an optional hook (a std::function member a caller may leave empty) when it is set.
template <class F, class... A>
void Call(const F& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
}

}  // namespace zob::engine
