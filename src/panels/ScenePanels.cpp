/*
 * Opens and closes the shared panels through the panel manager. The waiting and replay panels go
 * through its kept places, the profile sheets through its template panels, each filled by a setup
 * callback. The coin bar and avatar button already stand in the scene: they are looked up once,
 * initialised and remembered in a Ref. The avatar's click leads back here to open the player's own
 * sheet.
 */
#include "panels/ScenePanels.h"

#include "engine/core/Node.h"
#include "localization/LocalizationController.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "panels/PlayerAvatarPanel.h"
#include "panels/UserCoinsPanel.h"
#include "panels/UserPanel.h"
#include "panels/WaitingPlayersPanel.h"
#include "panels/WantToReplayPanel.h"
#include "sound/SoundManager.h"
#include "ui/PanelsManager.h"

namespace zob {

using namespace engine;

void ScenePanels::ShowWaitingPlayersPanel(bool showAnimationEnable, Callback onCancel, float timerSeconds,
                                          int rateAmount, int playersCount) {
    // The setup callback captures the arguments by reference and moves onCancel out, so it is
    // valid only during this call and for a single run.
    _panels.ShowKeptPanel(
        "WaitingPlayersPanel", _panels._waitingPlayersPanel,
        [&](BasePanel& panel) {
            // The manager hands over a BasePanel; one of another type is left without setup.
            if (auto* waiting = dynamic_cast<WaitingPlayersPanel*>(&panel))
                waiting->Initialize(showAnimationEnable, std::move(onCancel), timerSeconds, rateAmount, playersCount,
                                    [this] { _panels.Sound().PlaySFX(SoundType::PlopBubble); });
        },
        false);
}

void ScenePanels::HideWaitingPlayersPanel() { _panels.HideKeptPanel(_panels._waitingPlayersPanel); }

void ScenePanels::ShowWantToReplayPanel(bool won, Callback onCountDownDone, Callback onReplay, float timerSeconds) {
    _panels.ShowKeptPanel(
        "WantToReplayPanel", _panels._wantToReplayPanel,
        [&](BasePanel& panel) {
            if (auto* replay = dynamic_cast<WantToReplayPanel*>(&panel)) {
                // With no localization controller the key itself is shown. The lambda captures
                // nothing, so the panel may keep it.
                auto localize = [](std::string_view key) {
                    auto* l = LocalizationController::Instance();
                    return l ? l->GetLocalizedTextByKey(key) : std::string(key);
                };
                replay->Initialize(won, std::move(onCountDownDone), std::move(onReplay), timerSeconds, localize);
            }
        },
        true);  // the replay panel hides a live slot panel before it is placed
}

void ScenePanels::HideWantToReplayPanel() { _panels.HideKeptPanel(_panels._wantToReplayPanel); }

// ---- player panels

UserCoinsPanel* ScenePanels::CoinsPanel() {
    // A failed lookup leaves the Ref empty, so the next call searches again; a bar that was found
    // is initialised just once.
    if (!_userCoinsPanel) {
        _userCoinsPanel = _panels.FindScenePanel<UserCoinsPanel>();
        if (UserCoinsPanel* bar = _userCoinsPanel.Get()) {
            bar->Initialize();
            // Gives the manager the bar's node as well, at the moment the bar is first found.
            _panels._coinsPanelRectTransform = Ref<Node>(bar->GetNode());
        }
    }
    return _userCoinsPanel.Get();
}

void ScenePanels::ShowCoinsPanelInTop() {
    if (UserCoinsPanel* bar = CoinsPanel()) bar->ShowOnTop({}, {});
}

void ScenePanels::ShowCoinsPanelInBottom() {
    if (UserCoinsPanel* bar = CoinsPanel()) bar->ShowOnBottom({}, {});
}

void ScenePanels::HideCoinsPanel() {
    // Uses the remembered Ref and not CoinsPanel(), so hiding never searches for or initialises a
    // bar that was not shown yet.
    if (UserCoinsPanel* bar = _userCoinsPanel.Get()) bar->Hide({}, {});
}

void ScenePanels::SetupPlayerAvatarPanel(const AuthResponseBody& userData, const std::shared_ptr<Sprite>& avatar) {
    if (!_playerAvatarPanel) {
        _playerAvatarPanel = _panels.FindScenePanel<PlayerAvatarPanel>();
        if (PlayerAvatarPanel* panel = _playerAvatarPanel.Get()) {
            Ref<PlayerAvatarPanel> ref(panel);
            // The picture shown by then is the one the profile sheet gets.
            panel->Initialize([this, userData, avatar, ref] {
                // The avatar passed in serves only while the button has no loaded picture of its
                // own.
                const std::shared_ptr<Sprite> shown = ref && ref->LoadedAvatar() ? ref->LoadedAvatar() : avatar;
                ShowUserPanel(userData, shown, {});
            });
        }
    }
    ShowPlayerAvatarPanel();
}

void ScenePanels::ShowPlayerAvatarPanel() {
    // Does nothing until SetupPlayerAvatarPanel has found the panel.
    if (PlayerAvatarPanel* panel = _playerAvatarPanel.Get()) panel->Show({}, {});
}

void ScenePanels::HidePlayerAvatarPanel() {
    if (PlayerAvatarPanel* panel = _playerAvatarPanel.Get()) panel->Hide({}, {});
}

void ScenePanels::ShowUserPanel(const AuthResponseBody& userInfo, const std::shared_ptr<Sprite>& avatar,
                                Callback onClose) {
    _panels.ShowTemplatePanel(
        "PlayerPanel",
        [&](BasePanel& panel) {
            if (auto* user = dynamic_cast<UserPanel*>(&panel)) user->Initialize(userInfo, avatar, onClose);
        },
        true);
}

void ScenePanels::ShowOpponentPanel(const UserInfo& userInfo, Callback onClose) {
    _panels.ShowTemplatePanel(
        "OpponentPanel",
        [&](BasePanel& panel) {
            // Same view class as the player's own sheet; the UserInfo argument selects the
            // overload that does not follow the session.
            if (auto* user = dynamic_cast<UserPanel*>(&panel)) user->Initialize(userInfo, onClose);
        },
        true);
}

}  // namespace zob
