/*
 * Queues made-up taps, drags and key presses on Input, and runs the per-frame step that passes
 * events on to the event system.
 */
#include "engine/input/ScriptedInputBackend.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace zob::engine {

void ScriptedInputBackend::RunFrame(Engine& engine) {
    Input& input = Input::Of(engine);
    // Must come first, since it refills FrameEvents.
    input.BeginFrame();
    if (!input.FrameEvents().empty()) EventSystem::Of(engine).Process(input.FrameEvents());
}

void ScriptedInputBackend::Tap(Engine& engine, Vec2 at, int pointerId) {
    Input& input = Input::Of(engine);
    input.Enqueue(InputEvent::Down(at, pointerId));
    input.Enqueue(InputEvent::Up(at, pointerId));
}

void ScriptedInputBackend::Drag(Engine& engine, Vec2 from, Vec2 to, int steps, int pointerId) {
    Input& input = Input::Of(engine);
    // Zero or fewer steps still give one move, straight to the end point.
    steps = std::max(steps, 1);
    input.Enqueue(InputEvent::Down(from, pointerId));
    // Four steps from x 0 to 100 give moves at 25, 50, 75 and 100.
    for (int i = 1; i <= steps; ++i)
        input.Enqueue(InputEvent::Move(Vec2::Lerp(from, to, float(i) / float(steps)), pointerId));
    input.Enqueue(InputEvent::Up(to, pointerId));
}

void ScriptedInputBackend::PressKey(Engine& engine, Key key) {
    Input& input = Input::Of(engine);
    input.Enqueue(InputEvent::KeyPress(key));
    input.Enqueue(InputEvent::KeyRelease(key));
}

}  // namespace zob::engine
