#include "ui/Utils.h"

#include "engine/base/FloatChars.h"

#include <locale.h>
#include <wctype.h>
#include <algorithm>
#include <charconv>
#include <cstdint>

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

AvatarIconColor Utils::AvatarColorFor(long long userId) {
    // A mix of all the id's bits, so neighbouring ids do not simply take turns.
    std::uint64_t x = static_cast<std::uint64_t>(userId) + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return AvatarColors()[x % AvatarColors().size()];
}

namespace {

// One code point from the start of `s` and its length in bytes; a malformed sequence is one byte
// that is not text (code point -1), so nothing is cut in the middle of a character.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    constexpr auto bad = static_cast<char32_t>(-1);
    if (b0 < 0x80) return {b0, 1};
    const std::size_t len = (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || len > s.size()) return {bad, 1};
    char32_t cp = len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b >> 6) != 0x2) return {bad, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len};
}

void EncodeUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The platform's Unicode case table (a locale of its own, so the process's locale is untouched);
// where it is missing, the letters of the scripts our players write most.
char32_t UpperOf(char32_t c) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (unicode) {
        const wint_t up = towupper_l(static_cast<wint_t>(c), unicode);
        return up > 0 ? static_cast<char32_t>(up) : c;
    }
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic а..я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // Cyrillic ѐ..џ
    return c;
}

}  // namespace

std::string Utils::ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto [cp, len] = DecodeUtf8(text);
        if (cp == static_cast<char32_t>(-1)) out.append(text.substr(0, len));
        else EncodeUtf8(UpperOf(cp), out);
        text.remove_prefix(len);
    }
    return out;
}

AvatarIconColor Utils::GetRandomColorForAvatar() {
    // One generator per thread, seeded on first use, so callers on different threads share no
    // state and need no lock.
    thread_local std::mt19937 rng{std::random_device{}()};
    return GetRandomColorForAvatar(rng);
}

// A start of 3 waits, reports 2, waits, reports 1, waits, reports 0 and completes.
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
    // The first pass of the loop then reports endValue once more and completes, since t is already
    // at or past the duration.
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
        // A long frame can carry t past the duration; the clamp keeps the value from overshooting
        // endValue.
        const double k = std::clamp(t / duration, 0.0, 1.0);
        // The cast to double comes before the subtraction, so a wide int range cannot overflow.
        // From 0 to 10 at k = 0.25 the value is 2.5, reported as 2.
        const double value = startValue + (static_cast<double>(endValue) - startValue) * k;
        callback(static_cast<int>(value));  // truncation toward zero
    }
}

}  // namespace zob
