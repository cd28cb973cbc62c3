/*
 * Runs panels along two routes that share one slot reference, _currentPanel. Slot panels go
 * through ShowTemplatePanel and leave through HidePanel; kept panels live in their own references
 * and push a live slot panel out when they appear. On both routes a panel is instantiated,
 * initialised, announced through BeforePanelShow and then shown, while AfterPanelHide fires from
 * the callback given to Hide. The coins bar and avatar button skip these events: they are looked
 * up in the scene, cached and shown directly.
 */
#include "ui/PanelsManager.h"

#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "panels/PlayerAvatarPanel.h"
#include "panels/UserCoinsPanel.h"
#include "panels/UserPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/templates/Templates.h"
#include "settings/RulesPanel.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsPanelController.h"
#include "localization/LocalizationController.h"
#include "sound/SoundManager.h"
#include "table/WaitingPlayersPanel.h"
#include "table/WantToReplayPanel.h"

namespace zob {

using namespace engine;

// Both references are stored, not owned, so the sound manager and the engine must outlive this
// object.
PanelsManager::PanelsManager(SoundManager& soundManager, Engine& engine)
    : _soundManager(soundManager), _engine(engine) {}

// Turns a throw from the scene or the templates into a logged null, so callers need a null test
// rather than a try block.
BasePanel* PanelsManager::Instantiate(std::string_view templateName) {
    try {
        // Made under the panel layer; the view moves it into its container.
        Node& layer = _engine.GetScene().Layer(SceneLayer::Panels);
        return &Templates::Of(_engine).Instantiate<BasePanel>(templateName, layer);
    } catch (const std::exception& e) {
        Log::Error("panel " + std::string(templateName) + " cannot be made: " + e.what());
        return nullptr;
    }
}

// A refused or failed request never runs init, so callbacks that init would have handed to the
// panel are not passed on.
BasePanel* PanelsManager::ShowTemplatePanel(std::string_view templateName, const Init& init, bool bgCloseEnable) {
    _soundManager.PlaySFX(SoundType::Swipe);
    if (_currentPanel) {
        // The slot is taken: the new panel is never seen, and the current one keeps its settings
        // (background close and all).
        return nullptr;
    }
    BasePanel* panel = Instantiate(templateName);
    if (!panel) return nullptr;
    if (init) init(*panel);
    BeforePanelShow.Invoke(panel->GetNode(), bgCloseEnable);
    // The slot is filled after BeforePanelShow, so handlers of that event still see CurrentPanel()
    // as empty.
    _currentPanel = panel;
    panel->Show({}, {});
    return panel;
}

void PanelsManager::HidePanel(Callback afterHide) {
    BasePanel* current = _currentPanel.Get();
    // A second call during the hide ends here: no second sound, and its afterHide is dropped
    // rather than queued.
    if (!current || current->IsHiding()) return;
    _soundManager.PlaySFX(SoundType::Swipe);
    current->Hide({}, [this, afterHide = std::move(afterHide)] {
        // The slot is emptied before the event and afterHide run, so either can open the next
        // panel through ShowTemplatePanel without being refused. That is also why the event can
        // report true outright.
        _currentPanel.Reset();
        AfterPanelHide.Invoke(true);
        if (afterHide) afterHide();
    });
}

BasePanel* PanelsManager::ShowKeptPanel(std::string_view templateName, Ref<BasePanel>& keep, const Init& init,
                                        bool hideCurrentBeforeEvent) {
    BasePanel* panel = Instantiate(templateName);
    if (!panel) return nullptr;
    // Stored before init and the event, so code run from either can already reach the panel
    // through HideKeptPanel.
    keep = panel;
    if (init) init(*panel);
    auto hideCurrent = [this] {
        if (BasePanel* current = _currentPanel.Get()) current->Hide({}, {});
    };
    // The flag picks which comes first, the current panel's Hide or the new panel's
    // BeforePanelShow. Either way both precede the new panel's Show.
    if (hideCurrentBeforeEvent) hideCurrent();
    BeforePanelShow.Invoke(panel->GetNode(), false);
    if (!hideCurrentBeforeEvent) hideCurrent();
    panel->Show({}, {});
    return panel;
}

void PanelsManager::HideKeptPanel(Ref<BasePanel>& keep) {
    BasePanel* panel = keep.Get();
    if (!panel || panel->IsHiding()) return;
    panel->Hide({}, [this] {
        // A current panel that was hidden (not through HidePanel) still reads as live until it is
        // destroyed, one frame after its hide.
        BasePanel* current = _currentPanel.Get();
        // Counts a hiding panel as gone: if settings were pushed out by the replay panel and are
        // still closing, current is non-null but IsHiding() is true, so the event reports true.
        AfterPanelHide.Invoke(current == nullptr || current->IsHiding());
    });
}

void PanelsManager::ShowWaitingPlayersPanel(bool showAnimationEnable, Callback onCancel, float timerSeconds,
                                            int rateAmount, int playersCount) {
    ShowKeptPanel(
        "WaitingPlayersPanel", _waitingPlayersPanel,
        [&](BasePanel& panel) {
            // Moving onCancel out of a by-reference capture works because ShowKeptPanel calls init
            // at most once, before it returns.
            if (auto* waiting = dynamic_cast<WaitingPlayersPanel*>(&panel))
                waiting->Initialize(showAnimationEnable, std::move(onCancel), timerSeconds, rateAmount, playersCount,
                                    [this] { _soundManager.PlaySFX(SoundType::PlopBubble); });
        },
        false);
}

void PanelsManager::HideWaitingPlayersPanel() { HideKeptPanel(_waitingPlayersPanel); }

void PanelsManager::ShowWantToReplayPanel(bool won, Callback onCountDownDone, Callback onReplay, float timerSeconds) {
    ShowKeptPanel(
        "WantToReplayPanel", _wantToReplayPanel,
        [&](BasePanel& panel) {
            if (auto* replay = dynamic_cast<WantToReplayPanel*>(&panel)) {
                // Looks the controller up on each call and falls back to the key itself when there
                // is no instance.
                auto localize = [](std::string_view key) {
                    auto* l = LocalizationController::Instance();
                    return l ? l->GetLocalizedTextByKey(key) : std::string(key);
                };
                replay->Initialize(won, std::move(onCountDownDone), std::move(onReplay), timerSeconds, localize);
            }
        },
        true);  // the replay panel hides a live slot panel before it is placed
}

void PanelsManager::HideWantToReplayPanel() { HideKeptPanel(_wantToReplayPanel); }

void PanelsManager::ShowRulesPanel() {
    ShowTemplatePanel(
        "RulesPanel",
        [this](BasePanel& panel) {
            // Closing goes through HidePanel, which also frees the slot.
            if (auto* rules = dynamic_cast<RulesPanel*>(&panel)) rules->Initialize([this] { HidePanel(); });
        },
        true);
}

void PanelsManager::ShowSettingsPanel() {
    ShowTemplatePanel(
        "SettingsPanel",
        [this](BasePanel& panel) {
            // Ownership of the new controller passes to the panel's Initialize.
            if (auto* settings = dynamic_cast<SettingsPanel*>(&panel))
                settings->Initialize(std::make_unique<SettingsPanelController>(_soundManager, *this));
        },
        true);
}

void PanelsManager::ShowCoinsAnimation(Vec2 start, Vec2 end, int count, float duration, Callback onComplete) {
    // The flat positions get z = 0; running the flight and calling onComplete is left to the
    // event's subscribers.
    AnimateCoins.Invoke(Vec3{start.x, start.y, 0}, Vec3{end.x, end.y, 0}, count, duration, std::move(onComplete));
}

// ---------------------------------------------------------------- player panels

UserCoinsPanel* PanelsManager::CoinsPanel() {
    // A failed search is repeated on the next call, and a bar that has been destroyed is looked up
    // and initialised anew.
    if (!_userCoinsPanel) {
        _userCoinsPanel = FindScenePanel<UserCoinsPanel>();
        if (UserCoinsPanel* bar = _userCoinsPanel.Get()) {
            bar->Initialize();
            _coinsPanelRectTransform = Ref<Node>(bar->GetNode());
        }
    }
    return _userCoinsPanel.Get();
}

void PanelsManager::ShowCoinsPanelInTop() {
    if (UserCoinsPanel* bar = CoinsPanel()) bar->ShowOnTop({}, {});
}

void PanelsManager::ShowCoinsPanelInBottom() {
    if (UserCoinsPanel* bar = CoinsPanel()) bar->ShowOnBottom({}, {});
}

void PanelsManager::HideCoinsPanel() {
    // Reads the cached reference without searching, so hiding never initialises a bar that has not
    // been used yet.
    if (UserCoinsPanel* bar = _userCoinsPanel.Get()) bar->Hide({}, {});
}

void PanelsManager::SetupPlayerAvatarPanel(const AuthResponseBody& userData, const std::shared_ptr<Sprite>& avatar) {
    if (!_playerAvatarPanel) {
        _playerAvatarPanel = FindScenePanel<PlayerAvatarPanel>();
        if (PlayerAvatarPanel* panel = _playerAvatarPanel.Get()) {
            // The click handler outlives this call, so it copies userData and avatar and holds the
            // panel by Ref, which it tests before reading the loaded picture.
            Ref<PlayerAvatarPanel> ref(panel);
            // The picture shown by then is the one the profile sheet gets.
            panel->Initialize([this, userData, avatar, ref] {
                const std::shared_ptr<Sprite> shown = ref && ref->LoadedAvatar() ? ref->LoadedAvatar() : avatar;
                ShowUserPanel(userData, shown, {});
            });
        }
    }
    ShowPlayerAvatarPanel();
}

void PanelsManager::ShowPlayerAvatarPanel() {
    if (PlayerAvatarPanel* panel = _playerAvatarPanel.Get()) panel->Show({}, {});
}

void PanelsManager::HidePlayerAvatarPanel() {
    if (PlayerAvatarPanel* panel = _playerAvatarPanel.Get()) panel->Hide({}, {});
}

void PanelsManager::ShowUserPanel(const AuthResponseBody& userInfo, const std::shared_ptr<Sprite>& avatar,
                                  Callback onClose) {
    ShowTemplatePanel(
        "PlayerPanel",
        [&](BasePanel& panel) {
            // Capturing the parameters by reference is enough here, since init runs before
            // ShowTemplatePanel returns.
            if (auto* user = dynamic_cast<UserPanel*>(&panel)) user->Initialize(userInfo, avatar, onClose);
        },
        true);
}

void PanelsManager::ShowOpponentPanel(const UserInfo& userInfo, Callback onClose) {
    ShowTemplatePanel(
        "OpponentPanel",
        [&](BasePanel& panel) {
            // Uses the same UserPanel type as the player's own sheet, through the Initialize
            // overload that takes no avatar.
            if (auto* user = dynamic_cast<UserPanel*>(&panel)) user->Initialize(userInfo, onClose);
        },
        true);
}

}  // namespace zob
