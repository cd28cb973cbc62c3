#pragma once

namespace zob {

class Container;

// One registration function per subsystem, each defined in that subsystem's own XxxInstaller.cpp.
// The composition root calls them after the shared services and managers are bound, so they may
// Get<> any of those, bind their controllers' factories (BindFactory) and register their view types.
// Screens and panels that live for the whole scene may be placed here as well.
void InstallPopups(Container& container);       // src/ui/popups
void InstallPanels(Container& container);       // src/panels
void InstallLobby(Container& container);        // src/lobby
void InstallTable(Container& container);        // src/table
void InstallStore(Container& container);        // src/store
void InstallLeaderboard(Container& container);  // src/leaderboard

}  // namespace zob
