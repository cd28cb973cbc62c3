#pragma once

namespace zob::engine {
class Engine;
class Templates;
}  // namespace zob::engine

namespace zob {

class PanelsManager;
class PopupsManager;
class PanelsView;
class PopupView;

// The view types of panels, popups, settings and localized components, known to templates by name.
void RegisterPopupsViews(engine::Templates& templates);

struct PopupLayers {
    PanelsView* panels = nullptr;
    PopupView* popups = nullptr;
};

// Makes the scene's panel and popup layers (and their keys) for the two managers. Call once the
// view types are registered; the layers go with the scene.
PopupLayers CreatePopupLayers(engine::Engine& engine, PanelsManager& panels, PopupsManager& popups);

}  // namespace zob
