#pragma once

#include <vector>

#include "engine/base/Object.h"
#include "engine/reactive/Event.h"
#include "net/bodies/AnswerBodies.h"
#include "store/OffersScriptableObject.h"
#include "ui/PanelOpeners.h"

namespace zob {

class NetworkService;
class PanelsManager;
class PavendriSDK;
class PopupsManager;
class ReportingService;
class SoundManager;
class UserService;

// The offers bar over the lobby: asks the server which offers to show and runs the one pressed
// (the leaderboard, the lucky cards, a rewarded video); the bar is rebuilt after each reward.
// A failed request brings the buttons back as they were.
class OffersPanelController : public engine::Object {
public:
    OffersPanelController(NetworkService& networkService, UserService& userService, PanelsManager& panelsManager,
                          SoundManager& soundManager, const OffersScriptableObject& offersScriptableObject,
                          PavendriSDK& sdk, ReportingService& reportingService, PopupsManager& popupsManager);

    engine::Event<const std::vector<OffersPanelObjectData>&> InitItems;
    engine::Event<> ShowItems;
    engine::Event<> HideItems;

    void RequestOffersAndShow();
    void OnItemClick(OfferItemType type);
    void Reinitialize() {}
    // How the leaderboard offer opens the board (its subsystem's opener); without one the offer
    // brings the buttons back.
    void UseLeaderboard(LeaderboardOpener opener) { _leaderboard = std::move(opener); }

    static constexpr const char* UnlockMessage = "PLAY YOUR FIRST GAME TO UNLOCK THE LEADERBOARD";

private:
    void OnOffers(const AvailableOffersResponse& offers);
    void RequestBoard(int type);
    void OnBoard(const LeaderboardData& data);
    void OnAdsReward();

    NetworkService& _networkService;
    UserService& _userService;
    PanelsManager& _panelsManager;
    LeaderboardOpener _leaderboard;
    SoundManager& _soundManager;
    const OffersScriptableObject& _offersScriptableObject;
    PavendriSDK& _adsService;
    ReportingService& _reportingService;
    PopupsManager& _popupsManager;
};

}  // namespace zob
