/*
 * Holds the state of a friends room and lets the current step decide which actions are allowed. A
 * request from the player checks the step, moves to a waiting step and goes out through a
 * collaborator; the reply arrives in the FriendRoom slot, and OnFriendRoom moves the step on.
 * Listeners hear of changes through the events and may read the rest back, so the fields are set
 * before an event is raised. Replies are heard from Initialize until DeInitialize.
 */
#include "lobby/FriendsPanelController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "localization/Localized.h"

namespace zob {

namespace {

// Calling an empty std::function throws, so a collaborator that was left unset is skipped.
template <class F>
void Call(const F& f, auto&&... args) {
    if (f) f(std::forward<decltype(args)>(args)...);
}

constexpr int kCreate = static_cast<int>(WebSocketEvents::CreateFriendRoom);
constexpr int kJoin = static_cast<int>(WebSocketEvents::JoinFriendRoom);
constexpr int kStart = static_cast<int>(WebSocketEvents::StartFriendRoom);

}  // namespace

FriendsPanelController::FriendsPanelController(Collaborators collaborators) : _c(std::move(collaborators)) {}

FriendsPanelController::~FriendsPanelController() { _disposables.Dispose(); }

void FriendsPanelController::Initialize(const std::optional<FriendRoomBody>& open) {
    if (_c.slots && _c.mainThread) {
        auto& slot = _c.slots->Slot<WebSocketEvents::FriendRoom>();
        // The replay of what was there before the panel opened is left out: it tells of an earlier room.
        const std::shared_ptr<const FriendRoomBody> earlier = slot.Current();
        // The comparison is by pointer, so a later body with equal contents still counts as new.
        // Capturing the shared_ptr keeps the earlier body alive, so its address cannot be reused
        // by a new one.
        _disposables += slot.ObserveOnMainThread(*_c.mainThread,
                                                 [this, earlier](const std::shared_ptr<const FriendRoomBody>& body) {
                                                     if (body && body != earlier) OnFriendRoom(*body);
                                                 });
    }
    if (open && open->status == "open") ShowRoom(*open);
}

void FriendsPanelController::DeInitialize() { _disposables.Dispose(); }

std::vector<FriendsPanelController::Table> FriendsPanelController::Tables() const {
    std::vector<Table> tables;
    if (!_c.rooms) return tables;
    for (const auto& [key, room] : _c.rooms()) {
        // minLevel is passed on but not tested here; a player below it learns of it from the
        // server's "levelTooLow".
        if (room.playersCount < 2 || !room.visibility) continue;
        tables.push_back(Table{key, room.playersCount, room.bet, room.minLevel});
    }
    // Fewer seats come first, then the lower stake: 4 seats at 100, 2 at 500 and 2 at 100 become 2
    // at 100, 2 at 500, 4 at 100. Equal tables keep the order of rooms().
    std::stable_sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) {
        return a.seats != b.seats ? a.seats < b.seats : a.bet < b.bet;
    });
    return tables;
}

// ---------------------------------------------------------------- what the player does

void FriendsPanelController::ChooseCreate() {
    if (_step != Step::Choice) return;
    Click();
    SetMessage({});
    SetStep(Step::ChooseTable);
}

void FriendsPanelController::ChooseJoin() {
    if (_step != Step::Choice) return;
    Click();
    SetMessage({});
    // The code from an earlier try is wiped, and the wipe announced, before the step brings the
    // entry into view.
    _code.clear();
    CodeChanged.Invoke(_code);
    SetStep(Step::EnterCode);
}

void FriendsPanelController::Back() {
    switch (_step) {
        case Step::ChooseTable:
        case Step::EnterCode:
            Click();
            SetMessage({});
            SetStep(Step::Choice);
            break;
        case Step::Creating:
        case Step::Waiting:
        case Step::Joining:
        case Step::Starting:
            // The server's "left" brings the choices back.
            Click();
            Leave();
            break;
        case Step::Choice:
        case Step::Started: break;
    }
}

void FriendsPanelController::Create(const std::string& roomType) {
    if (_step != Step::ChooseTable) return;
    Click();
    CreateFriendGameBody body;
    // An empty type leaves the body's own default in place.
    if (!roomType.empty()) body.baseRoomType = roomType;
    SetMessage({});
    // The step moves before the request goes out, so a refusal without a request number can be
    // matched to Creating.
    SetStep(Step::Creating);
    Call(_c.sendCreateFriendRoom, body);
}

