/*
 * Turns typed calls into JSON requests to the game server and runs the realtime socket that
 * carries game events. A request gets its address from the endpoint map, is owned by an in-flight
 * map until its answer comes, and usually carries the user id that StartSocket stored. Socket
 * events land in event slots, while life-cycle callbacks go through the listener, which reaches
 * the main thread by posting to its queue. The order of a session is StartSocket, then the first
 * auth token, which creates the user's publishing channel, then SubscribeRoomChannel and
 * CloseRoomChannels for a room. Channel pointers and the room id share one mutex.
 */
#include "net/NetworkService.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/MainThreadQueue.h"
#include "engine/prefs/Preferences.h"
#include "net/Lumbermill.h"
#include "net/bodies/SendBodies.h"
#include "net/socket/Channel.h"
#include "net/socket/Socket.h"

namespace zob {

// `_currentPlatform` is read from the member `_platform`, not from the parameter, which has been
// moved from by then. This works because `_platform` is declared earlier in the class, and members
// are initialised in declaration order.
NetworkService::NetworkService(NetworkSettings settings, NetworkPlatform platform, engine::Preferences& preferences,
                               engine::HttpClient& http, engine::MainThreadQueue& mainThread, Timer timer)
    : _settings(std::move(settings)), _platform(std::move(platform)), _preferences(preferences), _http(http),
      _mainThread(mainThread), _timer(std::move(timer)), urlEndpoints(BuildEndpoints()),
      _currentPlatform(_platform.currentPlatform) {}

NetworkService::~NetworkService() {
    // Stop the network thread before the slots and channels it writes go away.
    _socket.reset();
}

const std::vector<WebSocketEvents>& NetworkService::RoomSlots() {
    // JoinRoom is not in the list, so its slot keeps its body when the room channels are closed.
    static const std::vector<WebSocketEvents> slots = {
        WebSocketEvents::RoundEnd,    WebSocketEvents::DealCards,          WebSocketEvents::UpdateDeckCards,
        WebSocketEvents::NewRound,    WebSocketEvents::ForceLeave,         WebSocketEvents::Next,
        WebSocketEvents::GameEndData, WebSocketEvents::UserRates,          WebSocketEvents::PlayedCard,
        WebSocketEvents::PlayersInfo, WebSocketEvents::ReconnectGameState, WebSocketEvents::ValidCards,
        WebSocketEvents::GetCards,
    };
    return slots;
}

// ------------------------------------------------------------------ requests

void NetworkService::KeepRequest(const void* key, std::shared_ptr<void> request) {
    std::lock_guard lock(_requestMutex);
    // The key is the address of the object that the map keeps alive, so two requests in flight
    // cannot share one. Callers store the request before sending it, because an answer can only be
    // delivered while the map still owns its request.
    _requests.emplace(key, std::move(request));
}

void NetworkService::ForgetRequest(const void* key) {
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the mutex is
    // released first and the request afterwards. Destroying it may run destructors of captured
    // callbacks, and one that came back into this map would otherwise deadlock. An unknown key
    // changes nothing.
    std::shared_ptr<void> request;  // released outside the lock
    std::lock_guard lock(_requestMutex);
    if (auto it = _requests.find(key); it != _requests.end()) {
        request = std::move(it->second);
        _requests.erase(it);
    }
}

std::size_t NetworkService::RequestsInFlight() const {
    std::lock_guard lock(_requestMutex);
    return _requests.size();
}

// On false `url` is left as it was. PostRequest then returns without running either callback,
// while ProbeServer reports false to its caller.
bool NetworkService::UrlFor(RequestType type, std::string& url) const {
    auto it = urlEndpoints.find(type);
    if (it == urlEndpoints.end()) {
        Lumbermill::LogError(fmt::format("No endpoint for request {}", RequestTypeName(type)));
        return false;
    }
    url = _settings.apiBaseUrl + it->second;
    return true;
}

// Shared by CheckImmediatelyUpdate and ProbeServer, so the probe sends the same body as the real
// update check.
CheckImmediatelyUpdateBody NetworkService::UpdateCheckBody() const {
    CheckImmediatelyUpdateBody body;
    body.gameVersion = _platform.applicationVersion;
    body.deviceType = _platform.isAndroid ? "android" : "ios";
    return body;
}

void NetworkService::CheckImmediatelyUpdate(Success<CheckImmediatelyUpdateData> onSuccess, FailCallback onFail) {
    PostRequest(RequestType::CheckImmediatelyUpdate, std::move(onSuccess), std::move(onFail), UpdateCheckBody());
}

void NetworkService::ProbeServer(std::function<void(bool answered)> done) {
    std::string url;
    if (!UrlFor(RequestType::CheckImmediatelyUpdate, url)) {
        // With no endpoint, `done` runs inside this call, unlike the normal path, where it waits
        // for the answer.
        if (done) done(false);
        return;
    }
    // Held in the in-flight map like any request, so its answer finds nothing once the service is gone.
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    const void* key = pending.get();
    KeepRequest(key, pending);
    Lumbermill::LogRequestSend(url);
    _http.Post(url, {{"Content-type", "application/json"}}, ToJsonText(UpdateCheckBody()),
               [this, weak = std::weak_ptr(pending), key, url](const engine::HttpResponse& r) {
                   // `this` may be used only after the lock succeeds: the in-flight map is the
                   // lasting owner, so a live pointer means the service still exists. The local
                   // `fn` also keeps the callback alive once ForgetRequest has erased the map's
                   // copy.
                   auto fn = weak.lock();
                   if (!fn) return;
                   ForgetRequest(key);
                   if (!r.received) Lumbermill::LogRequestFail(url, 0, r.error);
                   // Only the arrival of an answer counts, so a response with status 500 still
                   // reports true. A failed transport reports false and is logged above with
                   // status 0.
                   if (*fn) (*fn)(r.received);
               });
}

// The body is taken by value so that the device and version fields can be overwritten here;
// whatever the caller put in those four is lost, and the other fields go out unchanged.
void NetworkService::UserAuth(AuthRequestBody body, Success<AuthResponseBody> onSuccess, FailCallback onError) {
    body.device_version = _platform.operatingSystem;
    body.device_type = _platform.deviceName;
    body.device_model = _platform.deviceModel;
    body.game_version = _platform.applicationVersion;
    PostRequest(RequestType::UserAuthPavendri, std::move(onSuccess), std::move(onError), body);
}

void NetworkService::GetRooms(Success<RoomsResponse> onSuccess, FailCallback onError) {
    GetRoomsRequestBody body;
    // `_userID` is 0 until StartSocket stores the real one, so the requests that carry it belong
    // after that call.
    body.uid = _userID;
    PostRequest(RequestType::GetRooms, std::move(onSuccess), std::move(onError), body);
}

void NetworkService::GetStoreItems(Success<StoreItemsResponse> onSuccess, FailCallback onFail) {
    GetStoreItemsRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::GetStoreItems, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::CheckLevelUp(Success<LevelUpResponse> onSuccess, FailCallback onFail) {
    BaseRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::CheckLevelUp, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::UpdateUserInfo(Success<UserUpdateResponseBody> onSuccess, FailCallback onFail) {
    GetUserUpdateRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::UpdateUserInfo, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::GetMagicCardData(Success<MagicCardsResponse> onSuccess, FailCallback onFail) {
    GetMagicCardRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::MagicCardsData, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::MagicCardsOpened(Success<MagicCardOpenedData> onSuccess, FailCallback onFail) {
    GetMagicCardRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::MagicCardsOpened, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::TryViewVideoAds(Success<TryViewVideoData> onSuccess, FailCallback onFail) {
    BaseRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::TryViewVideo, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::VideoViewed(Success<VideoViewedData> onSuccess, FailCallback onFail) {
    BaseRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::VideoViewed, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::BuyProduct(const BuyProductRequestBody& body, Success<PurchaseSuccessData> onSuccess,
                                FailCallback onFail) {
    // The body goes out just as the caller filled it; no user id is added here, unlike in the
    // neighbouring requests.
    PostRequest(RequestType::BuyProduct, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::CheckNotifications(Success<CheckNotificationsData> onSuccess, FailCallback onFail) {
    BaseRequestBody body;
    body.userId = _userID;
    PostRequest(RequestType::CheckNotifications, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::GetAvailableOffers(Success<AvailableOffersResponse> onSuccess, FailCallback onFail,
                                        std::string currentScreen) {
    GetAvailableOffersRequestBody body;
    body.userId = _userID;
    body.screen = std::move(currentScreen);
    PostRequest(RequestType::GetAvailableOffers, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::GetLeaderboardData(LeaderboardRequestBody body, Success<LeaderboardData> onSuccess,
                                        FailCallback onFail) {
    // Replaces any user id the caller set, so the request is made for the current user.
    body.userId = _userID;
    PostRequest(RequestType::GetLeaderboardData, std::move(onSuccess), std::move(onFail), body);
}

void NetworkService::GetOffers(GetOffersRequestBody body, Success<nlohmann::json> onSuccess, FailCallback onFail) {
    body.version = _platform.applicationVersion;
    body.userId = _userID;
    body.action = "afterLaunch";
    body.platform = "ios";
    PostRequest(RequestType::GetOffers, std::move(onSuccess), std::move(onFail), body);
}

// ------------------------------------------------------------------ realtime channel

std::string NetworkService::WebsocketAuthToken() const { return _preferences.GetString(AuthTokenKey, ""); }

void NetworkService::SetWebsocketAuthToken(const std::string& token) { _preferences.SetString(AuthTokenKey, token); }

void NetworkService::StartSocket(const std::string& jwt, int userId) {
    // `_socket` is released only in the destructor, so one service starts its channel once.
    // DisconnectSocket does not make a second start possible.
    if (_socket) {
        Lumbermill::LogError("StartSocket: the realtime channel is already started");
        return;
    }
    // Created before the socket, which keeps a raw pointer to it. The member order matches:
    // `_listener` is declared before `_socket` and so outlives it on destruction.
    _listener = std::make_unique<SocketListener>(*this);
    _userID = userId;
    AddUserEndpoints(urlEndpoints, userId, _currentPlatform);

    engine::WebSocketSettings wsSettings;
    wsSettings.caFile = _settings.trustedCaFile;
    _socket = std::make_unique<Socket>(_settings.socketUrl + jwt, wsSettings, _settings.socketHandshakeSeconds);
    // Hands over the token saved by an earlier OnSetAuthTokenSuccess, or an empty string when none
    // is stored.
    _socket->SetAuthToken(WebsocketAuthToken());
    _socket->SetListener(_listener.get());
    _socket->onEvent = [this](int eventId, std::string_view channel, std::shared_ptr<const BaseSocketReceive> body) {
        OnEvent(eventId, channel, std::move(body));
    };
    {
        std::lock_guard lock(_channelMutex);
        // User 7 gets "user_7_client" here. The matching "user_7_server", which PublishUser writes
        // to, is created only once a token has arrived.
        _userClientChannel = _socket->CreateChannel(fmt::format("user_{}_client", userId));
    }
    // Connecting comes last, so the token, listener, event handler and client channel are all in
    // place before the network thread can deliver anything.
    _socket->Connect();
}

// The frame reader has already decoded the body by its id; ids without a body arrive empty and are dropped.
void NetworkService::OnEvent(int eventId, std::string_view, std::shared_ptr<const BaseSocketReceive> body) {
    if (!body) return;
    if (eventId == static_cast<int>(WebSocketEvents::JoinRoom))
        Lumbermill::Log(static_cast<const JoinRoomBody&>(*body).roomId);
    _eventStreams.Write(eventId, std::move(body));
}

void NetworkService::OnSetAuthTokenSuccess(const std::string& token) {
    // Saved even when there is no socket, so that a later StartSocket can offer it.
    SetWebsocketAuthToken(token);
    if (!_socket) return;
    _socket->Emit("MobileAuth", "1");
    std::shared_ptr<Channel> channel = _socket->CreateChannel(fmt::format("user_{}_server", _userID));
    {
        // From here on PublishUser has a channel; before this it logs an error and drops the
        // message.
        std::lock_guard lock(_channelMutex);
        _userServerChannel = channel;
    }
    channel->Publish(ToJsonText(WelcomeBody{}));
}

void NetworkService::SubscribeRoomChannel(const std::string& roomId, std::function<void()> onSubscribe,
                                          std::function<void(const std::string& error)> onRefused) {
    Lumbermill::Log("SubscribeRoom");
    if (!_socket) {
        Lumbermill::LogError("SubscribeRoomChannel before the realtime channel started");
        // Posted instead of called directly, so the caller hears of the refusal only after this
        // function has returned.
        if (onRefused) _mainThread.Post([onRefused] { onRefused("the realtime channel is not started"); });
        return;
    }
    std::shared_ptr<Channel> client;
    {
        std::lock_guard lock(_channelMutex);
        _roomId = roomId;
        // Room "42" gives "room_42_server", which PublishRoom writes to, and "room_42_client", the
        // one subscribed below for incoming events.
        _roomServerChannel = _socket->CreateChannel(fmt::format("room_{}_server", roomId));
        _roomClientChannel = _socket->CreateChannel(fmt::format("room_{}_client", roomId));
        // A local copy lets Subscribe run without holding the mutex, and keeps the channel alive
        // if CloseRoomChannels empties the field meanwhile.
        client = _roomClientChannel;
    }
    // The acknowledgement arrives on the network thread; its caller hears of it on the main thread.
    client->Subscribe([queue = &_mainThread, listener = engine::Ref<const engine::Object>(*_listener),
                       onSubscribe = std::move(onSubscribe), onRefused = std::move(onRefused)](
                          const std::string& name, const std::string& error, const std::string& data) {
        queue->Post(listener, [name, error, data, onSubscribe, onRefused] {
            Lumbermill::Log(fmt::format("New room  name = {0} error {1}  data= = {2}", name, error, data));
            // A refused subscription delivers no room events: saying hello on it would leave the player stuck.
            if (!error.empty()) {
                if (onRefused) onRefused(error);
                return;
            }
            if (onSubscribe) onSubscribe();
        });
    });
}

void NetworkService::CloseRoomChannels() {
    // The slots are emptied even when there is no socket or room, so the next room's observers do
    // not start from the bodies of the last one.
    for (WebSocketEvents id : RoomSlots()) _eventStreams.Clear(id);
    std::shared_ptr<Channel> client, server;
    {
        std::lock_guard lock(_channelMutex);
        // Moving leaves both fields null, so PublishRoom refuses from now on and a second call
        // finds no channel to unsubscribe. `_roomId` is kept, and RoomId goes on returning the
        // last room.
        client = std::move(_roomClientChannel);
        server = std::move(_roomServerChannel);
    }
    if (!_socket) return;
    for (auto& c : {client, server}) {
        if (!c) continue;
        c->Unsubscribe();
        _socket->RemoveChannel(c->Name());
    }
}

void NetworkService::PublishUser(std::string bodyJson) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard lock(_channelMutex);
        // The pointer is copied under the lock and used outside it: Publish never runs with the
        // mutex held, and the channel stays alive while it publishes.
        channel = _userServerChannel;
    }
    if (!channel) {
        Lumbermill::LogError("SendUserChannelEvent before the user channel exists");
        return;
    }
    channel->Publish(std::move(bodyJson));
}

void NetworkService::PublishRoom(std::string bodyJson) {
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard lock(_channelMutex);
        channel = _roomServerChannel;
    }
    if (!channel) {
        Lumbermill::LogError("SendRoomChannelEvent before a room channel exists");
        return;
    }
    channel->Publish(std::move(bodyJson));
}

void NetworkService::DisconnectSocket() {
    // Set before Disconnect, so that the close it causes is already known as wanted when
    // ReportConnectionLost looks. Nothing sets it back, so ConnectionLost stays silent for the
    // rest of this service's life.
    _disconnectAsked = true;
    if (_socket) _socket->Disconnect();
}

void NetworkService::CloseOnQuit(engine::Event<>& quitRequested) {
    // The handler uses `this`, so the subscription is kept in a member of the same object.
    _quitSubscription = quitRequested.Add([this] { DisconnectSocket(); });
}

bool NetworkService::IsSocketOpen() const { return _socket && _socket->IsOpen(); }

std::string NetworkService::RoomId() const {
    std::lock_guard lock(_channelMutex);
    return _roomId;
}

// ------------------------------------------------------------------ listener

void NetworkService::SocketListener::Record(std::string& last, std::string_view text, bool received) {
    if (!Lumbermill::Enabled()) return;
    {
        std::lock_guard lock(_mutex);
        if (last == text) return;  // consecutive identical frames are logged once
        last.assign(text);
    }
    // The text is copied because the view may not outlive this call, while the log entry is
    // written later on the main thread.
    _owner._mainThread.Post(*this, [text = std::string(text), received] {
        if (received) Lumbermill::LogSocketMessageReceived(text);
        else Lumbermill::LogSocketMessageSent(text);
    });
}

void NetworkService::SocketListener::OnMessage(std::string_view text) { Record(_receivedMessage, text, true); }
void NetworkService::SocketListener::OnSent(std::string_view text) { Record(_sentMessage, text, false); }

std::string NetworkService::SocketListener::ReceivedMessage() const {
    std::lock_guard lock(_mutex);
    return _receivedMessage;
}

std::string NetworkService::SocketListener::SentMessage() const {
    std::lock_guard lock(_mutex);
    return _sentMessage;
}

void NetworkService::SocketListener::OnConnected(Socket&) {
    _owner._mainThread.Post(*this, [this] { OnConnect.Invoke(); });
}

void NetworkService::SocketListener::ReportConnectionLost(std::string what) {
    if (_owner._disconnectAsked) return;
    // Transport errors may quote the address, which carries the session token.
    _owner._mainThread.Post(*this, [this, what = Lumbermill::Redact(what)] {
        // Checked a second time because DisconnectSocket may have run on the main thread between
        // the post and this moment.
        if (!_owner._disconnectAsked) _owner.ConnectionLost.Invoke(what);
    });
}

void NetworkService::SocketListener::OnDisconnected(Socket&, int code, const std::string& reason) {
    // OnDisconnect is posted for each close, wanted or not; the call below adds ConnectionLost
    // only for unwanted ones. Code 1000 with reason "bye" is reported there as "closed 1000 bye".
    _owner._mainThread.Post(*this, [this, code, reason] { OnDisconnect.Invoke(code, reason); });
    ReportConnectionLost(fmt::format("closed {} {}", code, reason));
}

void NetworkService::SocketListener::OnConnectError(Socket&, const std::string& message) {
    Lumbermill::Log("OnConnectionError " + message);
    ReportConnectionLost("error " + message);
}

// The flag is not used: the session moves on when OnSetAuthToken brings a token.
void NetworkService::SocketListener::OnAuthentication(Socket&, bool) {}

void NetworkService::SocketListener::OnSetAuthToken(const std::string& token, Socket& socket) {
    // The atomic exchange lets exactly one call through even if two arrive together. Later tokens
    // are neither given to the socket nor saved.
    if (_tokenTaken.exchange(true)) return;  // only the first token of a run counts
    socket.SetAuthToken(token);
    _owner._mainThread.Post(*this, [this, token] {
        // The timer knows nothing of this listener, so its work checks again that it is still here.
        auto run = engine::WhileAlive(*this, [this, token] {
            // Runs before OnSetToken is raised, so its handlers already find the token saved and
            // the user's publishing channel created.
            _owner.OnSetAuthTokenSuccess(token);
            OnSetToken.Invoke(token);
        });
        // The work is put off by a millisecond when a timer was supplied; without one it runs at
        // once, already on the main thread.
        if (_owner._timer) _owner._timer(0.001, run);
        else run();
    });
}

}  // namespace zob
