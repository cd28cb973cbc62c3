#pragma once

#include "engine/base/Math.h"

namespace zob::engine {

class Engine;

// The part of the canvas no notch, rounded corner or system bar covers, in canvas pixels (origin
// bottom-left, y up). A desktop window has no such parts, so its insets are zero; a phone port (or a
// test) sets them. Main thread only.
class SafeArea {
public:
    struct Insets {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool operator==(const Insets&) const = default;
    };

    explicit SafeArea(Engine& engine) : _engine(engine) {}
    // The engine's safe area, made on first use.
    static SafeArea& Of(Engine& engine);

    const Insets& GetInsets() const { return _insets; }
    void SetInsets(Insets insets) { _insets = insets; }

    // The canvas rectangle less the insets: x and y are the left and bottom insets.
    Rect Area() const;

private:
    Engine& _engine;
    Insets _insets;
};

}  // namespace zob::engine
