#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "engine/net/HttpClient.h"
#include "engine/reactive/EventSlot.h"
#include "net/BaseRequest.h"
#include "net/NetworkSettings.h"
#include "net/RequestType.h"
#include "net/WebSocketEventSlots.h"
#include "net/WebSocketEvents.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/RequestBodies.h"
#include "net/json/JsonText.h"
#include "net/socket/IBasicListener.h"

namespace zob::engine {
class MainThreadQueue;
class Preferences;
}  // namespace zob::engine

namespace zob {

class Channel;
class Socket;

// The single client of the game server: HTTPS requests and the realtime channel.
// Called on the main thread (the authentication request may come from any thread).
class NetworkService {
public:
    template <class T>
    using Success = std::function<void(const T&)>;
    // A main-thread one-shot timer: run `work` after `seconds`.
    using Timer = std::function<void(double seconds, std::function<void()> work)>;

    static constexpr std::string_view AuthTokenKey = "WebsocketAuthToken";

    NetworkService(NetworkSettings settings, NetworkPlatform platform, engine::Preferences& preferences,
                   engine::HttpClient& http, engine::MainThreadQueue& mainThread, Timer timer);
    ~NetworkService();
    NetworkService(const NetworkService&) = delete;
    NetworkService& operator=(const NetworkService&) = delete;

    // ---- requests
    void CheckImmediatelyUpdate(Success<CheckImmediatelyUpdateData> onSuccess, FailCallback onFail);
    void UserAuth(AuthRequestBody body, Success<AuthResponseBody> onSuccess, FailCallback onError);
    void GetRooms(Success<RoomsResponse> onSuccess, FailCallback onError);
    void GetStoreItems(Success<StoreItemsResponse> onSuccess, FailCallback onFail);
    void CheckLevelUp(Success<LevelUpResponse> onSuccess, FailCallback onFail);
    void UpdateUserInfo(Success<UserUpdateResponseBody> onSuccess, FailCallback onFail);
    void GetMagicCardData(Success<MagicCardsResponse> onSuccess, FailCallback onFail);
    void MagicCardsOpened(Success<MagicCardOpenedData> onSuccess, FailCallback onFail);
    void TryViewVideoAds(Success<TryViewVideoData> onSuccess, FailCallback onFail);
    void VideoViewed(Success<VideoViewedData> onSuccess, FailCallback onFail);
    void BuyProduct(const BuyProductRequestBody& body, Success<PurchaseSuccessData> onSuccess, FailCallback onFail);
    void CheckNotifications(Success<CheckNotificationsData> onSuccess, FailCallback onFail);
    void GetAvailableOffers(Success<AvailableOffersResponse> onSuccess, FailCallback onFail, std::string currentScreen);
    void GetLeaderboardData(LeaderboardRequestBody body, Success<LeaderboardData> onSuccess, FailCallback onFail);
    void GetOffers(GetOffersRequestBody body, Success<nlohmann::json> onSuccess, FailCallback onFail);

    // Asks the server the update check (a request of its API that needs no session) and reports
    // whether any HTTP answer came, whatever its status or text: the reconnection's probe. Nothing is
    // reported once this service is gone.
    void ProbeServer(std::function<void(bool answered)> done);

    // The generic form of every request above. A type without a path sends nothing.
    template <class T, class K>
    void PostRequest(RequestType type, Success<T> onSuccess, FailCallback onError, const K& body) {
        std::string url;
        if (!UrlFor(type, url)) return;
        auto request = std::make_shared<BaseRequest<T, K>>(std::move(onSuccess), std::move(onError));
        const void* key = request.get();
        KeepRequest(key, request);
        request->Send(_http, std::move(url), body, [this, key] { ForgetRequest(key); });
    }

    // ---- realtime channel
    void StartSocket(const std::string& jwt, int userId);
    // Subscribes the room's channels. Exactly one of the callbacks runs, always on the main thread
    // through its queue (never inside this call), and none once this service is gone: `onSubscribe`
    // when the server accepts, `onRefused` (with the reason) when it refuses or there is no channel.
    void SubscribeRoomChannel(const std::string& roomId, std::function<void()> onSubscribe,
                              std::function<void(const std::string& error)> onRefused = {});
    void CloseRoomChannels();
    template <class B>
    void SendUserChannelEvent(const B& body) {
        PublishUser(ToJsonText(body));
    }
    template <class B>
    void SendRoomChannelEvent(const B& body) {
        PublishRoom(ToJsonText(body));
    }
    void DisconnectSocket();
    // Raised on the main thread when the socket closes or cannot connect without DisconnectSocket
    // having been called (the server went away), with what happened.
    engine::Event<const std::string&> ConnectionLost;
    // The application quitting closes the connection.
    void CloseOnQuit(engine::Event<>& quitRequested);
    std::string RoomId() const;
    int UserId() const { return _userID; }

