#include "ui/PopupsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "sound/SoundManager.h"
#include "ui/EventSystemManager.h"
#include "ui/popups/ClaimRewardPopup.h"
#include "ui/popups/ExitGamePopup.h"
#include "ui/popups/LevelUpPopup.h"
#include "ui/popups/MessagePopup.h"
#include "ui/popups/NotEnoughGoldPopup.h"
#include "ui/popups/RateUsPopup.h"
#include "ui/popups/SimplePopup.h"

namespace zob {

using namespace engine;

PopupsManager::PopupsManager(EventSystemManager& eventSystemManager, SoundManager& soundManager, Engine& engine)
    : _eventSystemManager(eventSystemManager), _soundManager(soundManager), _engine(engine) {}

template <class T>
T* PopupsManager::Make(std::string_view templateName) {
    try {
        // Made under the popup layer; the view moves it into its container.
        return &Templates::Of(_engine).Instantiate<T>(templateName, _engine.GetScene().Layer(SceneLayer::Popups));
    } catch (const std::exception& e) {
        Log::Error("popup " + std::string(templateName) + " cannot be made: " + e.what());
        return nullptr;
    }
}

BasePopup* PopupsManager::CurrentPopup() const {
    BasePopup* current = _currentPopup.Get();
    // A popup whose hide has ended only waits to be destroyed at the end of the frame.
    return current && !current->IsHidden() ? current : nullptr;
}

void PopupsManager::Present(BasePopup& popup) {
    BeforePopupShow.Invoke(popup.GetNode());
    // Waiting behind a popup that is still up or still hiding: its hide shows the next one.
    if (CurrentPopup()) {
        _popupsQueue.emplace_back(popup);
        return;
    }
    _currentPopup = popup;
    popup.Show({}, {});
}

void PopupsManager::ShowNext() {
    while (!_popupsQueue.empty()) {
        Ref<BasePopup> next = _popupsQueue.front();
        _popupsQueue.pop_front();
        if (!next) continue;  // destroyed while it waited (scene teardown)
        _currentPopup = next;
        Log::Info("Show queue");
        next->Show({}, {});
        return;
    }
    AfterPopupHide.Invoke();
    _eventSystemManager.TurnOn();
}

void PopupsManager::HidePopup() {
    BasePopup* current = CurrentPopup();
    if (!current || current->IsHiding()) return;
    // The queue is looked at when the hide ends, so a popup asked for during the hide is next.
    current->Hide({}, [this] { ShowNext(); });
}

void PopupsManager::ShowMessagePopup(const std::string& message, Callback onClose, const std::string& closeButton) {
    if (auto* p = Make<MessagePopup>("MessagePopup")) {
        p->Initialise(message, std::move(onClose), closeButton);
        Present(*p);
    }
}

void PopupsManager::ShowClaimRewardPopup(const std::string& title, int coinsCount, Callback onClaim) {
    if (auto* p = Make<ClaimRewardPopup>("ClaimRewardPopup")) {
        p->Initialise(title, coinsCount, [this, onClaim = std::move(onClaim)] {
            if (onClaim) onClaim();
            _soundManager.PlaySFX(SoundType::Coin2);
        });
        Present(*p);
    }
}

void PopupsManager::ShowLevelUpPopup(int level, int coinsCount, Callback onClaim) {
    if (auto* p = Make<LevelUpPopup>("LevelUpPopup")) {
        p->Initialise(level, coinsCount, [this, onClaim = std::move(onClaim)] {
            if (onClaim) onClaim();
            _soundManager.PlaySFX(SoundType::Coin2);
        });
        Present(*p);
    }
}

void PopupsManager::ShowRateUsPopup(std::function<void(int)> onRate, Callback onClose) {
    if (auto* p = Make<RateUsPopup>("RateUsPopup")) {
        p->Initialise(std::move(onRate), std::move(onClose));
        Present(*p);
    }
}

void PopupsManager::ShowNotEnoughGoldPopup(Callback onEarn, Callback onClose) {
    if (auto* p = Make<NotEnoughGoldPopup>("NotEnoughGoldPopup")) {
        p->Initialise(std::move(onEarn), std::move(onClose));
        Present(*p);
    }
}

void PopupsManager::ShowExitGamePopup(Callback onNoButtonClick, Callback onYesButtonClick) {
    if (auto* p = Make<ExitGamePopup>("ExitGamePopup")) {
        p->Initialise(std::move(onNoButtonClick), std::move(onYesButtonClick));
        Present(*p);
    }
}

void PopupsManager::ShowServerWorksPopup() {
    if (auto* p = Make<SimplePopup>("ServerWorksPopup")) {
        // The notice has no caller to hide it: its button does.
        p->Initialise([this] { HidePopup(); });
        Present(*p);
    }
}

void PopupsManager::ShowPopup(std::string_view className, const IViewDataContainer* /*data*/) {
    _eventSystemManager.TurnOff();
    if (auto* p = Make<BasePopup>("Popups/" + std::string(className))) Present(*p);
    else if (!CurrentPopup()) _eventSystemManager.TurnOn();  // nothing will ever drain the queue to turn it back on
}

void PopupsManager::ShowLoader(const std::string& message) { ShowLoaderEvent.Invoke(message); }
void PopupsManager::HideLoader() { HideLoaderEvent.Invoke(); }

}  // namespace zob
