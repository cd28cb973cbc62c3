#pragma once

#include "engine/base/Math.h"

namespace zob {

class PanelsManager;

// Coins flying to the coin display (its world position moved by `offset`); nothing when the display
// has not been found. ScreenCentre is the canvas centre in whole pixels.
void FlyCoinsToBar(PanelsManager& panels, engine::Vec2 from, int count, float seconds, engine::Vec2 offset = {0, 0});
engine::Vec2 ScreenCentre(PanelsManager& panels);

}  // namespace zob