void FriendsPanelController::TypeDigit(char digit) {
    // A digit pressed at the choices opens the code entry and becomes the first digit of a fresh
    // code, since ChooseJoin clears the old one.
    if (_step == Step::Choice) ChooseJoin();
    if (_step != Step::EnterCode || digit < '0' || digit > '9' || int(_code.size()) >= CodeLength) return;
    _code += digit;
    SetMessage({});
    CodeChanged.Invoke(_code);
}

void FriendsPanelController::Backspace() {
    // pop_back on an empty string is undefined, hence the second check.
    if (_step != Step::EnterCode || _code.empty()) return;
    _code.pop_back();
    CodeChanged.Invoke(_code);
}

void FriendsPanelController::SubmitCode() {
    if (_step != Step::EnterCode) return;
    if (int(_code.size()) != CodeLength) {
        SetMessage(Localized("friends-code-incomplete", "The code has six digits."));
        return;
    }
    Click();
    JoinFriendGameBody body;
    body.roomCode = _code;
    SetMessage({});
    SetStep(Step::Joining);
    Call(_c.sendJoinFriendRoom, body);
}

void FriendsPanelController::Start(bool fillWithBots) {
    if (_step != Step::Waiting || !_room || !_room->isHost) return;
    // With three players in a four-seat room, Start(false) stops here and Start(true) goes on. The
    // check also covers the keys, which do not go through the disabled buttons.
    if (fillWithBots ? !_room->canFillWithBots : !_room->canStart) return;
    Click();
    StartFriendGameBody body;
    body.fillWithBots = fillWithBots;
    SetMessage({});
    SetStep(Step::Starting);
    Call(_c.sendStartFriendRoom, body);
}

void FriendsPanelController::CopyCode() {
    if (!_room || _room->code.empty()) return;
    Click();
    Call(_c.setClipboardText, _room->code);
    SetMessage(Localized("friends-code-copied", "Code copied."));
}

// This only sends the request. The step and the room stay as they are until the server's reply,
// which a closing panel does not wait for.
void FriendsPanelController::Leave() {
    if (!InRoom()) return;
    Call(_c.sendLeaveFriendRoom, GetFriendGameBody::Leave());
}

bool FriendsPanelController::InRoom() const {
    // Creating and Joining count too, because the server may already have seated the player while
    // its answer is on the way.
    return _step == Step::Creating || _step == Step::Waiting || _step == Step::Joining || _step == Step::Starting;
}

// ---------------------------------------------------------------- what the server says

void FriendsPanelController::OnFriendRoom(const FriendRoomBody& body) {
    // Started is final: a late message must not bring the room back once the game has begun.
    if (_step == Step::Started) return;
    if (body.status == "open") {
        SetMessage({});
        ShowRoom(body);
    } else if (body.status == "refused") {
        OnRefused(body);
    } else if (body.status == "closed") {
        // The room goes before the step changes, because the panel's step handler reads
        // CurrentRoom and would draw the old one.
        _room.reset();
        SetMessage(ClosedText(body.reason));
        SetStep(Step::Choice);
    } else if (body.status == "left" || body.status == "none") {
        // A player who is only choosing a table or typing a code has nothing to leave, so such a
        // message does not throw them back to the choices.
        if (!_room && _step != Step::Creating && _step != Step::Joining) return;
        _room.reset();
        SetStep(Step::Choice);
    } else if (body.status == "started") {
        // The step has to change before Finished: the panel answers by closing, which calls Leave,
        // and from Waiting or Starting that would send a leave for the game just started.
        SetStep(Step::Started);
        Finished.Invoke();
    } else {
        engine::Log::Info("FriendRoom with the status '" + body.status + "' this client does not know");
    }
}

void FriendsPanelController::OnRefused(const FriendRoomBody& body) {
    SetMessage(RefusalText(body));
    // The number names the refused request, and 0 leaves it to the current step. A refusal that
    // comes after the step has moved on changes the message but not the step.
    const int request = body.request;
    if (request == kCreate || (request == 0 && _step == Step::Creating)) {
        if (_step == Step::Creating) SetStep(Step::ChooseTable);
    } else if (request == kJoin || (request == 0 && _step == Step::Joining)) {
        // The code stays, to be mended.
        if (_step == Step::Joining) SetStep(Step::EnterCode);
    } else if (request == kStart || (request == 0 && _step == Step::Starting)) {
        // A guest gets here through the start's number, not through the step, since only a host
        // enters Starting.
        if (body.reason == "notEnoughGold" && _room && !_room->isHost) {
            // Dropped from the room: the stake can no longer be paid.
            _room.reset();
            SetStep(Step::Choice);
        } else if (_step == Step::Starting) {
            SetStep(Step::Waiting);
        }
    }
}

