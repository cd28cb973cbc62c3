#pragma once

#include <functional>
#include <memory>

#include "engine/base/Object.h"

namespace zob::engine {
class Sprite;
}

namespace zob {

class PanelsManager;
class PlayerAvatarPanel;
class UserCoinsPanel;
struct AuthResponseBody;
struct UserInfo;

// The panels the lobby and the table share, over the panel manager's slot and kept places: the
// waiting and replay panels, the scene's permanent bars (the coin display and the avatar button,
// initialised on first use) and the profile sheets. Main thread only.
class ScenePanels : public engine::Object {
public:
    using Callback = std::function<void()>;

    explicit ScenePanels(PanelsManager& panels) : _panels(panels) {}

    // The waiting panel's ticks play the bubble sound.
    void ShowWaitingPlayersPanel(bool showAnimationEnable, Callback onCancel, float timerSeconds, int rateAmount,
                                 int playersCount);
    void HideWaitingPlayersPanel();
    void ShowWantToReplayPanel(bool won, Callback onCountDownDone, Callback onReplay, float timerSeconds);
    void HideWantToReplayPanel();

    void ShowCoinsPanelInTop();
    void ShowCoinsPanelInBottom();
    void HideCoinsPanel();
    // The avatar's click is bound once, to the arguments of the first call.
    void SetupPlayerAvatarPanel(const AuthResponseBody& userData, const std::shared_ptr<engine::Sprite>& avatar);
    void ShowPlayerAvatarPanel();
    void HidePlayerAvatarPanel();
    void ShowUserPanel(const AuthResponseBody& userInfo, const std::shared_ptr<engine::Sprite>& avatar,
                       Callback onClose);
    void ShowOpponentPanel(const UserInfo& userInfo, Callback onClose);

    PanelsManager& Panels() { return _panels; }

private:
    UserCoinsPanel* CoinsPanel();

    PanelsManager& _panels;
    engine::Ref<UserCoinsPanel> _userCoinsPanel;
    engine::Ref<PlayerAvatarPanel> _playerAvatarPanel;
};

}  // namespace zob
