#pragma once

#include <functional>
#include <vector>

#include "net/bodies/AnswerBodies.h"

namespace zob {

class PavendriSDK;

// What the store's free page and the lobby's offers bar both hand out.
// Plays a rewarded video; `onWatched` runs when it has been watched to its end, `onClosed` when it
// was closed before.
void WatchRewardedVideo(PavendriSDK& sdk, std::function<void()> onWatched, std::function<void()> onClosed = {});
// The lucky cards of the server's answer as one list, row after row.
std::vector<MagicCardData> LuckyCards(const MagicCardsResponse& answer);

}  // namespace zob
