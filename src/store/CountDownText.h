#pragma once

#include <string>

namespace zob {

// A cool-down as the offers show it: "hh:mm:ss", two digits each; a day or more puts the days and a
// point in front ("1.00:00:00"). Negative time reads as zero.
std::string FormatCountDown(long long seconds);

// A server cool-down in milliseconds as whole seconds, rounded up: an offer never looks ready while
// the server would still refuse it.
long long CoolDownSeconds(long long milliseconds);

}  // namespace zob
