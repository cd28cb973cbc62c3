/*
 * Measures what the table screen displays after a game end and sets it beside the figures the
 * server sent. Begin stores the announced result and clears earlier measurements, Step adds one
 * frame's observations, and Finish builds the two lines and drops the stored result, after which
 * Step returns at once.
 */
#include "table/GameEndReadout.h"

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "table/GameEndView.h"
#include "table/SeatView.h"

namespace zob {

using namespace engine;

void GameEndReadout::Begin(const GameEndBody& body) {
    _end = body;
    _badgeSeconds.clear();
    _gold.clear();
    _xp.clear();
}

void GameEndReadout::Step(double dt, const Node* screen) {
    if (!_end || !screen) return;
    for (SeatView* seat : screen->GetComponentsInChildren<SeatView>()) {
        const Image* badge = seat->placeImage.Get();
        // A badge counts as shown from half size on, so one still growing from 0 adds no time
        // until its scale reaches 0.5.
        if (!badge || !badge->GetNode().ActiveInHierarchy() || badge->GetNode().Transform().LocalScale().x < 0.5f)
            continue;
        const int user = seat->GetUserInfo().userId;
        // The picture has to match the place: position 2 needs placeSprites[1]. The range is
        // tested first, so a position of 0 never reaches the index.
        for (const auto& e : _end->data)
            if (e.userId == user && e.position >= 1 && e.position <= int(seat->placeSprites.size()) &&
                badge->GetSprite() == seat->placeSprites[std::size_t(e.position - 1)])
                _badgeSeconds[user] += dt;
    }
    // The experience counts down as it flies into the level bar: its first text is what was won.
    for (GameEndView* view : screen->GetComponentsInChildren<GameEndView>()) {
        if (!view->IsShowing()) continue;
        const Node* gold = view->GetNode().Find("GoldText");
        const Node* xp = view->GetNode().Find("XpText");
        // An empty string means nothing was taken yet; later countdown values no longer replace
        // the first text.
        if (_gold.empty() && gold && gold->GetComponent<Text>()) _gold = gold->GetComponent<Text>()->GetText();
        if (_xp.empty() && xp && xp->GetComponent<Text>()) _xp = xp->GetComponent<Text>()->GetText();
    }
}

std::vector<std::string> GameEndReadout::Finish(long long game, int localUser) {
    std::vector<std::string> lines;
    if (!_end) return lines;
    std::string sent = fmt::format("Autoplay: game {} end sent:", game);
    std::string shown = fmt::format("Autoplay: game {} end shown:", game);
    for (const auto& e : _end->data) {
        sent += fmt::format(" user {} place {} gold {} xp {};", e.userId, e.position, e.chipsInfo.gold, e.chipsInfo.xp);
        // A user whose badge never matched has no entry and is reported with 0.0 s.
        const auto it = _badgeSeconds.find(e.userId);
        shown += fmt::format(" badge of user {} for {:.1f} s;", e.userId, it == _badgeSeconds.end() ? 0.0 : it->second);
    }
    shown += fmt::format(" result of user {} gold '{}' xp '{}'", localUser, _gold, _xp);
    lines.push_back(sent);
    lines.push_back(shown);
    _end.reset();
    return lines;
}

}  // namespace zob
