#pragma once

#include <string>

namespace zob {

// Push notifications. Inert in this client: the id is never filled and nothing is contacted.
class PushNotificationService {
public:
    // The application id is deployment configuration (a GUID-form text).
    explicit PushNotificationService(std::string appId = {}) : _appId(std::move(appId)) {}

    void SetOneSignalExternalId(int /*userId*/) {}
    const std::string& OneSignalUserId() const { return _oneSignalUserId; }
    const std::string& AppId() const { return _appId; }

private:
    std::string _appId;
    std::string _oneSignalUserId;
};

}  // namespace zob
