#include "session/PavendriSDK.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "session/LocalAccount.h"

namespace zob {

PavendriSDK::PavendriSDK(engine::Engine& engine, Settings settings) : _engine(engine), _settings(std::move(settings)) {}

PavendriSDK::~PavendriSDK() {
    std::lock_guard lock(_mutex);
    if (_initThread.joinable()) _initThread.join();
}

void PavendriSDK::Init(std::shared_ptr<IInitListener> listener) {
    std::lock_guard lock(_mutex);
    if (_initThread.joinable()) _initThread.join();  // a second start waits for the first
    auto work = [file = _settings.accountFile, name = _settings.displayName, listener = std::move(listener),
                 damaged = _damagedFlag] {
        LocalAccount account;
        std::string error;
        LocalAccount::Problem problem = LocalAccount::Problem::None;
        const bool ok = LocalAccount::LoadOrCreate(file, name, account, error, &problem);
        damaged->store(problem == LocalAccount::Problem::Damaged);
        if (!ok) {
            if (listener) listener->onInitializeFailed(error);
            return;
        }
        if (listener) listener->onInitialized({account.userId, account.userName, account.userToken});
    };
#ifdef __EMSCRIPTEN__
    // The page has no threads; the account is one small file in memory, read at once.
    work();
#else
    _initThread = std::thread(std::move(work));
#endif
}

std::filesystem::path PavendriSDK::SetAsideDamagedAccount(std::string& error) {
    std::lock_guard lock(_mutex);
    if (_initThread.joinable()) _initThread.join();  // no read of the file may be under way
    if (!_damagedFlag->load()) {
        error = "the account file is not damaged";
        return {};
    }
    auto aside = LocalAccount::SetAside(_settings.accountFile, error);
    if (!aside.empty()) _damagedFlag->store(false);
    return aside;
}

void PavendriSDK::RewardedVideoAd(std::shared_ptr<IAdsListener> listener) {
    auto& queue = _engine.Queue();
    // The listener hears in the next frame, as the platform's SDK would tell it (while this SDK lives).
    auto later = [&queue, self = engine::Ref<PavendriSDK>(this), listener](void (IAdsListener::*call)()) {
        queue.Post(self, [listener, call] {
            if (listener) ((*listener).*call)();
        });
    };
    if (!_videoPlayer || !_videoPlayer(_settings.videoSeconds, [later](bool watched) {
            later(watched ? &IAdsListener::onAdsComplete : &IAdsListener::onAdsClosed);
        })) {
        engine::Log::Error("PavendriSDK: no video to show");
        return;
    }
    later(&IAdsListener::onAdsLoaded);
}

}  // namespace zob
