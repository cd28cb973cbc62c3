/*
 * Passes the input switch to the engine's event system, looked up on each call, so no state is
 * kept here.
 */
#include "ui/EventSystemManager.h"

#include "engine/ui/EventSystem.h"

namespace zob {

void EventSystemManager::TurnOff() { engine::EventSystem::Of(_engine).SetEnabled(false); }
void EventSystemManager::TurnOn() { engine::EventSystem::Of(_engine).SetEnabled(true); }
bool EventSystemManager::IsOn() const { return engine::EventSystem::Of(_engine).Enabled(); }

}  // namespace zob
