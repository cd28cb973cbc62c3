#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/reactive/Event.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Engine;
class Sprite;
}  // namespace zob::engine

namespace zob {

class SoundManager;

// The panel layer's logic: one current panel at a time in the slot (profiles, settings, rules,
// leaderboard, lucky cards), kept panels beside it (the waiting and replay panels), and coin
// flights. PanelsView turns its events into the display. Main thread only.
//
// It knows no panel class: the subsystems that own the panels open them through ShowTemplatePanel
// and ShowKeptPanel / HideKeptPanel (the rules and settings: settings/SettingsPanels.h; the bars,
// sheets, waiting and replay panels: panels/ScenePanels.h).
class PanelsManager : public engine::Object {
public:
    using Callback = std::function<void()>;
    using Init = std::function<void(BasePanel&)>;

    PanelsManager(SoundManager& soundManager, engine::Engine& engine);

    engine::Event<engine::Node&, bool> BeforePanelShow;  // node, bgCloseEnable
    engine::Event<bool> AfterPanelHide;  // isNoOtherActivePanel
    engine::Event<engine::Vec3, engine::Vec3, int, float, Callback> AnimateCoins;  // start, end, count, seconds

    // Hides the current panel; ignored when there is none or it is already hiding.
    void HidePanel(Callback afterHide = {});
    void ShowCoinsAnimation(engine::Vec2 start, engine::Vec2 end, int count, float duration, Callback onComplete = {});

    // Loads `templateName`, initialises it with `init` and shows it through the slot. When a live
    // panel holds the slot the new one is destroyed unseen and nothing else changes; returns null
    // then, and when the template cannot be made (logged).
    BasePanel* ShowTemplatePanel(std::string_view templateName, const Init& init, bool bgCloseEnable);
    // The waiting and replay panels: kept in `keep`, shown beside the slot after hiding a live current
    // panel (which leaves the slot once it has destroyed itself). No sound plays.
    BasePanel* ShowKeptPanel(std::string_view templateName, engine::Ref<BasePanel>& keep, const Init& init,
                             bool hideCurrentBeforeEvent);
    // Hides a live kept panel, then reports whether the slot is empty. Nothing when it is gone.
    void HideKeptPanel(engine::Ref<BasePanel>& keep);

    // The kept places of the waiting and replay panels (ScenePanels shows them).
    engine::Ref<BasePanel> _waitingPlayersPanel;
    engine::Ref<BasePanel> _wantToReplayPanel;

    // The scene's first component of type T (inactive ones too), for the permanent bars.
    template <class T>
    T* FindScenePanel() const {
        return _engine.GetScene().Root().template GetComponentInChildren<T>(true);
    }

    // Empty when none was set or it has been destroyed.
    BasePanel* CurrentPanel() const { return _currentPanel.Get(); }
    SoundManager& Sound() { return _soundManager; }
    engine::Engine& GetEngine() { return _engine; }

    // The coins bar's node, once found; its world position is where credited coins fly to.
    engine::Ref<engine::Node> _coinsPanelRectTransform;

private:
    BasePanel* Instantiate(std::string_view templateName);

    SoundManager& _soundManager;
    engine::Engine& _engine;
    engine::Ref<BasePanel> _currentPanel;
};

}  // namespace zob
