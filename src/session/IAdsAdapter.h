/*
 * An interface for showing a rewarded video, with separate callbacks for reward, failure to show
 * and skip.
 */
#pragma once

#include <functional>

namespace zob {

class IAdsAdapter {
public:
    virtual ~IAdsAdapter() = default;
    virtual void ShowRewardVideoAds(std::function<void()> onReward, std::function<void()> onFailedToShow,
                                    std::function<void()> onSkip) = 0;
};

}  // namespace zob
