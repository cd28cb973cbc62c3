#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "table/GameEndReadout.h"

namespace zob {

class PanelsManager;
class PopupsManager;
class ScreenManager;
class WebSocketEventSlots;

// Automation of the table's ways out: presses replay on every replay offer once it is counting down,
// and after `quitAfterGames` finished games (0: never) quits once that game's offer is up. Should no
// offer come within QuitAtLatestSeconds of that game's end, it quits as failed (Autoplay::Fail: a
// non-zero exit with the reason). Moves are the hand's own autoplay.
//
// With SetExits it also takes the exit popup's two paths through the input, as a player would: after
// `stayAfterMoves` of its own announced moves it taps the home button and taps "no"; after
// `leaveAfterMoves` it presses Esc, taps "yes" and quits once the lobby is the current screen.
// After a reconnection it logs the cards the player's fan shows, so runs can compare them with the
// server's hand; at each game's end, what the server sent and what the table showed of it
// (GameEndReadout).
class TableAutoplay : public engine::Component {
public:
    static constexpr double PressAfterSeconds = 0.5;
    // Time for the result sequence of the last game before quitting regardless.
    static constexpr double QuitAtLatestSeconds = 30;
    // A step of the exit path that shows no effect by then is tried again.
    static constexpr double ExitStepSeconds = 5;
    // After a reconnection's state, before the fan is read: well inside the hand's think time.
    static constexpr double HandReportSeconds = 0.25;
    static constexpr double HandReportGraceSeconds = 5;

    TableAutoplay(PanelsManager& panels, WebSocketEventSlots& slots, std::int64_t quitAfterGames,
                  std::function<void()> quit);

    struct Exits {
        std::int64_t stayAfterMoves = 0;  // 0: never
        std::int64_t leaveAfterMoves = 0;  // 0: never
        PopupsManager* popups = nullptr;
        ScreenManager* screens = nullptr;
        std::function<int()> localUserId;
    };
    void SetExits(Exits exits);

    std::int64_t GamesEnded() const { return _gamesEnded; }
    std::int64_t OwnMoves() const { return _ownMoves; }
    void SetPressReplay(bool press) { _pressReplay = press; }

protected:
    void Awake() override;
    void Update(double dt) override;
    void OnDestroy() override;

private:
    enum class ExitStep { Idle, WaitForPopup, WaitForAnswer, Done };

    void StepExit(double dt);
    bool CanOpenExitPopup() const;
    void ReportHandAfterReconnection(double dt);
    void ReadGameEnd(double dt, bool offerUp);
    void HoldPopups(bool hold);

    PanelsManager& _panels;
    WebSocketEventSlots& _slots;
    std::int64_t _quitAfterGames;
    std::function<void()> _quit;
    engine::Subscription _gameEnd;
    engine::Subscription _played;
    engine::Subscription _reconnect;
    std::int64_t _gamesEnded = 0;
    double _offerShownFor = 0;
    double _sinceLastEnd = 0;
    bool _quitting = false;
    bool _pressReplay = true;

    Exits _exits;
    std::int64_t _ownMoves = 0;
    ExitStep _exitStep = ExitStep::Idle;
    bool _leaving = false;  // the current exit answers yes
    bool _stayed = false;
    double _exitStepFor = 0;
    bool _handReportDue = false;
    double _handReportIn = 0;
    std::size_t _handReportCards = 0;
    double _handReportWaited = 0;
    GameEndReadout _readout;
};

}  // namespace zob
