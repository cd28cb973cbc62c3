#pragma once

namespace zob::engine {
class Engine;
}

namespace zob {

// Switches all touch input off and on (the popup layer turns it off while a popup is coming in).
class EventSystemManager {
public:
    explicit EventSystemManager(engine::Engine& engine) : _engine(engine) {}

    void TurnOff();
    void TurnOn();
    bool IsOn() const;

private:
    engine::Engine& _engine;
};

}  // namespace zob
