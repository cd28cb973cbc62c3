#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "net/WebSocketEventSlots.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/SendBodies.h"

namespace zob {

// The friends panel's logic: create a room at one of the lobby's tables or join one by its six-digit
// code, then wait in it with the code shown until the host starts the game.
//  - The panel follows the server's FriendRoom answers only; what it sends changes nothing until
//    the answer comes (a refusal says why, in words, and leaves the player where they were).
//  - The answer that was already in the slot when the panel opened belongs to an earlier room and
//    is not read (the lobby hands an open room over at the start instead).
//  - Leaving the panel while in a room, or on the way into one, sends the leave message; once the
//    game has started nothing is sent (the table takes over).
// One per panel; main thread.
class FriendsPanelController : public engine::Object {
public:
    using Callback = std::function<void()>;

    struct Collaborators {
        engine::MainThreadQueue* mainThread = nullptr;
        WebSocketEventSlots* slots = nullptr;  // the network service's event slots

        // network service (the user channel)
        std::function<void(const CreateFriendGameBody&)> sendCreateFriendRoom;
        std::function<void(const JoinFriendGameBody&)> sendJoinFriendRoom;
        std::function<void(const GetFriendGameBody&)> sendLeaveFriendRoom;
        std::function<void(const StartFriendGameBody&)> sendStartFriendRoom;

        // The lobby's room types; those with seats are offered as tables.
        std::function<RoomsResponse()> rooms;
        std::function<void(const std::string&)> setClipboardText;
        std::function<void(int soundId)> playSfx;
    };

    enum class Step { Choice, ChooseTable, Creating, Waiting, EnterCode, Joining, Starting, Started };

    struct Table {
        std::string type;
        int seats = 0;
        int bet = 0;
        int minLevel = 0;
    };

    // The open room as the panel shows it.
    struct Room {
        std::string code;
        std::string baseRoomType;
        int seats = 0;
        int bet = 0;
        bool isHost = false;
        std::vector<FriendRoomPlayer> players;
        bool canStart = false;  // the host may start as the seats are now
        bool canFillWithBots = false;  // a four-seat room with empty seats
    };

    static constexpr int CodeLength = 6;
    enum SoundId { ButtonClick = 2 };

    explicit FriendsPanelController(Collaborators collaborators);
    ~FriendsPanelController() override;
    FriendsPanelController(const FriendsPanelController&) = delete;
    FriendsPanelController& operator=(const FriendsPanelController&) = delete;

    engine::Event<Step> StepChanged;
    engine::Event<const Room&> RoomChanged;
    engine::Event<const std::string&> CodeChanged;  // the digits typed so far
    engine::Event<const std::string&> MessageChanged;  // empty: no message
    // The game has started: the panel goes, the table comes through the lobby as any other.
    engine::Event<> Finished;

    // `open`: a room the player already sits in (the lobby found it on arrival).
    void Initialize(const std::optional<FriendRoomBody>& open = std::nullopt);
    void DeInitialize();

    void ChooseCreate();
    void ChooseJoin();
    // From a table choice or a code entry back to the two choices; from a room it leaves it.
    void Back();
    void Create(const std::string& roomType);
    void TypeDigit(char digit);
    void Backspace();
    void SubmitCode();
    void Start(bool fillWithBots);
    void CopyCode();
    // The panel is closing: leave the room the player is in or entering.
    void Leave();

    Step CurrentStep() const { return _step; }
    const std::optional<Room>& CurrentRoom() const { return _room; }
    const std::string& Code() const { return _code; }
    const std::string& Message() const { return _message; }
    std::vector<Table> Tables() const;

    // The words for a refusal or a closing reason.
    static std::string RefusalText(const FriendRoomBody& body);
    static std::string ClosedText(const std::string& reason);

private:
    void OnFriendRoom(const FriendRoomBody& body);
    void OnRefused(const FriendRoomBody& body);
    void ShowRoom(const FriendRoomBody& body);
    void SetStep(Step step);
    void SetMessage(std::string text);
    void Click();
    bool InRoom() const;

    Collaborators _c;
    engine::CompositeDisposable _disposables;
    Step _step = Step::Choice;
    std::optional<Room> _room;
    std::string _code;
    std::string _message;
};

}  // namespace zob
