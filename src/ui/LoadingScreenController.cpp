/*
 * Carries the start-up from the local account to the first screen: the SDK's user signs in, the
 * answer opens the socket and requests rooms and store, and the socket's welcome says whether a
 * game is resumed. Rooms, welcome, room subscription and full bar each record their arrival and
 * call TryFinish, which changes the screen once nothing is outstanding. A failed account, sign-in
 * or rooms request, or the no-answer deadline, goes through StopWaiting instead, which bars
 * TryFinish for good. From there the way on is a scene reload, quitting or the connection keeper.
 */
#include "ui/LoadingScreenController.h"

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/NetworkService.h"
#include "net/bodies/SendBodies.h"
#include "session/ConnectionKeeper.h"
#include "session/PushNotificationService.h"
#include "session/ReportingService.h"
#include "session/UserService.h"
#include "ui/ScreenManager.h"

namespace zob {

using namespace engine;

// Reports arrive on the SDK's thread: they are handed to the main thread, where the controller
// (if it still exists) takes them before any request is made.
class LoadingScreenController::SdkListener : public PavendriSDK::IInitListener {
public:
    SdkListener(MainThreadQueue& queue, LoadingScreenController& owner) : _queue(queue), _owner(owner) {}

    void onInitialized(const PavendriSDK::UserInfo& userInfo) override {
        // The user info is captured by value, because the task runs later and must not lean on the
        // caller's reference.
        _queue.Post(_owner, [owner = _owner, userInfo] { owner->OnSdkInitialized(userInfo); });
    }
    void onInitializeFailed(const std::string& message) override {
        _queue.Post(_owner, [owner = _owner, message] { owner->OnSdkFailed(message); });
    }

private:
    MainThreadQueue& _queue;
    Ref<LoadingScreenController> _owner;  // taken on the main thread; read there only
};

LoadingScreenController::LoadingScreenController(Collaborators collaborators) : _c(std::move(collaborators)) {}

// The deadline and the socket observers call back into this object, so they are released before
// its members go.
LoadingScreenController::~LoadingScreenController() {
    _noAnswer.Cancel();
    _disposables.Dispose();
}

// Sets up the observers and the deadline before the SDK starts, since its answer sets off the
// sign-in that leads to the welcome; a welcome must find its observer in place.
void LoadingScreenController::Initialize() {
    _c.application.SetTargetFrameRate(60);
    MainThreadQueue& queue = _c.engine.Queue();
    _disposables.Add(_c.network.Observe<WebSocketEvents::WelcomeUserCb>(
        [this](const WelcomeUserCallbackBody& body) { WelcomeUserCallback(body); }));
    _disposables.Add(_c.network.Observe<WebSocketEvents::ReconnectGameState>(
        [](const ReconnectGameStateBody&) { Log::Info("RECONNECT STATE ++++++++"); }));
    // Any start-up that has not reached the server by then says so instead of waiting for ever
    // (in real time: a faster game clock must not give a slow server less of it).
    _noAnswer = _c.engine.Routines().AfterRealTime(
        NoAnswerSeconds, [this] { OnNoAnswer(); }, this);
    _sdkListener = std::make_shared<SdkListener>(queue, *this);
    _c.sdk.Init(_sdkListener);
}

// Runs beside the sign-in and does not feed TryFinish. A failure other than 503 passes silently,
// as the sign-in reports its own trouble.
void LoadingScreenController::CheckAppForUpdate() {
    _c.network.CheckImmediatelyUpdate(
        WhileAlive(*this,
                   [this](const CheckImmediatelyUpdateData& answer) {
                       if (!answer.updateAvailable || !_c.dialogs.message) return;
                       if (answer.force) {
                           // A forced update offers a single button, which opens the page and
                           // quits; the optional one below merely informs.
                           _c.dialogs.message(Text("startup-update-forced", ForcedUpdateText),
                                              Text("update-button", "UPDATE"), [this, url = answer.url] {
                                                  Log::Info("Update: opening " + url);
                                                  _c.application.OpenUrl(url);  // only http and https are opened
                                                  Quit();
                                              });
                       } else {
                           _c.dialogs.message(Text("startup-update-available", NewVersionText), Text("ok-button", "OK"),
                                              {});
                       }
                   }),
        WhileAlive(*this, [this](int status, const std::string&) {
            if (status == 503 && _c.dialogs.serverWorks) _c.dialogs.serverWorks();
        }));
}

// The answer may come after the deadline has already put up a dialog; _stopped then keeps it from
// signing in behind that dialog.
void LoadingScreenController::OnSdkInitialized(const PavendriSDK::UserInfo& user) {
    if (_stopped) return;
    Log::Info("PAVENDRI INIT");
    Log::Info("username = " + user.userName + "   userId = " + user.userId);
    AuthRequestBody body;
    body.name = user.userName;
    body.uid = user.userId;
    Authenticate(std::move(body));
}

void LoadingScreenController::OnSdkFailed(const std::string& message) {
    Log::Error("Account: " + message);
    if (_c.sdk.AccountDamaged() && _c.dialogs.freshAccountOrQuit) {
        // Trying again would read the same bytes: a fresh account or nothing.
        StopWaiting();
        const std::string file = _c.sdk.GetSettings().accountFile.string();
        _c.dialogs.freshAccountOrQuit(
            Text("startup-account-damaged",
                 "The local account file " + file +
                     " is damaged. Start a new account? The damaged file is kept beside it.",
                 {file}),
            [this] { StartFreshAccount(); }, [this] { Quit(); });
        return;
    }
    ShowRetryOrQuit(Text("startup-account-failed", "The local account could not be opened: " + message, {message}));
}

// Moves the damaged file away, then reloads the scene so that the whole start-up runs again. An
// empty path means the move failed: the reason is in `error`, and the user gets the retry dialog
// instead of a reload.
void LoadingScreenController::StartFreshAccount() {
    std::string error;
    const auto aside = _c.sdk.SetAsideDamagedAccount(error);
    if (aside.empty()) {
        Log::Error("Account: " + error);
        ShowRetryOrQuit(Text("startup-account-failed", "The local account could not be opened: " + error, {error}));
        return;
    }
    Log::Warning("Account: the damaged file is kept as " + aside.string() + "; starting a new account");
    Reload();
}

void LoadingScreenController::Authenticate(AuthRequestBody body) {
    _c.network.UserAuth(std::move(body), WhileAlive(*this, [this](const AuthResponseBody& b) { OnUserAuthSuccess(b); }),
                        WhileAlive(*this, [this](int s, const std::string& m) { OnUserAuthFail(s, m); }));
}

// The sign-in data is stored before the socket and the requests start, so that their handlers find
// it in the user service. Rooms and store are requested side by side, but the finish waits for the
// rooms alone.
void LoadingScreenController::OnUserAuthSuccess(const AuthResponseBody& body) {
    if (_stopped) return;
    _c.userService.SetAuthData(body);
    _c.network.StartSocket(body.jwt, body.userId);
    OnLoadingProgressUpdate.Invoke(0.5f);
    _c.network.GetRooms(
        WhileAlive(*this,
                   [this](const RoomsResponse& rooms) {
                       OnLoadingSuccess.Invoke();
                       _c.userService.SetRoomsData(rooms);
                       // The screens are built from the rooms before _roomsArrived is set, because
                       // TryFinish may change to one of them at once.
                       _c.screenManager.InitializeMainSceneScreens(rooms);
                       _roomsArrived = true;
                       TryFinish();
                   }),
        WhileAlive(*this, [this](int status, const std::string& message) {
            Log::Error(fmt::format("Rooms request failed: {} {}", status, message));
            // There is no lobby without rooms, so the start-up ends here even if the welcome has
            // arrived; a late full bar then finds TryFinish barred.
            StopWaiting();
            if (_c.dialogs.message)
                _c.dialogs.message(
                    Text("startup-rooms-failed", fmt::format("The tables could not be loaded ({} {})", status, message),
                         {fmt::format("{} {}", status, message)}),
                    Text("quit-button", "QUIT"), [this] { Quit(); });
            OnLoadingFail.Invoke();
        }));
    _c.network.GetStoreItems(WhileAlive(*this,
                                        [this](const StoreItemsResponse& store) {
                                            _c.userService.SetStoreData(store);
                                            if (_c.initializeStore) _c.initializeStore(store);
                                        }),
                             [](int, const std::string&) {});  // the store only stays closed for purchases
    _c.reporting.SetUserId(body.userId);
    _c.push.SetOneSignalExternalId(body.userId);
}

// Sorts the failure by status, and the order matters. A 503 while reconnecting goes back to the
// keeper for another try, but on a first start it falls through to the dialog that can only quit.
// A 401 is handled before the reconnect test, so it asks the user in both cases.
void LoadingScreenController::OnUserAuthFail(int status, const std::string& message) {
    if (_stopped) return;
    // Status 0: no answer came at all (refused, timed out, cut), which is the server not answering.
    if (status == 0) return OnNoAnswer();
    if (status == 401) {
        ShowRetryOrQuit(Text("startup-sign-in-refused", "The server refused the sign-in (401)"));
        OnLoadingFail.Invoke();
        return;
    }
    // Coming back after a lost connection: the server may still be starting; try again later.
    if (_c.keeper && _c.keeper->IsReconnecting() && (status == 502 || status == 503 || status == 504)) {
        StopWaiting();
        _c.keeper->ConnectionLost(fmt::format("sign-in answered {}", status));
        return;
    }
    StopWaiting();
    // The HTTP layer's own words stay as they are in English; other languages say what failed around them.
    const std::string text = status == 502 ? Text("startup-server-issue", ServerIssueText)
                                           : Text("startup-sign-in-failed", message, {message});
    if (_c.dialogs.message) _c.dialogs.message(text, Text("quit-button", "QUIT"), [this] { Quit(); });
    OnLoadingFail.Invoke();
}

// The first welcome decides where the start-up leads: with data the game in that room is resumed,
// without it the lobby opens.
void LoadingScreenController::WelcomeUserCallback(const WelcomeUserCallbackBody& body) {
    Log::Info("WELCOME USER CB");
    if (_welcomeArrived) return;  // a later welcome starts nothing new
    _welcomeArrived = true;
    if (_c.keeper) _c.keeper->Connected();
    if (body.data) {
        _isReconnectState = true;
        _c.userService.SetRoomId(body.data->roomId);
        _c.userService.SetRoomType(body.data->roomType);
        _c.userService.SetTableSeats(body.data->seats);
        // Set before the request, so that an answer arriving inside the call is not overwritten
        // and the finish left waiting for ever.
        _subscriptionPending = true;
        _c.network.SubscribeRoomChannel(body.data->roomId, WhileAlive(*this, [this] { OnRoomSubscribed(true); }),
                                        WhileAlive(*this, [this](const std::string&) { OnRoomSubscribed(false); }));
    } else {
        _isReconnectState = false;
    }
    // The resume and subscription flags must be settled by now: if the bar is already full, this
    // report can run through OnLoadingFinish into TryFinish before it returns.
    OnLoadingProgressUpdate.Invoke(1.f);
    TryFinish();
}

// Either answer ends the wait. An accepted one keeps the resume and orders the hello; a refused
// one turns the resume into a normal start in the lobby.
void LoadingScreenController::OnRoomSubscribed(bool accepted) {
    _subscriptionPending = false;
    if (accepted) {
        // The hello waits for the table: the room's answers must find its slots subscribed.
        _greetAfterTable = true;
    } else {
        // Without the room's events the table would stay empty: the lobby instead.
        Log::Warning("The room of the resumed game refused the subscription; going to the lobby");
        _isReconnectState = false;
        _c.network.CloseRoomChannels();
    }
    TryFinish();
}

// The request is remembered, so a bar that fills before the rooms arrive need not ask again.
void LoadingScreenController::OnLoadingFinish() {
    _finishRequested = true;
    TryFinish();
}

// The one gate to the next screen, called after each event that could open it. If the welcome and
// the full bar come first and the rooms last, the first two calls return here and the rooms' call
// goes through.
void LoadingScreenController::TryFinish() {
    if (_finished || _stopped || !_finishRequested || !_welcomeArrived || !_roomsArrived || _subscriptionPending)
        return;
    // Set before the transition, so that a call coming back in from it cannot start a second one.
    _finished = true;
    _noAnswer.Cancel();
    Log::Info(std::string("FINISH ") + (_isReconnectState ? "True" : "False"));
    if (_isReconnectState) {
        _c.screenManager.LoadingToGameplayTransition();
        if (_greetAfterTable) {
            _greetAfterTable = false;
            SayHelloReconnectBody hello;
            hello.userId = _c.userService.UserId();
            hello.roomId = _c.userService.RoomId();
            _c.network.SendRoomChannelEvent(hello);
        }
    } else {
        // The screen change starts the lobby music (a resumed game gets the table's).
        _c.screenManager.LoadingToLobbyTransition();
    }
}

// Reached from the deadline and from a sign-in with status 0. While reconnecting, the keeper takes
// over without asking the user; on a first start the user chooses between retry and quit.
void LoadingScreenController::OnNoAnswer() {
    if (_finished || _stopped) return;
    if (_welcomeArrived && _roomsArrived && !_subscriptionPending) return;  // only the bar is still running
    if (_c.keeper && _c.keeper->IsReconnecting()) {
        StopWaiting();
        _c.keeper->ConnectionLost("no answer from the server");
        return;
    }
    ShowRetryOrQuit(Text("startup-no-answer",
                         fmt::format("The server does not answer (no answer in {:.0f} seconds)", NoAnswerSeconds)));
}

// Requests under way are not recalled; their late answers meet _stopped in the sign-in handlers or
// in TryFinish. Nothing here clears the flag, which is why a retry reloads the scene.
void LoadingScreenController::StopWaiting() {
    _stopped = true;
    _noAnswer.Cancel();
}

// Stops the start-up even when no dialog is set; the message then goes to the log.
void LoadingScreenController::ShowRetryOrQuit(const std::string& message) {
    StopWaiting();
    if (_c.dialogs.retryOrQuit)
        _c.dialogs.retryOrQuit(
            message, [this] { Reload(); }, [this] { Quit(); });
    else Log::Error("Start-up stopped: " + message);
}

// Falls back to the English text when there is no localizer or its result is empty. The English
// comes with its values already filled in, while args carries them for the translation: a rooms
// failure of 500 passes "500" and its message as one argument.
std::string LoadingScreenController::Text(const char* key, const std::string& english,
                                          const std::vector<std::string>& args) const {
    if (!_c.localize) return english;
    std::string text = _c.localize(key, args);
    return text.empty() ? english : text;
}

void LoadingScreenController::Quit() { _c.application.Quit(); }

void LoadingScreenController::Reload() { _c.application.LoadScene(_c.sceneName); }

}  // namespace zob
