/*
 * Plays the table's ways out by itself and logs what a run showed. The subscriptions made in Awake
 * only record facts: games ended, own moves made, a reconnection to report. Update turns these
 * into action each frame, in a fixed order: the hand report, the exit popup's steps, the game-end
 * readout, then quitting or pressing replay. Both the exit path and the game count end in the same
 * quit callback, and `_quitting` keeps it from being called twice.
 */
#include "table/TableAutoplay.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/ui/Button.h"
#include "net/WebSocketEventSlots.h"
#include "panels/WantToReplayPanel.h"
#include "table/GameplayScreen.h"
#include "table/PlayerHandView.h"
#include "ui/Autoplay.h"
#include "ui/PanelsManager.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenManager.h"
#include "ui/popups/ExitGamePopup.h"

namespace zob {

using namespace engine;

TableAutoplay::TableAutoplay(PanelsManager& panels, WebSocketEventSlots& slots, std::int64_t quitAfterGames,
                             std::function<void()> quit)
    : _panels(panels), _slots(slots), _quitAfterGames(quitAfterGames), _quit(std::move(quit)) {}

void TableAutoplay::SetExits(Exits exits) { _exits = std::move(exits); }

void TableAutoplay::Awake() {
    Engine& engine = GetEngine();
    _gameEnd = _slots.Observe<WebSocketEvents::GameEndData>(engine.Queue(), [this](const GameEndBody& body) {
        // A forced end leaves the count, the timer and the readout alone, so it brings the last
        // game no closer.
        if (body.forceEnd) return;
        ++_gamesEnded;
        _sinceLastEnd = 0;
        Log::Info("Autoplay: game " + std::to_string(_gamesEnded) + " ended");
        _readout.Begin(body);
    });
    _played = _slots.Observe<WebSocketEvents::PlayedCard>(engine.Queue(), [this](const PlayedCardBody& body) {
        // Moves the server made for the seat (an absence) are not the autoplayer's.
        if (!body.userId || body.isBot || !_exits.localUserId) return;
        // Without a localUserId from SetExits nothing is counted here, and the stay and leave
        // thresholds are never reached.
        if (*body.userId == _exits.localUserId()) ++_ownMoves;
    });
    _reconnect =
        _slots.Observe<WebSocketEvents::ReconnectGameState>(engine.Queue(), [this](const ReconnectGameStateBody& body) {
            // A second reconnection before the report is logged restarts both timers and replaces
            // the expected card count, so only the latest state is reported.
            _handReportDue = true;
            _handReportIn = HandReportSeconds;
            _handReportCards = body.data.userCards.size();
            _handReportWaited = 0;
        });
}

void TableAutoplay::Update(double dt) {
    if (_quitting) return;
    // Runs ahead of StepExit, so a report that is due still gets logged on the frame the exit path
    // quits.
    ReportHandAfterReconnection(dt);
    StepExit(dt);
    // StepExit may have quit just now; going on could call the quit callback a second time.
    if (_quitting) return;
    _sinceLastEnd += dt;
    // With `_quitAfterGames` 2 this is false after the first game and true from the second end on;
    // with 0 it stays false however many games end.
    const bool lastGameOver = _quitAfterGames > 0 && _gamesEnded >= _quitAfterGames;
    auto* offer = dynamic_cast<WantToReplayPanel*>(_panels._wantToReplayPanel.Get());
    const bool offerUp = offer && offer->CountDownStarted() && !offer->IsHiding();
    // Falls back to 0 as soon as the offer is hidden, so each offer is timed from its own start.
    _offerShownFor = offerUp ? _offerShownFor + dt : 0;
    // Comes before the quit below, so the last game's lines are logged on the same frame its offer
    // appears.
    ReadGameEnd(dt, offerUp);
    if (lastGameOver && (offerUp || _sinceLastEnd > QuitAtLatestSeconds)) {
        _quitting = true;
        if (!offerUp) {
            // The result sequence never finished: a stuck screen, which must not pass for a clean end.
            const std::string reason =
                fmt::format("no replay offer {:.0f} s after the end of game {}", QuitAtLatestSeconds, _gamesEnded);
            if (auto* autoplay = GetEngine().GetService<Autoplay>()) autoplay->Fail(reason);
            else Log::Error("Autoplay: " + reason);
        } else {
            Log::Info("Autoplay: " + std::to_string(_gamesEnded) + " games ended; quitting");
        }
        if (_quit) _quit();
        return;
    }
    // The delay counts from the first frame the offer is up: with frames of 0.25 s the click comes
    // on the second one. ReplayAsked keeps later frames from clicking again.
    if (_pressReplay && offerUp && !offer->ReplayAsked() && _offerShownFor >= PressAfterSeconds)
        if (auto* button = offer->ReplayButton()) button->Click();
}

void TableAutoplay::OnDestroy() {
    // The process's automation outlives a scene reload; it must not stay held for a popup gone with us.
    if (_exitStep == ExitStep::WaitForPopup || _exitStep == ExitStep::WaitForAnswer) HoldPopups(false);
}

// ---- the exit popup

bool TableAutoplay::CanOpenExitPopup() const {
    if (!_exits.screens || !_exits.popups) return false;
    if (_exits.screens->CurrentScreenState() != ScreenState::Gameplay) return false;
    // A panel or popup in front takes the key and the tap first.
    if (_exits.popups->CurrentPopup() || _panels.CurrentPanel()) return false;
    auto* screen = dynamic_cast<GameplayScreen*>(_exits.screens->GameplayScreen());
    return screen && screen->HomeButton() && screen->HomeButton()->IsInteractable();
}

void TableAutoplay::HoldPopups(bool hold) {
    // Does nothing when the engine has no Autoplay service, so callers need not check for it.
    if (auto* autoplay = GetEngine().GetService<Autoplay>()) autoplay->HoldPopups(hold);
}

void TableAutoplay::StepExit(double dt) {
    // Time spent in the current step. Entering either waiting step sets it to 0; Idle does not
    // read it, so going back there needs no reset.
    _exitStepFor += dt;
    switch (_exitStep) {
        case ExitStep::Idle: {
            // Staying goes first when both are due, and happens once. With stay 3 and leave 5 the
            // popup is answered no at 3 moves and yes at 5; with stay 3 and leave 2 the seat
            // leaves at 2 and the stay never comes.
            const bool stay = _exits.stayAfterMoves > 0 && !_stayed && _ownMoves >= _exits.stayAfterMoves;
            const bool leave = !stay && _exits.leaveAfterMoves > 0 && _ownMoves >= _exits.leaveAfterMoves;
            // The thresholds compare with >=, so an exit blocked now is tried again on later
            // frames, even if more moves were made meanwhile.
            if ((!stay && !leave) || !CanOpenExitPopup()) return;
            const int me = _exits.localUserId ? _exits.localUserId() : 0;
            if (leave) {
                Log::Info(fmt::format("Autoplay: user {}, after {} moves, Esc to leave the table", me, _ownMoves));
                ScriptedInputBackend::PressKey(GetEngine(), Key::Escape);
            } else {
                // The cast is not checked here because CanOpenExitPopup has just found the same
                // screen and its button.
                const Button* home = dynamic_cast<GameplayScreen*>(_exits.screens->GameplayScreen())->HomeButton();
                if (!Autoplay::TapWhereVisible(GetEngine(), home->GetNode())) return;  // covered: next frame
                Log::Info(fmt::format("Autoplay: user {}, after {} moves, the home button, to stay", me, _ownMoves));
            }
            _leaving = leave;
            // The hold lasts through both waiting steps. Each way out of them to Idle or Done has
            // to release it, as has OnDestroy.
            HoldPopups(true);
            _exitStep = ExitStep::WaitForPopup;
            _exitStepFor = 0;
            return;
        }
        case ExitStep::WaitForPopup: {
            auto* popup = dynamic_cast<ExitGamePopup*>(_exits.popups->CurrentPopup());
            Button* answer = popup ? (_leaving ? popup->MainButton() : popup->CancelButton()) : nullptr;
            if (popup && !popup->IsAnimating() && answer && answer->IsInteractable() &&
                Autoplay::TapWhereVisible(GetEngine(), answer->GetNode())) {
                Log::Info(std::string("Autoplay: the exit popup is up; tapping ") + (_leaving ? "yes" : "no"));
                _exitStep = ExitStep::WaitForAnswer;
                _exitStepFor = 0;
            } else if (_exitStepFor > ExitStepSeconds) {
                Log::Error("Autoplay: no exit popup came; trying again");
                HoldPopups(false);
                _exitStep = ExitStep::Idle;
            }
            return;
        }
        case ExitStep::WaitForAnswer: {
            // Only the lobby being current proves the yes worked; a closed popup alone is not
            // enough.
            if (_leaving && _exits.screens->CurrentScreenState() == ScreenState::Lobby) {
                HoldPopups(false);
                _exitStep = ExitStep::Done;
                _quitting = true;
                Log::Info("Autoplay: left the table for the lobby; quitting");
                if (_quit) _quit();
                return;
            }
            if (!_leaving && !_exits.popups->CurrentPopup()) {
                HoldPopups(false);
                _stayed = true;
                _exitStep = ExitStep::Idle;
                Log::Info("Autoplay: answered no; the game goes on");
                return;
            }
            // The hold is kept, since the popup may still be up. If it has gone, WaitForPopup runs
            // out as well, so a new attempt starts a little over 10 s after the tap.
            if (_exitStepFor > ExitStepSeconds) {
                Log::Error("Autoplay: the exit popup's answer had no effect; tapping again");
                _exitStep = ExitStep::WaitForPopup;
                _exitStepFor = 0;
            }
            return;
        }
        case ExitStep::Done: return;
    }
}

// ---- what the game's end showed

void TableAutoplay::ReadGameEnd(double dt, bool offerUp) {
    // Stays false between games, so frames without a game end to read cost nothing.
    if (!_readout.Watching()) return;
    BaseScreen* screen = _exits.screens ? _exits.screens->GameplayScreen() : nullptr;
    _readout.Step(dt, screen ? &screen->GetNode() : nullptr);
    // The offer comes once the result sequence is over: all of it has been seen by then.
    if (offerUp || !screen)
        for (const auto& line : _readout.Finish(_gamesEnded, _exits.localUserId ? _exits.localUserId() : 0))
            Log::Info(line);
}

// ---- reconnection

void TableAutoplay::ReportHandAfterReconnection(double dt) {
    // The flag stays set through every early return below, so the report is delayed rather than
    // lost.
    if (!_handReportDue || !_exits.screens) return;
    _handReportIn -= dt;
    if (_handReportIn > 0) return;
    auto* screen = dynamic_cast<GameplayScreen*>(_exits.screens->GameplayScreen());
    PlayerHandView* hand = screen ? screen->GetNode().GetComponentInChildren<PlayerHandView>() : nullptr;
    if (!hand) return;
    // The table is rebuilt from the state once its screen is up, which a loaded machine takes a while
    // to bring: the fan is read when it holds the state's cards, or as it is after a grace.
    _handReportWaited += dt;
    // The grace only runs while a hand view exists. If the state had 6 cards and the fan shows 4,
    // this waits up to 5 s, then logs the 4.
    if (hand->HandCodes().size() < _handReportCards && _handReportWaited < HandReportGraceSeconds) return;
    _handReportDue = false;
    const int me = _exits.localUserId ? _exits.localUserId() : 0;
    Log::Info(fmt::format("Autoplay: the hand of user {} after the reconnection shows {}", me,
                          fmt::join(hand->HandCodes(), ",")));
}

}  // namespace zob
