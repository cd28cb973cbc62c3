#pragma once

#include <exception>

namespace zob {

// Crash reports and analytics. Inert in this client: nothing leaves the machine.
class ReportingService {
public:
    enum class AnalyticsLogType {
        enter_store = 0,
        enter_leaderboard = 1,
        buy_product = 2,
        watch_video = 3,
        magic_card = 4,
        room_party = 5,
        room_classic = 6,
        room_duel = 7,
        rate_star_1 = 8,
        rate_star_2 = 9,
        rate_star_3 = 10,
        rate_star_4 = 11,
        rate_star_5 = 12,
    };

    void SetUserId(int /*userId*/) {}
    void Send(const std::exception& /*exception*/, int /*userId*/) {}
    void SendAnalyticsLog(AnalyticsLogType /*type*/) {}
    bool IsCrashlyticsAvailable() const { return _isCrashlyticsAvailable; }

private:
    bool _isCrashlyticsAvailable = false;
};

}  // namespace zob
