/*
 * Adapts the ad SDK's listener interface to two plain callbacks and flattens the server's rows of
 * lucky cards. The listener is handed to the SDK as a shared pointer, and nothing here keeps a
 * copy.
 */
#include "store/FreeRewards.h"

#include <memory>

#include "session/PavendriSDK.h"

namespace zob {

namespace {

class VideoListener : public PavendriSDK::IAdsListener {
public:
    VideoListener(std::function<void()> onComplete, std::function<void()> onClosed)
        : _onComplete(std::move(onComplete)), _onClosed(std::move(onClosed)) {}
    void onAdsLoaded() override {}
    void onAdsComplete() override {
        // Either callback may be empty, as onClosed is by default, and calling an empty
        // std::function would throw.
        if (_onComplete) _onComplete();
    }
    void onAdsClosed() override {
        if (_onClosed) _onClosed();
    }

private:
    std::function<void()> _onComplete;
    std::function<void()> _onClosed;
};

}  // namespace

void WatchRewardedVideo(PavendriSDK& sdk, std::function<void()> onWatched, std::function<void()> onClosed) {
    sdk.RewardedVideoAd(std::make_shared<VideoListener>(std::move(onWatched), std::move(onClosed)));
}

std::vector<MagicCardData> LuckyCards(const MagicCardsResponse& answer) {
    std::vector<MagicCardData> cards;
    // Order is kept: rows {a, b} and {c} give a, b, c.
    for (const auto& row : answer) cards.insert(cards.end(), row.begin(), row.end());
    return cards;
}

}  // namespace zob
