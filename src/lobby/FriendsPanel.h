#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/reactive/CompositeDisposable.h"
#include "lobby/FriendsPanelController.h"
#include "ui/BasePanel.h"

namespace zob::engine {
class Button;
class Node;
class Text;
}  // namespace zob::engine

namespace zob {

class PanelsManager;

// Play with a friend: two choices (create a room, join one), then the tables to create at, the
// code entry with its keypad, or the room with its code shown large, the seats as they fill and,
// for the host, the start. One group of nodes per step; the controller says which is shown.
// Keys: digits and Backspace type the code, Enter does the step's main action, Up and Down pick a
// table, Esc goes back a step (or closes, leaving the room).
class FriendsPanel : public BasePanel {
public:
    static constexpr const char* TemplateName = "FriendsPanel";

    // Authored.
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Text> _messageText;
    engine::Ref<engine::Text> _statusText;
    engine::Ref<engine::Node> _choiceGroup;
    engine::Ref<engine::Button> _createButton;
    engine::Ref<engine::Button> _joinButton;
    engine::Ref<engine::Node> _tablesGroup;
    std::vector<engine::Ref<engine::Button>> _tableButtons;  // each with "Name", "Seats" and "Stake" texts
    engine::Ref<engine::Button> _tablesBackButton;
    engine::Ref<engine::Node> _joinGroup;
    std::vector<engine::Ref<engine::Text>> _codeDigits;
    std::vector<engine::Ref<engine::Button>> _keypadButtons;  // 0 to 9, then Backspace
    engine::Ref<engine::Button> _submitButton;
    engine::Ref<engine::Button> _joinBackButton;
    engine::Ref<engine::Node> _roomGroup;
    engine::Ref<engine::Text> _codeTitleText;
    engine::Ref<engine::Text> _codeText;
    engine::Ref<engine::Button> _copyButton;
    engine::Ref<engine::Text> _seatsText;
    engine::Ref<engine::Text> _stakeText;
    std::vector<engine::Ref<engine::Text>> _seatTexts;
    engine::Ref<engine::Button> _startButton;
    engine::Ref<engine::Button> _botsButton;

    FriendsPanel();
    ~FriendsPanel() override;

    void BindTemplate(engine::TemplateBinder& binder) override;
    void Inject(std::unique_ptr<FriendsPanelController> controller);
    void Initialize(const std::optional<FriendRoomBody>& open, std::function<void()> onClose);

    // Opens the panel through the current-panel slot; `open` is a room the player already sits in.
    static FriendsPanel* Open(PanelsManager& panels, const std::optional<FriendRoomBody>& open,
                              std::function<void()> onClose = {});

    FriendsPanelController* Controller() const { return _controller.get(); }
    int SelectedTable() const { return _selectedTable; }
    // Esc: back to the choices from a table choice or a code entry, else the close (which leaves).
    engine::Button* CloseButton() const override;
    void OnKeysDown(engine::Input& input) override;

protected:
    void OnDestroy() override;

private:
    void ShowStep(FriendsPanelController::Step step);
    void ShowTables();
    void ShowCode(const std::string& digits);
    void ShowRoom(const FriendsPanelController::Room& room);
    void Select(int table);
    void CreateSelected();
    void Close();

    std::unique_ptr<FriendsPanelController> _controller;
    engine::CompositeDisposable _disposables;
    std::function<void()> _onClose;
    std::vector<FriendsPanelController::Table> _tables;
    int _selectedTable = 0;
    bool _closing = false;
};

}  // namespace zob
