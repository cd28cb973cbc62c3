#pragma once

#include <optional>

namespace zob {

// How long the application was away, as its focus tells it: a loss starts the count and the next
// regain ends it. A regain without a recorded loss (the first focus event of a window) says nothing
// about absence. The screens restart the client after an absence longer than their limit.
class FocusAbsence {
public:
    explicit FocusAbsence(double limitSeconds) : _limit(limitSeconds) {}

    // True when this event is a regain that ends an absence longer than the limit.
    bool TooLong(bool hasFocus, double now);

private:
    double _limit;
    std::optional<double> _lostAt;
};

}  // namespace zob
