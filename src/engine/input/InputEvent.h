#pragma once

#include "engine/base/Math.h"
#include "engine/input/Keys.h"

namespace zob::engine {

// Raw input as backends (or tests) hand it in. Pointer positions are canvas pixels
// (origin bottom-left, y up), already mapped through the letterbox.
struct InputEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Scroll };
    Type type = Type::PointerMove;
    int pointerId = 0;
    Vec2 position;
    Key key = Key::Unknown;

    static InputEvent Down(Vec2 p, int id = 0) { return {Type::PointerDown, id, p, Key::Unknown}; }
    static InputEvent Up(Vec2 p, int id = 0) { return {Type::PointerUp, id, p, Key::Unknown}; }
    static InputEvent Move(Vec2 p, int id = 0) { return {Type::PointerMove, id, p, Key::Unknown}; }
    static InputEvent KeyPress(Key k) { return {Type::KeyDown, 0, {}, k}; }
    static InputEvent KeyRelease(Key k) { return {Type::KeyUp, 0, {}, k}; }
    // A turn of the mouse wheel: `position` carries the notches, y positive away from the user.
    static InputEvent Scroll(Vec2 notches) { return {Type::Scroll, 0, notches, Key::Unknown}; }
};

}  // namespace zob::engine
