#pragma once

#include <array>
#include <deque>
#include <vector>

#include "engine/input/InputEvent.h"

namespace zob::engine {

class Engine;

// Keyboard and pointer state for the frame, fed by an input backend or by tests (Enqueue).
// Queued input is trickled: each frame takes events in order but stops before a second change of
// the same key or pointer button, so a press and release inside one frame are seen on two frames
// and neither is lost. Main thread only.
class Input {
public:
    // The engine's input service, made on first use.
    static Input& Of(Engine& engine);

    void Enqueue(const InputEvent& e) { _queue.push_back(e); }
    // Moves this frame's share of the queue into FrameEvents() and updates the key state.
    void BeginFrame();
    const std::vector<InputEvent>& FrameEvents() const { return _frame; }
    bool HasPending() const { return !_queue.empty(); }

    bool GetKey(Key k) const { return _held[Index(k)]; }
    bool GetKeyDown(Key k) const { return _down[Index(k)]; }
    bool GetKeyUp(Key k) const { return _up[Index(k)]; }
    bool AnyKeyDown() const;
    // Takes this frame's key presses away from everything that looks after the caller (a modal
    // layer that answered them first). Held state is kept; nothing else changes.
    void ConsumeKeyDown(Key k) { _down[Index(k)] = false; }
    void ConsumeAllKeysDown() { _down.fill(false); }

    Vec2 PointerPosition() const { return _pointer; }
    bool PointerHeld() const { return _pointerHeld; }
    // Wheel notches turned this frame (y positive away from the user).
    Vec2 ScrollDelta() const { return _scroll; }

    // Drops queued input and releases everything (focus lost, scene reload).
    void Reset();

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }

    std::deque<InputEvent> _queue;
    std::vector<InputEvent> _frame;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> _held{}, _down{}, _up{};
    Vec2 _pointer;
    bool _pointerHeld = false;
    Vec2 _scroll;
};

}  // namespace zob::engine
