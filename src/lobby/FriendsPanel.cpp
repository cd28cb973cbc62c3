/*
 * Draws the steps of a friends room and turns taps and keys into calls on the controller, which
 * owns the step, the room and the typed code. Initialize wires both directions: button listeners
 * call the controller, and its events come back to the Show methods, which redraw from its state.
 * The panel itself keeps the list of tables, the selected row and whether it is closing. Inject
 * has to come before Initialize, and both the close button and a started game end in Close.
 */
#include "lobby/FriendsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/Localized.h"
#include "ui/PanelsManager.h"

namespace zob {

using namespace engine;
using Step = FriendsPanelController::Step;

namespace {

constexpr Color kRow = Color::FromHex(0xF6F1E6FF);
constexpr Color kRowSelected = Color::FromHex(0xF2C94CFF);
constexpr Color kSeatTaken = Color::FromHex(0x2A2C33FF);
constexpr Color kSeatFree = Color::FromHex(0x9AA0A6FF);

void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void SetShown(const Ref<Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

void SetShown(const Ref<Button>& button, bool shown) {
    if (button) button->GetNode().SetActive(shown);
}

// Null when the child is absent or has no Text; ShowTables then leaves that column as it is.
Text* ChildText(Button& button, const char* name) {
    Node* child = button.GetNode().Find(name);
    return child ? child->GetComponent<Text>() : nullptr;
}

// A type with no wording here is shown by its raw name, so a newly added table still gets a label.
std::string TableName(const std::string& type) {
    if (type == "duel") return Localized("friends-table-duel", "Duel");
    if (type == "party") return Localized("friends-table-party", "Party");
    if (type == "classic") return Localized("friends-table-classic", "Classic");
    return type;
}

}  // namespace

FriendsPanel::FriendsPanel() = default;
FriendsPanel::~FriendsPanel() = default;

void FriendsPanel::BindTemplate(TemplateBinder& binder) {
    BasePanel::BindTemplate(binder);
    binder.Fields(ZOB_VIEW_FIELD(_closeButton), ZOB_VIEW_FIELD(_messageText), ZOB_VIEW_FIELD(_statusText),
                  ZOB_VIEW_FIELD(_choiceGroup), ZOB_VIEW_FIELD(_createButton), ZOB_VIEW_FIELD(_joinButton),
                  ZOB_VIEW_FIELD(_tablesGroup), ZOB_VIEW_FIELD(_tableButtons), ZOB_VIEW_FIELD(_tablesBackButton),
                  ZOB_VIEW_FIELD(_joinGroup), ZOB_VIEW_FIELD(_codeDigits), ZOB_VIEW_FIELD(_keypadButtons),
                  ZOB_VIEW_FIELD(_submitButton), ZOB_VIEW_FIELD(_joinBackButton), ZOB_VIEW_FIELD(_roomGroup),
                  ZOB_VIEW_FIELD(_codeTitleText), ZOB_VIEW_FIELD(_codeText), ZOB_VIEW_FIELD(_copyButton),
                  ZOB_VIEW_FIELD(_seatsText), ZOB_VIEW_FIELD(_stakeText), ZOB_VIEW_FIELD(_seatTexts),
                  ZOB_VIEW_FIELD(_startButton), ZOB_VIEW_FIELD(_botsButton));
}

// The listeners hold raw pointers to the panel and its controller, so they are dropped first. The
// controller then stops observing the server's messages.
void FriendsPanel::OnDestroy() {
    _disposables.Dispose();
    if (_controller) _controller->DeInitialize();
}

void FriendsPanel::Inject(std::unique_ptr<FriendsPanelController> controller) { _controller = std::move(controller); }

void FriendsPanel::Initialize(const std::optional<FriendRoomBody>& open, std::function<void()> onClose) {
    if (!_controller) {
        Log::Error("FriendsPanel: no controller");
        return;
    }
    _onClose = std::move(onClose);
    FriendsPanelController* k = _controller.get();
    // These subscriptions come before k->Initialize below, because a room passed in `open` is
    // announced during that call and would otherwise go unheard.
    _disposables += k->StepChanged.Add([this](Step step) { ShowStep(step); });
    _disposables += k->RoomChanged.Add([this](const FriendsPanelController::Room& room) { ShowRoom(room); });
    _disposables += k->CodeChanged.Add([this](const std::string& digits) { ShowCode(digits); });
    _disposables += k->MessageChanged.Add([this](const std::string& text) { SetText(_messageText, text); });
    _disposables += k->Finished.Add([this] { Close(); });

    // The single buttons are used unchecked, so the template must bind them. Entries of the two
    // button lists may be null and are skipped.
    _disposables += _closeButton->AddListener([this] { Close(); });
    _disposables += _createButton->AddListener([k] { k->ChooseCreate(); });
    _disposables += _joinButton->AddListener([k] { k->ChooseJoin(); });
    _disposables += _tablesBackButton->AddListener([k] { k->Back(); });
    _disposables += _joinBackButton->AddListener([k] { k->Back(); });
    _disposables += _submitButton->AddListener([k] { k->SubmitCode(); });
    _disposables += _copyButton->AddListener([k] { k->CopyCode(); });
    _disposables += _startButton->AddListener([k] { k->Start(false); });
    _disposables += _botsButton->AddListener([k] { k->Start(true); });
    // One tap both selects the row and creates the room; with the keys these are two moves, the
    // arrows and then Return.
    for (int i = 0; i < int(_tableButtons.size()); ++i)
        if (_tableButtons[i])
            _disposables += _tableButtons[i]->AddListener([this, i] {
                Select(i);
                CreateSelected();
            });
    for (int i = 0; i < int(_keypadButtons.size()); ++i)
        if (_keypadButtons[i])
            _disposables += _keypadButtons[i]->AddListener([k, i] {
                if (i < 10) k->TypeDigit(char('0' + i));
                else k->Backspace();
            });

    ShowTables();
    ShowCode({});
    SetText(_messageText, {});
    k->Initialize(open);
    // Without an open room the step is still Choice and no StepChanged was raised, so the first
    // drawing has to be asked for here.
    ShowStep(k->CurrentStep());
    if (k->CurrentRoom()) ShowRoom(*k->CurrentRoom());
}

// ---------------------------------------------------------------- showing

void FriendsPanel::ShowStep(Step step) {
    // Creating counts as a room step, but until the server answers there is no room to show, so
    // the group stays hidden and the status line alone tells of the request.
    const bool room = step == Step::Creating || step == Step::Waiting || step == Step::Starting;
    const bool join = step == Step::EnterCode || step == Step::Joining;
    SetShown(_choiceGroup, step == Step::Choice);
    SetShown(_tablesGroup, step == Step::ChooseTable);
    SetShown(_joinGroup, join);
    SetShown(_roomGroup, room && _controller->CurrentRoom().has_value());
    // The code stays in view while joining, with the submit button disabled until a refusal brings
    // EnterCode back.
    if (_submitButton) _submitButton->SetInteractable(step == Step::EnterCode);

    std::string status;
    if (step == Step::Creating) status = Localized("friends-creating", "Creating the room…");
    else if (step == Step::Joining) status = Localized("friends-joining", "Joining…");
    else if (step == Step::Starting) status = Localized("friends-starting", "Starting…");
    else if (step == Step::Waiting && _controller->CurrentRoom() && !_controller->CurrentRoom()->isHost)
        status = Localized("friends-waiting-host", "Waiting for the host to start…");
    SetText(_statusText, status);
    // The start and bots buttons depend on the step as well as the room. Going from Waiting to
    // Starting raises no RoomChanged, so without this call they would stay enabled.
    if (_controller->CurrentRoom()) ShowRoom(*_controller->CurrentRoom());
}

void FriendsPanel::ShowTables() {
    // The copy ties a row index to one table from drawing to tap, even if the source behind
    // Tables() changes while the panel is open.
    _tables = _controller->Tables();
    for (int i = 0; i < int(_tableButtons.size()); ++i) {
        Button* row = _tableButtons[i].Get();
        if (!row) continue;
        const bool used = i < int(_tables.size());
        row->GetNode().SetActive(used);
        if (!used) continue;
        const auto& t = _tables[i];
        if (Text* name = ChildText(*row, "Name")) name->SetText(TableName(t.type));
        if (Text* seats = ChildText(*row, "Seats"))
            seats->SetText(
                LocalizedFormat("friends-table-seats", {std::to_string(t.seats)}, std::to_string(t.seats) + " seats"));
        if (Text* stake = ChildText(*row, "Stake")) stake->SetText(std::to_string(t.bet));
    }
    // Tables beyond the authored rows cannot be picked, because Select also checks the number of
    // buttons.
    if (int(_tableButtons.size()) < int(_tables.size()))
        Log::Error("FriendsPanel: " + std::to_string(_tables.size()) + " tables, rows for " +
                   std::to_string(_tableButtons.size()));
    // With no tables the index becomes max(0, -1) = 0, which Select turns down.
    Select(std::min(_selectedTable, std::max(0, int(_tables.size()) - 1)));
}

void FriendsPanel::Select(int table) {
    // An index out of range changes nothing, so Up on the first row and Down on the last one stay
    // where they are instead of wrapping.
    if (table < 0 || table >= int(_tables.size()) || table >= int(_tableButtons.size())) return;
    _selectedTable = table;
    for (int i = 0; i < int(_tableButtons.size()); ++i)
        if (Button* row = _tableButtons[i].Get())
            if (Image* image = row->GetNode().GetComponent<Image>()) image->SetColor(i == table ? kRowSelected : kRow);
}

void FriendsPanel::CreateSelected() {
    // With no tables _selectedTable is still 0, and this check keeps it from reading an empty
    // list.
    if (_selectedTable < int(_tables.size())) _controller->Create(_tables[_selectedTable].type);
}

void FriendsPanel::ShowCode(const std::string& digits) {
    // For "48" the first two fields show 4 and 8 and the others are blanked, which also removes a
    // digit taken back with Backspace.
    for (int i = 0; i < int(_codeDigits.size()); ++i)
        SetText(_codeDigits[i], i < int(digits.size()) ? std::string(1, digits[i]) : std::string());
}

void FriendsPanel::ShowRoom(const FriendsPanelController::Room& room) {
    const Step step = _controller->CurrentStep();
    SetShown(_roomGroup, step == Step::Waiting || step == Step::Starting);
    SetText(_codeTitleText, room.isHost ? Localized("friends-your-code", "Your room code")
                                        : Localized("friends-room-code", "Room code"));
    SetText(_codeText, room.code);
    const std::string taken = std::to_string(room.players.size()), seats = std::to_string(room.seats);
    SetText(_seatsText,
            LocalizedFormat("friends-seats-taken", {taken, seats}, taken + " of " + seats + " seats taken"));
    SetText(_stakeText, std::to_string(room.bet));
    // In a four-seat room with two players, fields 0 and 1 show names, 2 and 3 read as free, and
    // those from 4 on are hidden.
    for (int i = 0; i < int(_seatTexts.size()); ++i) {
        Text* seat = _seatTexts[i].Get();
        if (!seat) continue;
        seat->GetNode().SetActive(i < room.seats);
        if (i < int(room.players.size())) {
            const auto& p = room.players[i];
            // The host mark goes by position, so the player list is taken to begin with the host.
            seat->SetText(i == 0 ? p.name + "  (" + Localized("friends-host", "HOST") + ")" : p.name);
            seat->SetColor(kSeatTaken);
        } else {
            seat->SetText(Localized("friends-empty-seat", "Free seat"));
            seat->SetColor(kSeatFree);
        }
    }
    const bool host = room.isHost;
    SetShown(_startButton, host);
    // A two-seat room has no use for bots: with two players it is full, and with one it cannot
    // start.
    SetShown(_botsButton, host && room.seats > 2);
    if (_startButton) _startButton->SetInteractable(room.canStart && step == Step::Waiting);
    if (_botsButton) _botsButton->SetInteractable(room.canFillWithBots && step == Step::Waiting);
}

// ---------------------------------------------------------------- input

Button* FriendsPanel::CloseButton() const {
    if (!_controller) return _closeButton.Get();
    switch (_controller->CurrentStep()) {
        case Step::ChooseTable: return _tablesBackButton.Get();
        case Step::EnterCode: return _joinBackButton.Get();
        default: return _closeButton.Get();
    }
}

void FriendsPanel::OnKeysDown(Input& input) {
    if (!_controller || _closing) return;
    FriendsPanelController& k = *_controller;
    // Digits are handled before the step is read: a digit pressed at the choices opens the code
    // entry, so a Return in the same frame goes to SubmitCode and not to ChooseCreate. The cast
    // needs Num0 to Num9 to be consecutive key values.
    for (int d = 0; d <= 9; ++d)
        if (input.GetKeyDown(Key(int(Key::Num0) + d))) k.TypeDigit(char('0' + d));
    if (input.GetKeyDown(Key::Backspace)) k.Backspace();
    // Read once for the whole chain, so the Return that leads from Choice to ChooseTable does not
    // also create a room in the same call.
    const Step step = k.CurrentStep();
    if (step == Step::Choice) {
        if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::C)) k.ChooseCreate();
        else if (input.GetKeyDown(Key::J)) k.ChooseJoin();
    } else if (step == Step::ChooseTable) {
        if (input.GetKeyDown(Key::Up)) Select(_selectedTable - 1);
        if (input.GetKeyDown(Key::Down)) Select(_selectedTable + 1);
        if (input.GetKeyDown(Key::Return)) CreateSelected();
    } else if (step == Step::EnterCode) {
        if (input.GetKeyDown(Key::Return)) k.SubmitCode();
    } else if (step == Step::Waiting && k.CurrentRoom()) {
        // In a four-seat room Return starts without bots when two or four have sat down and with
        // bots when three have. For a guest both flags are false and nothing happens.
        if (input.GetKeyDown(Key::Return)) {
            // The full table first; bots only where the seats cannot be filled otherwise.
            if (k.CurrentRoom()->canStart) k.Start(false);
            else if (k.CurrentRoom()->canFillWithBots) k.Start(true);
        }
        if (input.GetKeyDown(Key::C)) k.CopyCode();
    }
}

