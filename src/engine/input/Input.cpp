/*
 * Trickles queued input events into per-frame key and pointer state. BeginFrame moves a share of
 * the queue into the frame list and updates the flags, which the getters read until the next
 * BeginFrame. Of keeps the one instance on the engine, so whoever queues and whoever reads share
 * it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <set>

#include "engine/core/Engine.h"

namespace zob::engine {

std::string_view KeyName(Key key) {
    // Entries follow the order of Key, so a new key needs its name at the same place here: Key::A
    // is 10 and finds "A". Key::Count is 58, past the end, and gives "Unknown".
    static constexpr std::string_view kNames[] = {
        "Unknown", "Escape", "Return", "Space", "Backspace", "Tab", "Left", "Right", "Up",  "Down", "A",  "B",
        "C",       "D",      "E",      "F",     "G",         "H",   "I",    "J",     "K",   "L",    "M",  "N",
        "O",       "P",      "Q",      "R",     "S",         "T",   "U",    "V",     "W",   "X",    "Y",  "Z",
        "0",       "1",      "2",      "3",     "4",         "5",   "6",    "7",     "8",   "9",    "F1", "F2",
        "F3",      "F4",     "F5",     "F6",    "F7",        "F8",  "F9",   "F10",   "F11", "F12"};
    const auto i = static_cast<std::size_t>(key);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

Input& Input::Of(Engine& engine) {
    if (auto* i = engine.GetService<Input>()) return *i;
    engine.SetService<Input>(std::make_shared<Input>());
    return *engine.GetService<Input>();
}

bool Input::AnyKeyDown() const {
    return std::any_of(_down.begin(), _down.end(), [](bool b) { return b; });
}

void Input::BeginFrame() {
    _frame.clear();
    _down.fill(false);
    _up.fill(false);
    _scroll = {};
    // What changed state this frame: keys by index, pointers by id offset past the keys.
    std::set<int> changed;
    while (!_queue.empty()) {
        const InputEvent e = _queue.front();
        int which = -1;
        switch (e.type) {
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp: which = int(Index(e.key)); break;
            case InputEvent::Type::PointerDown:
            // Key indices end at 57, so pointer 0 becomes 58 and cannot collide with a key.
            case InputEvent::Type::PointerUp: which = int(kKeys) + e.pointerId; break;
            case InputEvent::Type::PointerMove:
            case InputEvent::Type::Scroll: break;
        }
        // The event stays at the front and those behind it wait too, which keeps their order. For
        // a queued press and release of A, this frame takes the press and the next one the
        // release.
        if (which >= 0 && !changed.insert(which).second) break;  // its second change waits a frame
        _queue.pop_front();
        _frame.push_back(e);
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                // A key already held is not pressed anew.
                if (!_held[Index(e.key)]) _down[Index(e.key)] = true;
                _held[Index(e.key)] = true;
                break;
            case InputEvent::Type::KeyUp:
                if (_held[Index(e.key)]) _up[Index(e.key)] = true;
                _held[Index(e.key)] = false;
                break;
            case InputEvent::Type::PointerDown:
                _pointer = e.position;
                _pointerHeld = true;
                break;
            case InputEvent::Type::PointerUp:
                _pointer = e.position;
                _pointerHeld = false;
                break;
            case InputEvent::Type::PointerMove: _pointer = e.position; break;
            case InputEvent::Type::Scroll: _scroll = _scroll + e.position; break;
        }
    }
}

void Input::Reset() {
    _queue.clear();
    _frame.clear();
    for (std::size_t i = 0; i < kKeys; ++i) {
        // Held keys read as released until the next BeginFrame clears _up.
        _up[i] = _held[i];
        _held[i] = false;
        _down[i] = false;
    }
    _pointerHeld = false;
}

}  // namespace zob::engine
