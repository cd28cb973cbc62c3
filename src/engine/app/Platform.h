#pragma once

#include <string_view>

namespace zob::engine {

enum class Platform { Desktop, Android, IPhone };

// The platform this build runs on.
constexpr Platform CurrentPlatform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__) && defined(ZOB_IOS)
    return Platform::IPhone;
#else
    return Platform::Desktop;
#endif
}

// The server's names for a platform: "android", "ios", and "default" for anything else.
constexpr std::string_view PlatformName(Platform p) {
    switch (p) {
        case Platform::Android: return "android";
        case Platform::IPhone: return "ios";
        case Platform::Desktop: break;
    }
    return "default";
}

}  // namespace zob::engine
