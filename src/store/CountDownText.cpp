/*
 * Converts cool-downs from milliseconds to seconds and from seconds to display text.
 */
#include "store/CountDownText.h"

#include <fmt/format.h>

namespace zob {

std::string FormatCountDown(long long seconds) {
    if (seconds < 0) seconds = 0;
    const long long days = seconds / 86400;
    // 90061 seconds is 1 day, 1 hour, 1 minute and 1 second, shown as "1.01:01:01".
    const long long h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
    const std::string clock = fmt::format("{:02}:{:02}:{:02}", h, m, s);
    return days > 0 ? fmt::format("{}.{}", days, clock) : clock;
}

long long CoolDownSeconds(long long milliseconds) {
    if (milliseconds <= 0) return 0;
    // 1 ms gives 1 s, 1000 ms gives 1 s and 1001 ms gives 2 s.
    return (milliseconds + 999) / 1000;
}

}  // namespace zob
