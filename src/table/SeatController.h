#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/MainThreadQueue.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "net/WebSocketEventSlots.h"
#include "net/WebSocketEvents.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/WireEnums.h"

namespace zob {

// The logic behind one seat: the owner's turn timer, speech bubbles, skip effect and round and game
// results, from the played-card, round-end and game-end announcements. A click on the seat opens the
// owner's profile. One per seat view; main thread only.
class SeatController {
public:
    struct Collaborators {
        engine::MainThreadQueue* mainThread = nullptr;
        WebSocketEventSlots* slots = nullptr;
        std::function<int()> localUserId;
        std::function<void(const UserInfo&)> showOpponentPanel;
        std::function<void()> showUserPanel;
        std::function<void(int soundId)> playSfx;
        std::function<std::string(std::string_view key)> localize;
        // The wall clock in milliseconds since 1970, the server's time base (default: the system clock).
        std::function<std::int64_t()> wallClockMs;
    };

    enum SoundId { SkipUser = 16 };
    static constexpr float SkipDelay = 0.2f;
    static constexpr float CardDelay = 0.3f;
    static constexpr float ZobDelay = 0.2f;

    explicit SeatController(Collaborators collaborators);
    ~SeatController();
    SeatController(const SeatController&) = delete;
    SeatController& operator=(const SeatController&) = delete;

    void Initialize(const UserInfo& userInfo);
    void DeInitialize();
    void OpenUserPanel();

    const UserInfo& Owner() const { return _userInfo; }

    // ---- events for the view
    engine::Event<const std::string&, float> SayMessage;  // text, delay in seconds
    engine::Event<int> StartTimer;  // seconds
    // A turn under way when the table was resumed: seconds left of a turn of this many seconds.
    engine::Event<double, double> ResumeTimer;
    engine::Event<> ResetTimer;
    engine::Event<> SkipUserAnim;
    engine::Event<const RoundEndUserInfo&, bool> RoundEnd;  // the owner's result, is the local player
    engine::Event<int, bool, int> GameEnd;  // gold won, is the local player, the game's place

private:
    void PlayedCard(const PlayedCardBody& body);
    void RoundEndReceived(const RoundEndBody& body);
    void GameEndReceived(const GameEndBody& body);
    void NewRoundReceived(const NewRoundBody& body);
    void ReconnectReceived(const ReconnectGameStateBody& body);
    std::string Text(std::string_view key) const;
    int LocalUser() const;

    Collaborators _c;
    UserInfo _userInfo;
    // The owner's cards in hand, when known: the card that empties the hand ends the round, and
    // what it would ask of the next player no longer applies.
    std::optional<int> _cardsInHand;
    engine::CompositeDisposable _disposables;
};

}  // namespace zob
