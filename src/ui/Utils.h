#pragma once

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/routines/Routine.h"
#include "ui/AvatarIconColor.h"

namespace zob::engine {
class HttpClient;
class Object;
class Sprite;
}  // namespace zob::engine

namespace zob {

// Small helpers shared by the views. The routines run on whoever starts them
// (a view's StartRoutine) and end with it.
struct Utils {
    // The four pairs an initial-letter avatar may get.
    static const std::array<AvatarIconColor, 4>& AvatarColors();
    static AvatarIconColor GetRandomColorForAvatar();
    // The pair of one player, the same on every screen and in every game (a hash of the id).
    static AvatarIconColor AvatarColorFor(long long userId);

    // Upper case of UTF-8 text, letter by letter in every script that has cases (simple mappings:
    // "é" -> "É", "ω" -> "Ω"); what has no upper case, or is not valid UTF-8, stays as it is.
    static std::string ToUpper(std::string_view text);
    template <class Rng>
    static AvatarIconColor GetRandomColorForAvatar(Rng& rng) {
        return AvatarColors()[std::uniform_int_distribution<std::size_t>(0, AvatarColors().size() - 1)(rng)];
    }

    // Reports startSeconds-1 down to 0, one value per `delaySecond` wait, then onComplete
    // right after the 0. Nothing at all without a callback. Zero or fewer seconds complete at once.
    static engine::Routine CountDown(int startSeconds, float delaySecond, std::function<void(int)> callback,
                                     std::function<void()> onComplete = {});

    // Once per frame reports the value between the two, truncated toward zero, and ends
    // on endValue followed by onComplete. completeTime <= 0 reports endValue at once as well.
    static engine::Routine SmoothNumberChange(int startValue, int endValue, float completeTime,
                                              std::function<void(int)> callback, std::function<void()> onComplete = {});

    // A float duration as the decimal it was written as (0.2f -> 0.2, not 0.20000000298),
    // so a wait of 0.2 s at 60 fps lasts 12 frames and not 13.
    static double Seconds(float seconds);

    // Downloads an image and makes a centre-pivot sprite of it; onFail gets the error text
    // (also written to the diagnostic log). Callbacks run on the main thread, from the HTTP
    // client's per-frame poll, and only while `owner` (the view or service that asked) lives.
    static void LoadImageUrl(const engine::Object& owner, engine::HttpClient& http, const std::string& url,
                             std::function<void(std::shared_ptr<engine::Sprite>)> onComplete,
                             std::function<void(const std::string&)> onFail = {});
    // The same through the client the composition root registered with SetImageHttpClient
    // (without one, onFail is told at once).
    static void LoadImageUrl(const engine::Object& owner, const std::string& url,
                             std::function<void(std::shared_ptr<engine::Sprite>)> onComplete,
                             std::function<void(const std::string&)> onFail = {});
    // The composition root sets it at start-up and clears it (nullptr) before the client goes away.
    static void SetImageHttpClient(engine::HttpClient* http);
};

}  // namespace zob
