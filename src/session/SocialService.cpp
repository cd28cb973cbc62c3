/*
 * Signs in through the adapter registered for a network and remembers that network in the
 * preferences, so that AutoLogin can repeat the choice at a later start.
 */
#include "session/SocialService.h"

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

namespace zob {

SocialService::SocialService(engine::Preferences& preferences) : _preferences(preferences) {
    _socialAdapters.emplace(NetworkType::Odnoklassniki, std::make_unique<OdnoklassnikiImplementation>());
}

SocialService::NetworkType SocialService::LastLogin() const {
    // With nothing stored the default 0 reads as None, which AutoLogin reports through
    // failAutoLogin.
    return static_cast<NetworkType>(_preferences.GetInt(LastLoginKey, 0));
}

void SocialService::Login(NetworkType networkType, std::function<void(const AuthRequestBody&)> onSuccess,
                          std::function<void(std::string)> onFail) {
    auto it = _socialAdapters.find(networkType);
    if (it != _socialAdapters.end()) it->second->Login(std::move(onSuccess), std::move(onFail));
    // The enum's number is what is stored: Odnoklassniki is saved as 2 and LastLogin casts 2 back,
    // so renumbering the enum would change the meaning of saved values.
    _preferences.SetInt(LastLoginKey, static_cast<int>(networkType));
}

void SocialService::AutoLogin(std::function<void()> failAutoLogin,
                              std::function<void(const AuthRequestBody&)> onSuccess,
                              std::function<void(std::string)> onFailLogin) {
    const NetworkType last = LastLogin();
    if (last == NetworkType::None) {
        if (failAutoLogin) failAutoLogin();
        return;
    }
    engine::Log::Info("AUTOLOgin");
    Login(last, std::move(onSuccess), std::move(onFailLogin));
}

}  // namespace zob
