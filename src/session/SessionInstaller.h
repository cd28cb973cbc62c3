#pragma once

#include <string>

#include "net/NetworkSettings.h"
#include "session/PavendriSDK.h"

namespace zob::engine {
class SceneContext;
}

namespace zob {

struct SessionOptions {
    NetworkSettings network;
    PavendriSDK::Settings account;  // the publisher's account and videos
    std::string pushAppId;
    bool debugKeys = false;
};

// The scene's services, in this order: ReportingService, NetworkService, UserService, the sandbox
// purchases and StoreService, SocialService, AdsService, SignalService, PushNotificationService and
// PavendriSDK. NetworkService comes before anything can subscribe, so its event slots exist for
// everyone. Needs the engine's parts in the context (Engine, Preferences, HttpClient, Application;
// ConnectionKeeper when the process keeps one).
void InstallSession(engine::SceneContext& context, const SessionOptions& options);

}  // namespace zob
