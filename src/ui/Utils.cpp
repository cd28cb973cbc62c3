#include "ui/Utils.h"

#include "engine/base/FloatChars.h"

#include <algorithm>
#include <charconv>

namespace zob {

namespace {

using FrameTime = engine::GameTime;

}  // namespace

double Utils::Seconds(float seconds) {
    char buf[32];
    auto end = engine::FloatToChars(buf, buf + sizeof buf, seconds).ptr;
    double d = seconds;
    engine::FloatFromChars(buf, end, d);
    return d;
}

const std::array<AvatarIconColor, 4>& Utils::AvatarColors() {
    using engine::Color;
    static const std::array<AvatarIconColor, 4> colors{{
        {Color::FromRgba8(31, 77, 139), Color::FromRgba8(76, 122, 176)},
        {Color::FromRgba8(236, 107, 44), Color::FromRgba8(255, 255, 255)},
        {Color::FromRgba8(223, 137, 53), Color::FromRgba8(248, 206, 70)},
        {Color::FromRgba8(255, 255, 255), Color::FromRgba8(75, 122, 175)},
    }};
    return colors;
}

AvatarIconColor Utils::GetRandomColorForAvatar() {
    thread_local std::mt19937 rng{std::random_device{}()};
    return GetRandomColorForAvatar(rng);
}

engine::Routine Utils::CountDown(int startSeconds, float delaySecond, std::function<void(int)> callback,
                                 std::function<void()> onComplete) {
    if (!callback) co_return;
    int seconds = startSeconds;
    // A negative start would otherwise count down forever.
    while (seconds > 0) {
        co_await engine::Wait(Seconds(delaySecond));
        --seconds;
        callback(seconds);
    }
    if (onComplete) onComplete();
}

engine::Routine Utils::SmoothNumberChange(int startValue, int endValue, float completeTime,
                                          std::function<void(int)> callback, std::function<void()> onComplete) {
    if (!callback) co_return;
    if (completeTime <= 0) callback(endValue);
    const double duration = Seconds(completeTime);
    double t = 0;
    double last = co_await FrameTime{};
    for (;;) {
        if (t >= duration) {
            callback(endValue);
            if (onComplete) onComplete();
            co_return;
        }
        co_await engine::NextFrame();
        const double now = co_await FrameTime{};
        t += now - last;
        last = now;
        const double k = std::clamp(t / duration, 0.0, 1.0);
        const double value = startValue + (static_cast<double>(endValue) - startValue) * k;
        callback(static_cast<int>(value));  // truncation toward zero
    }
}

}  // namespace zob
