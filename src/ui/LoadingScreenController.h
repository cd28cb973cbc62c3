#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/Event.h"
#include "engine/routines/Scheduler.h"
#include "net/bodies/AnswerBodies.h"
#include "net/bodies/GameEventBodies.h"
#include "net/bodies/RequestBodies.h"
#include "session/PavendriSDK.h"

namespace zob::engine {
class Application;
class Engine;
}  // namespace zob::engine

namespace zob {

class ConnectionKeeper;
class NetworkService;
class PushNotificationService;
class ReportingService;
class ScreenManager;
class UserService;

// Runs the start-up: update check, account, sign-in, socket, rooms, store, welcome, then the lobby
// or the resumed table. Plain class; raises events for the loading screen and never touches nodes.
//
// Beyond the plain sequence it keeps the player informed and never stuck:
//  - the finish waits until both the welcome and the rooms answer are in (and, when resuming, the
//    room subscription's answer), and runs once;
//  - a refused room subscription on the resume path leads to the lobby;
//  - a refused sign-in (401), an account failure, a failed rooms request and no answer within
//    NoAnswerSeconds each end in a popup that says so (RETRY reloads the scene where it can help);
//  - a damaged account file offers a fresh account instead of RETRY: the file is moved aside
//    (kept, never deleted) and the start-up runs again;
//  - while the connection keeper is bringing the client back, transport failures hand back to it.
class LoadingScreenController : public engine::Object {
public:
    // The popups the start-up asks for (wired to the popups manager by the composition root).
    struct Dialogs {
        std::function<void(const std::string& message, const std::string& button, std::function<void()> onClose)>
            message;
        std::function<void(const std::string& message, std::function<void()> onRetry, std::function<void()> onQuit)>
            retryOrQuit;
        // A damaged account file: start a fresh account (the damaged file is kept) or quit.
        std::function<void(const std::string& message, std::function<void()> onFresh, std::function<void()> onQuit)>
            freshAccountOrQuit;
        std::function<void()> serverWorks;
    };
    struct Collaborators {
        engine::Engine& engine;
        engine::Application& application;
        NetworkService& network;
        UserService& userService;
        ScreenManager& screenManager;
        PavendriSDK& sdk;
        ReportingService& reporting;
        PushNotificationService& push;
        ConnectionKeeper* keeper = nullptr;
        Dialogs dialogs;
        // The in-app purchase service's start, with the store's gold products.
        std::function<void(const StoreItemsResponse&)> initializeStore;
        std::string sceneName = "Main";
        // Texts of our own messages by key and arguments; empty (or an empty answer) keeps English.
        std::function<std::string(const char* key, const std::vector<std::string>& args)> localize;
    };

    static constexpr double NoAnswerSeconds = 20;
    static constexpr const char* ForcedUpdateText = "Please update the game and enjoy a better Zob Zob";
    static constexpr const char* NewVersionText = "NEW VERSION IS AVAILABLE";
    static constexpr const char* ServerIssueText = "SERVER CONNECTION ISSUE";

    explicit LoadingScreenController(Collaborators collaborators);
    ~LoadingScreenController() override;

    engine::Event<> OnLoadingFail;
    engine::Event<> OnLoadingSuccess;
    engine::Event<float> OnLoadingProgressUpdate;
    engine::Event<> ShowLoginLayout;
    engine::Event<> HideLoginLayout;

    void Initialize();
    void CheckAppForUpdate();
    void Authenticate(AuthRequestBody body);
    void OnLoadingFinish();

    bool IsReconnectState() const { return _isReconnectState; }
    bool Finished() const { return _finished; }
    bool FinishRequested() const { return _finishRequested; }

private:
    class SdkListener;
    void OnSdkInitialized(const PavendriSDK::UserInfo& user);
    void OnSdkFailed(const std::string& message);
    void StartFreshAccount();
    void OnUserAuthSuccess(const AuthResponseBody& body);
    void OnUserAuthFail(int status, const std::string& message);
    void WelcomeUserCallback(const WelcomeUserCallbackBody& body);
    void OnRoomSubscribed(bool accepted);
    void OnNoAnswer();
    void TryFinish();
    void StopWaiting();
    void ShowRetryOrQuit(const std::string& message);
    void Quit();
    std::string Text(const char* key, const std::string& english, const std::vector<std::string>& args = {}) const;
    void Reload();

    Collaborators _c;
    bool _isReconnectState = false;
    bool _welcomeArrived = false;
    bool _roomsArrived = false;
    bool _subscriptionPending = false;
    bool _greetAfterTable = false;  // the resumed room's hello, sent once the table has subscribed
    bool _finishRequested = false;
    bool _finished = false;
    bool _stopped = false;  // a failure popup is up: the start-up goes no further
    engine::TimerHandle _noAnswer;
    engine::CompositeDisposable _disposables;
    std::shared_ptr<SdkListener> _sdkListener;
};

}  // namespace zob
