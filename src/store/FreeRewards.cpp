/*
 * Adapts the ad SDK's listener interface to a plain callback, and flattens the server's lucky card
 * rows into one list.
 */
#include "store/FreeRewards.h"

#include <memory>

#include "session/PavendriSDK.h"

namespace zob {

namespace {

// Forwards only completion; the loaded notice is ignored. An empty callback is allowed and does
// nothing.
class VideoListener : public PavendriSDK::IAdsListener {
public:
    explicit VideoListener(std::function<void()> onComplete) : _onComplete(std::move(onComplete)) {}
    void onAdsLoaded() override {}
    void onAdsComplete() override {
        if (_onComplete) _onComplete();
    }

private:
    std::function<void()> _onComplete;
};

}  // namespace

void WatchRewardedVideo(PavendriSDK& sdk, std::function<void()> onWatched) {
    sdk.RewardedVideoAd(std::make_shared<VideoListener>(std::move(onWatched)));
}

std::vector<MagicCardData> LuckyCards(const MagicCardsResponse& answer) {
    std::vector<MagicCardData> cards;
    // Rows of two cards and one card become a list of three in the same order; an answer without
    // rows gives an empty list.
    for (const auto& row : answer) cards.insert(cards.end(), row.begin(), row.end());
    return cards;
}

}  // namespace zob
