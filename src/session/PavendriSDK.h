#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Object.h"

namespace zob::engine {
class Engine;
}

namespace zob {

// The publisher's SDK as the game reaches it: the player's account and rewarded videos.
// On a desktop the account is a local one of our own (LocalAccount) and a video is a short
// count-down popup. Main thread only, except where a listener says otherwise.
class PavendriSDK : public engine::Object {
public:
    struct UserInfo {
        std::string userId;
        std::string userName;
        std::string userToken;  // a secret: never log it
    };

    // Called on the SDK's own thread, never the main one: hand the result over before using it.
    class IInitListener {
    public:
        virtual ~IInitListener() = default;
        virtual void onInitialized(const UserInfo& userInfo) = 0;
        virtual void onInitializeFailed(const std::string& message) = 0;
    };
    // Called on the main thread, in the frame after the event.
    class IAdsListener {
    public:
        virtual ~IAdsListener() = default;
        virtual void onAdsLoaded() = 0;
        virtual void onAdsComplete() = 0;
        // The desktop's videos can be closed before their end; the platform's SDK never says so.
        virtual void onAdsClosed() {}
    };

    struct Settings {
        std::filesystem::path accountFile;
        std::string displayName;
        double videoSeconds = 5;
    };

    PavendriSDK(engine::Engine& engine, Settings settings);
    // Waits for the account thread, so no report outlives the scene.
    ~PavendriSDK();
    PavendriSDK(const PavendriSDK&) = delete;
    PavendriSDK& operator=(const PavendriSDK&) = delete;

    // Reads (or makes) the account on the SDK's thread and reports to the listener there.
    void Init(std::shared_ptr<IInitListener> listener);
    // Shows a video; onAdsComplete only when it plays to its end, onAdsClosed when it is closed early.
    void RewardedVideoAd(std::shared_ptr<IAdsListener> listener);
    // What plays a video of `seconds` and reports once whether it was watched to its end; false when
    // it has nothing to show. The desktop's is a popup (ui/popups/RewardedVideoPopup.h).
    using VideoPlayer = std::function<bool(double seconds, std::function<void(bool watched)> onEnd)>;
    void UseVideoPlayer(VideoPlayer player) { _videoPlayer = std::move(player); }

    // Whether the last Init failed because the account file is damaged (set before the listener
    // hears of the failure). A fresh account can then be started with SetAsideDamagedAccount.
    bool AccountDamaged() const { return _damagedFlag->load(); }
    // Moves the damaged account file aside (kept, never deleted); the next Init makes a fresh
    // account. The path it now has, or empty with `error`.
    std::filesystem::path SetAsideDamagedAccount(std::string& error);

    const Settings& GetSettings() const { return _settings; }

private:
    engine::Engine& _engine;
    Settings _settings;
    VideoPlayer _videoPlayer;
    std::mutex _mutex;  // the thread handle
    std::thread _initThread;
    std::shared_ptr<std::atomic<bool>> _damagedFlag = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace zob
