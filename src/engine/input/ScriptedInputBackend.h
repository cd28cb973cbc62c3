#pragma once

#include "engine/base/Math.h"
#include "engine/core/Engine.h"
#include "engine/input/InputEvent.h"

namespace zob::engine {

// Input with no device: tests and automation queue pointer and key events (canvas pixels), and
// each frame hands its share to the event system, as a device backend would.
class ScriptedInputBackend : public IInputBackend {
public:
    void Poll(Engine& engine) override { RunFrame(engine); }

    // Input::BeginFrame, then the event system takes the frame's events. Device backends call it
    // after queueing what they read.
    static void RunFrame(Engine& engine);

    // Helpers that queue input on the engine's Input service.
    static void Tap(Engine& engine, Vec2 at, int pointerId = 0);
    // Down at `from`, `steps` moves to `to`, up at `to` (the events run over several frames).
    static void Drag(Engine& engine, Vec2 from, Vec2 to, int steps = 4, int pointerId = 0);
    static void PressKey(Engine& engine, Key key);
};

}  // namespace zob::engine
