#pragma once

#include <functional>
#include <vector>

#include "engine/base/Object.h"
#include "engine/reactive/Event.h"
#include "net/bodies/AnswerBodies.h"

namespace zob {

class LuckyCardItem;
class NetworkService;
class PanelsManager;
class PopupsManager;
class SoundManager;
class UserService;

// The lucky-cards draw: the i-th card the player turns shows the server's i-th prize.
//  - At most nine prizes count (there are nine cards); none closes the panel with a message, so
//    the player is never left in a panel with no way out.
//  - The sum is offered for claiming only once the server has recorded the opened draw; if that
//    fails, or the server answers that it recorded nothing, the player reads why, no coins are
//    shown and the panel closes.
//  - The caller's completion runs once on every ending (with the server's cool-down, or 0 when
//    nothing was recorded), so whoever opened the draw shows its offers again.
//  - The balance is asked for only after that confirmation, when the player claims.
class LuckyCardsViewController : public engine::Object {
public:
    static constexpr int MaxCards = 9;
    static constexpr double RevealSeconds = 2.5;

    LuckyCardsViewController(UserService& userService, NetworkService& networkService, PopupsManager& popupsManager,
                             PanelsManager& panelsManager, SoundManager& soundManager);

    engine::Event<> DeInitializeView;

    void Initialize(std::vector<MagicCardData> data, std::function<void(int)> onComplete);
    // The panel is in place and dealing: a draw without prizes ends here.
    void OnShown();
    void OnCardChoose(LuckyCardItem& item);
    void OnCardDeal();
    void DeInitialize();

    int TurnedCount() const { return _index; }
    int FinalValue() const { return _finalValue; }
    int PrizeCount() const { return static_cast<int>(_data.size()); }

private:
    void AllTurned();
    void OnOpened(const MagicCardOpenedData& data);
    void OnOpenFailed(int remaining);
    void OnClaim();
    void Close(int remaining);

    UserService& _userService;
    NetworkService& _networkService;
    PopupsManager& _popupsManager;
    PanelsManager& _panelsManager;
    SoundManager& _soundManager;
    std::vector<MagicCardData> _data;
    int _index = 0;
    int _finalValue = 0;
    std::function<void(int)> _onFinished;
    bool _closing = false;
};

}  // namespace zob
