#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/reactive/Event.h"
#include "ui/BasePopup.h"
#include "ui/IViewDataContainer.h"

namespace zob::engine {
class Engine;
class Node;
}  // namespace zob::engine

namespace zob {

class EventSystemManager;
class SoundManager;

// The popup layer's logic: one popup on screen, the others waiting first in, first out. Callers
// decide when a popup goes (HidePopup); a popup asked for at any moment is shown in its turn,
// never dropped. PopupView turns the events into the display. Main thread only.
class PopupsManager {
public:
    using Callback = std::function<void()>;

    PopupsManager(EventSystemManager& eventSystemManager, SoundManager& soundManager, engine::Engine& engine);

    engine::Event<engine::Node&> BeforePopupShow;
    engine::Event<> AfterPopupHide;
    engine::Event<const std::string&> ShowLoaderEvent;
    engine::Event<> HideLoaderEvent;

    void ShowMessagePopup(const std::string& message, Callback onClose, const std::string& closeButton);
    void ShowClaimRewardPopup(const std::string& title, int coinsCount, Callback onClaim);
    void ShowLevelUpPopup(int level, int coinsCount, Callback onClaim);
    void ShowRateUsPopup(std::function<void(int)> onRate, Callback onClose);
    void ShowNotEnoughGoldPopup(Callback onEarn, Callback onClose);
    void ShowExitGamePopup(Callback onNoButtonClick, Callback onYesButtonClick);
    void ShowServerWorksPopup();
    // Any popup class T from template "Popups/<className>"; switches pointer input off until the
    // queue drains.
    void ShowPopup(std::string_view className, const IViewDataContainer* data = nullptr);
    // Hides the popup on screen; then the next one waiting is shown, or the layer goes idle and
    // input comes back on. Ignored when nothing is shown or the popup is already hiding.
    void HidePopup();
    // A popup another subsystem made from its own template (under the popup layer) and
    // initialised, shown in its turn like the others.
    void ShowCustomPopup(BasePopup& popup) { Present(popup); }

    void ShowLoader(const std::string& message);
    void HideLoader();

    // The popup on screen (also while it hides), or null.
    BasePopup* CurrentPopup() const;
    std::size_t QueuedCount() const { return _popupsQueue.size(); }

private:
    template <class T>
    T* Make(std::string_view templateName);
    void Present(BasePopup& popup);
    void ShowNext();

    EventSystemManager& _eventSystemManager;
    SoundManager& _soundManager;
    engine::Engine& _engine;
    engine::Ref<BasePopup> _currentPopup;
    std::deque<engine::Ref<BasePopup>> _popupsQueue;
};

}  // namespace zob
