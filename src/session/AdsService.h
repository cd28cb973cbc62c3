#pragma once

#include <functional>
#include <map>
#include <memory>

#include "session/IAdsAdapter.h"

namespace zob {

// Rewarded video ads through adapters. No adapter is registered in this client, so a request
// goes nowhere; the videos players watch come from the publisher SDK.
class AdsService {
public:
    enum class AdsAdapterType { None = 0 };

    void ShowRewardVideoAds(AdsAdapterType type, std::function<void()> onReward, std::function<void()> onFailedToShow,
                            std::function<void()> onSkip) {
        auto it = _adsAdapters.find(type);
        if (it != _adsAdapters.end())
            it->second->ShowRewardVideoAds(std::move(onReward), std::move(onFailedToShow), std::move(onSkip));
    }

private:
    std::map<AdsAdapterType, std::unique_ptr<IAdsAdapter>> _adsAdapters;
};

}  // namespace zob