void FriendsPanelController::ShowRoom(const FriendRoomBody& body) {
    Room room;
    room.code = body.roomCode;
    room.baseRoomType = body.baseRoomType;
    room.seats = body.seats;
    room.bet = body.bet;
    room.isHost = body.isHost;
    room.players = body.players;
    // For a host with four seats: one player allows nothing, two allow a start with or without
    // bots, three only with bots, four only without. With two seats the second player allows the
    // plain start.
    const int humans = int(body.players.size());
    // Two humans may always play (a four-seat room then plays as a two-seat one); three need bots.
    room.canStart = room.isHost && humans >= 2 && (humans == body.seats || humans == 2);
    room.canFillWithBots = room.isHost && body.seats > 2 && humans >= 2 && humans < body.seats;
    // Stored before SetStep, whose listeners read the room back.
    _room = std::move(room);
    // Also after a start: a member who could no longer pay was dropped and the host starts again.
    SetStep(Step::Waiting);
    // Raised even when the step was already Waiting, where SetStep stays silent; this is how a
    // newly taken seat reaches the panel.
    RoomChanged.Invoke(*_room);
}

// ---------------------------------------------------------------- words

std::string FriendsPanelController::RefusalText(const FriendRoomBody& body) {
    const std::string& r = body.reason;
    if (r == "wrongCode") return Localized("friends-wrong-code", "No room has this code.");
    if (r == "expired") return Localized("friends-code-expired", "This code has expired.");
    if (r == "full") return Localized("friends-room-full", "This room is full.");
    if (r == "notEnoughGold")
        return Localized("friends-not-enough-gold", "You do not have enough gold for this stake.");
    if (r == "levelTooLow") return Localized("friends-level-too-low", "Your level is too low for this table.");
    if (r == "alreadyPlaying") return Localized("friends-already-playing", "You are already playing a game.");
    if (r == "tooManyTries") {
        // Rounded up to whole seconds and never below one: 1500 ms gives 2499 / 1000 = 2, 1000 ms
        // gives 1, and 0 ms gives 1 instead of "0 s".
        const std::string seconds = std::to_string(std::max<std::int64_t>(1, (body.retryAfterMs + 999) / 1000));
        return LocalizedFormat("friends-too-many-tries", {seconds},
                               "Too many wrong codes. Try again in " + seconds + " s.");
    }
    if (r == "unknownRoomType") return Localized("friends-unknown-table", "This table is not available.");
    if (r == "maintenance")
        return Localized("friends-maintenance", "The server is under maintenance. Try again later.");
    if (r == "notHost") return Localized("friends-not-host", "Only the host can start the game.");
    if (r == "notEnoughPlayers") return Localized("friends-not-enough-players", "Wait for more players to sit down.");
    if (r == "notInRoom") return Localized("friends-not-in-room", "You are not in this room any more.");
    // A reason without its own wording ends here, so the player still sees that the request
    // failed.
    return Localized("friends-refused", "The server refused.");
}

std::string FriendsPanelController::ClosedText(const std::string& reason) {
    if (reason == "hostLeft") return Localized("friends-closed-host-left", "The host left: the room is closed.");
    if (reason == "expired") return Localized("friends-closed-expired", "The room expired.");
    return Localized("friends-closed", "The room is closed.");
}

// ---------------------------------------------------------------- helpers

void FriendsPanelController::SetStep(Step step) {
    // Setting the same step again raises nothing, so a caller that needs a redraw must raise its
    // own event, as ShowRoom does.
    if (step == _step) return;
    _step = step;
    StepChanged.Invoke(step);
}

void FriendsPanelController::SetMessage(std::string text) {
    // An unchanged text is not announced. A second identical refusal still is, because sending a
    // request clears the message in between.
    if (text == _message) return;
    _message = std::move(text);
    MessageChanged.Invoke(_message);
}

// Callers play the sound after their step checks, so an ignored tap is silent.
void FriendsPanelController::Click() { Call(_c.playSfx, ButtonClick); }

}  // namespace zob
