#pragma once

#include "session/IAdsAdapter.h"

namespace zob {

// Keeps the callbacks it is given and never calls them: no ads network is reached.
class AdmobAdapter : public IAdsAdapter {
public:
    void ShowRewardVideoAds(std::function<void()> onReward, std::function<void()> onFailedToShow,
                            std::function<void()> onSkip) override {
        _onReward = std::move(onReward);
        _onFail = std::move(onFailedToShow);
        _onSkip = std::move(onSkip);
    }

private:
    std::function<void()> _onReward;
    std::function<void()> _onSkip;
    std::function<void()> _onFail;
};

}  // namespace zob