    std::string WebsocketAuthToken() const;
    void SetWebsocketAuthToken(const std::string& token);

    // The slot of one event, typed by its body (WebSocketEventBody); written on the network thread.
    // Tests script it with WriteValue.
    template <WebSocketEvents Id>
    engine::EventSlot<WebSocketEventBody<Id>>& Slot() {
        return _eventStreams.Slot<Id>();
    }

    // Calls `handler(const Body&)` on the main thread for the slot's current value and every later
    // non-empty one, never inside this call; nothing after the subscription ends.
    template <WebSocketEvents Id, class Handler>
    [[nodiscard]] engine::Subscription Observe(Handler handler) {
        return _eventStreams.Observe<Id>(_mainThread, std::move(handler));
    }

    // Every slot at once, for consumers that are handed the slots rather than the whole service.
    WebSocketEventSlots& EventSlots() { return _eventStreams; }

    // Whether the realtime connection is open now (any thread).
    bool IsSocketOpen() const;

    // Whether the slot of `id` holds a body (for checks over many ids at once).
    bool HasEvent(WebSocketEvents id) const { return _eventStreams.HasValue(id); }

    const EndpointMap& Endpoints() const { return urlEndpoints; }
    const NetworkSettings& Settings() const { return _settings; }

    // The room slots CloseRoomChannels empties, in that order.
    static const std::vector<WebSocketEvents>& RoomSlots();

    // Life-cycle callbacks of the socket and the log of its frames. Its calls come on the network
    // thread; what it hands to the main thread is dropped once it is gone.
    class SocketListener : public IBasicListener, public engine::Object {
    public:
        explicit SocketListener(NetworkService& owner) : _owner(owner) {}

        void OnMessage(std::string_view text) override;
        void OnSent(std::string_view text) override;
        void OnConnected(Socket& socket) override;
        void OnDisconnected(Socket& socket, int code, const std::string& reason) override;
        void OnConnectError(Socket& socket, const std::string& message) override;
        // Raises ConnectionLost on the main thread unless the close was asked for.
        void ReportConnectionLost(std::string what);
        void OnAuthentication(Socket& socket, bool isAuthenticated) override;
        void OnSetAuthToken(const std::string& token, Socket& socket) override;

        std::string ReceivedMessage() const;
        std::string SentMessage() const;

        engine::Event<> OnConnect;  // raised on the main thread
        engine::Event<std::string> OnSetToken;  // raised on the main thread with the first token
        // Raised on the main thread when an open connection ends, whoever ended it (code, reason).
        engine::Event<int, std::string> OnDisconnect;

    private:
        void Record(std::string& last, std::string_view text, bool received);

        NetworkService& _owner;
        mutable std::mutex _mutex;
        std::string _receivedMessage;
        std::string _sentMessage;
        std::atomic<bool> _tokenTaken{false};
    };

    SocketListener* Listener() { return _listener.get(); }
    // HTTP requests whose answer is still wanted (started, not completed).
    std::size_t RequestsInFlight() const;

private:
    bool UrlFor(RequestType type, std::string& url) const;
    CheckImmediatelyUpdateBody UpdateCheckBody() const;
    void OnEvent(int eventId, std::string_view channel, std::shared_ptr<const BaseSocketReceive> body);
    void OnSetAuthTokenSuccess(const std::string& token);
    void KeepRequest(const void* key, std::shared_ptr<void> request);
    void ForgetRequest(const void* key);
    void PublishUser(std::string bodyJson);
    void PublishRoom(std::string bodyJson);

    NetworkSettings _settings;
    NetworkPlatform _platform;
    engine::Preferences& _preferences;
    engine::HttpClient& _http;
    engine::MainThreadQueue& _mainThread;
    Timer _timer;

    // Requests are owned here while in flight, so none reports after this service is gone. Requests may
    // start on any thread (the authentication one); they complete on the main thread.
    mutable std::mutex _requestMutex;
    std::unordered_map<const void*, std::shared_ptr<void>> _requests;

    WebSocketEventSlots _eventStreams;
    EndpointMap urlEndpoints;
    std::string _currentPlatform;
    int _userID = 0;

    mutable std::mutex _channelMutex;  // the channel fields below
    std::shared_ptr<Channel> _userClientChannel;
    std::shared_ptr<Channel> _userServerChannel;
    std::shared_ptr<Channel> _roomClientChannel;
    std::shared_ptr<Channel> _roomServerChannel;
    std::string _roomId;

    engine::Subscription _quitSubscription;
    std::atomic<bool> _disconnectAsked{false};
    std::unique_ptr<SocketListener> _listener;
    std::unique_ptr<Socket> _socket;  // last: its network thread stops before the rest goes away
};

}  // namespace zob
