#pragma once

#include <functional>

#include "engine/base/Object.h"
#include "engine/reactive/Event.h"
#include "engine/reactive/ReactiveProperty.h"
#include "net/bodies/AnswerBodies.h"

namespace zob {

class NetworkService;
class PanelsManager;
class PopupsManager;
class UserService;

// The leaderboard's tabs and boards.
//  - The tab state (the marker) changes only when a board is shown, so it always names the board
//    on screen; a locked board leaves it where it was and says how to unlock it.
//  - Only the newest request's answer counts: a late answer to an older one is dropped.
//  - A failed request takes the loader down and gives the tabs back.
class LeaderboardPanelController : public engine::Object {
public:
    enum TabState { None = 0, Daily = 1, Weekly = 2 };

    LeaderboardPanelController(UserService& userService, PanelsManager& panelsManager, NetworkService& networkService,
                               PopupsManager& popupsManager);

    engine::ReactiveProperty<int>& State() { return _state; }

    // The board, the local user's id and what to call once the rows are in.
    engine::Event<const LeaderboardData&, int, std::function<void()>> UpdateLeaderboardItems;
    engine::Event<bool> ChangeLoaderActiveState;
    engine::Event<bool> ChangeTabsButtonInteractableState;

    void UpdateLeaderboard(const LeaderboardData& data);
    void GetLeaderboardByType(int type);
    void OnDailyButtonClick();
    void OnWeeklyButtonClick();

private:
    void ShowUnlockMessage();

    UserService& _userService;
    PanelsManager& _panelsManager;
    NetworkService& _networkService;
    PopupsManager& _popupsManager;
    engine::ReactiveProperty<int> _state{None};
    int _request = 0;  // the newest request's number
};

}  // namespace zob
