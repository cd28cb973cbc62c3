#include "ui/PanelsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/templates/Templates.h"
#include "sound/SoundManager.h"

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

void PanelsManager::ShowCoinsAnimation(Vec2 start, Vec2 end, int count, float duration, Callback onComplete) {
    // The flat positions get z = 0; running the flight and calling onComplete is left to the
    // event's subscribers.
    AnimateCoins.Invoke(Vec3{start.x, start.y, 0}, Vec3{end.x, end.y, 0}, count, duration, std::move(onComplete));
}

}  // namespace zob
