/*
 * Works out the end points for coin animations and hands them to PanelsManager.
 */
#include "store/CoinFlight.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "ui/PanelsManager.h"

namespace zob {

void FlyCoinsToBar(PanelsManager& panels, engine::Vec2 from, int count, float seconds, engine::Vec2 offset) {
    engine::Node* bar = panels._coinsPanelRectTransform.Get();
    if (!bar) return;
    // The target is the display's position at this moment; it is not followed if it moves later.
    panels.ShowCoinsAnimation(from, bar->Transform().Position().XY() + offset, count, seconds, [] {});
}

engine::Vec2 ScreenCentre(PanelsManager& panels) {
    const engine::Vec2 size = panels.GetEngine().GetScene().CanvasSize();
    // Rounds down: a 1080 by 1921 canvas gives (540, 960).
    return {std::floor(size.x / 2), std::floor(size.y / 2)};
}

}  // namespace zob