// The flag makes this run once, whether the button or Finished comes first. Leave is called while
// the panel is still up, since _onClose may take it down. After a started game the controller
// sends no leave, so the player keeps the seat.
void FriendsPanel::Close() {
    if (_closing) return;
    _closing = true;
    _controller->Leave();
    if (_onClose) _onClose();
    else Hide({}, {});
}

FriendsPanel* FriendsPanel::Open(PanelsManager& panels, const std::optional<FriendRoomBody>& open,
                                 std::function<void()> onClose) {
    PanelsManager* slot = &panels;
    // The manager is held by raw pointer and has to outlive the panel. The caller's onClose runs
    // before the panel is hidden.
    auto close = [slot, onClose = std::move(onClose)] {
        if (onClose) onClose();
        slot->HidePanel();
    };
    // The setup callback refers to locals of this call, so it has to run before ShowTemplatePanel
    // returns.
    BasePanel* panel = panels.ShowTemplatePanel(
        TemplateName,
        [&](BasePanel& made) {
            if (auto* friends = dynamic_cast<FriendsPanel*>(&made)) friends->Initialize(open, std::move(close));
        },
        // Closed by its own buttons only: a stray tap beside the sheet must not leave the room.
        false);
    // Null when no panel was made or when it is of another type.
    return dynamic_cast<FriendsPanel*>(panel);
}

}  // namespace zob
