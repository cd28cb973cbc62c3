#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "session/ISocialAdapter.h"

namespace zob::engine {
class Preferences;
}

namespace zob {

// Social-network sign-in through adapters; nothing calls it in this client and the one adapter is
// inert. The last network used survives in the preference "LastLogin".
class SocialService {
public:
    enum class NetworkType { None = 0, Facebook = 1, Odnoklassniki = 2, GooglePlay = 3, Apple = 4 };
    static constexpr const char* LastLoginKey = "LastLogin";

    explicit SocialService(engine::Preferences& preferences);

    void Login(NetworkType networkType, std::function<void(const AuthRequestBody&)> onSuccess,
               std::function<void(std::string)> onFail);
    void AutoLogin(std::function<void()> failAutoLogin, std::function<void(const AuthRequestBody&)> onSuccess,
                   std::function<void(std::string)> onFailLogin);
    NetworkType LastLogin() const;

private:
    engine::Preferences& _preferences;
    std::map<NetworkType, std::unique_ptr<ISocialAdapter>> _socialAdapters;
};

}  // namespace zob
