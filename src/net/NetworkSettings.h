#pragma once

#include <string>

#include "engine/net/HttpClient.h"

namespace zob {

// Deployment settings of the server connection.
struct NetworkSettings {
    std::string apiBaseUrl;  // the HTTPS API base; its path ends in "/api"
    std::string socketUrl;  // the WebSocket address; ends in "/socket/socketcluster/?token="
    std::string trustedCaFile;  // extra trust anchors (PEM) for https and wss; empty = system store only
    long httpConnectTimeoutMs = 0;  // 0 keeps the HTTP client's own defaults
    long httpTotalTimeoutMs = 0;
    // A socket whose handshake goes unanswered this long is closed and reported (0: no limit).
    double socketHandshakeSeconds = 10;

    // What the shared HTTP client is built with.
    engine::HttpClientSettings Http() const {
        engine::HttpClientSettings http;
        if (httpConnectTimeoutMs > 0) http.connectTimeoutMs = httpConnectTimeoutMs;
        if (httpTotalTimeoutMs > 0) http.totalTimeoutMs = httpTotalTimeoutMs;
        http.caFile = trustedCaFile;
        return http;
    }
};

// What the requests tell the server about this device.
struct NetworkPlatform {
    std::string currentPlatform = "default";  // "android", "ios" or "default" (the per-user paths)
    bool isAndroid = false;  // update check and device type: "android", else "ios"
    std::string applicationVersion;
    std::string operatingSystem;
    std::string deviceName;
    std::string deviceModel;
};

}  // namespace zob
