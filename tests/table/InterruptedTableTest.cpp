/*
 * Gives the watch one welcome for each way a cut-off game can have ended and checks which message
 * it shows, if any. The outcome rests on the recorded game, the room named in the welcome and the
 * gold the player has by then, so each case sets the record and the gold before it writes the
 * welcome.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/WebSocketEventSlots.h"
#include "net/bodies/GameEventBodies.h"
#include "support/SteppedEngine.h"
#include "table/InterruptedTable.h"

namespace zob {
namespace {

using namespace engine;

// The welcome of the start-up after a lost connection, read against the game it cut off.
class InterruptedTableTest : public testing::SteppedEngine {
protected:
    void Watch() {
        InterruptedTableWatch::Collaborators c;
        c.mainThread = &engine.Queue();
        c.slots = &slots;
        // Read through a callback, so a case can change the gold without building the watch again.
        c.gold = [this] { return gold; };
        c.showMessage = [this](const std::string& key) { shown.push_back(key); };
        Root("Panels").AddChild("Watch").AddComponent<InterruptedTableWatch>().Construct(std::move(c));
    }
    void Welcome(std::optional<std::string> room) {
        WelcomeUserCallbackBody b;
        // Without a room the data keeps its default, which is the welcome of a player with no game
        // to return to.
        if (room) b.data = WelcomeUserCallbackData{*room, "duel"};
        slots.Slot<WebSocketEvents::WelcomeUserCb>().WriteValue(b);
        Frames(1);
    }
    WebSocketEventSlots slots;
    int gold = 0;
    std::vector<std::string> shown;
};

TEST_F(InterruptedTableTest, TheWelcomeTellsWhatBecameOfTheCutOffGame) {
    struct Case {
        const char* what;
        std::optional<std::string> welcomeRoom;
        int goldAfter;
        std::vector<std::string> expected;
    };
    // When no room is named the gold decides: the record holds 900 and a stake of 100, so 1000
    // means the stake came back and 900 that the game ran to its end. Only a welcome naming the
    // recorded room passes without a message.
    const Case cases[] = {
        {"the server restarted: cancelled, the stake back",
         std::nullopt,
         900 + 100,
         {InterruptedTableWatch::CancelledKey}},
        {"the game was played out meanwhile", std::nullopt, 900, {InterruptedTableWatch::EndedKey}},
        {"another table named", std::string("other"), 900, {InterruptedTableWatch::EndedKey}},
        {"the same table: it resumes", std::string("r1"), 900, {}},
    };
    Watch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        // Recorded anew for each case, because the watch uses the record up whatever the outcome.
        InterruptedTable::Of(engine) = InterruptedTable{"r1", 900, 100};
        gold = c.goldAfter;
        Welcome(c.welcomeRoom);
        EXPECT_EQ(shown, c.expected);
        EXPECT_FALSE(InterruptedTable::Of(engine)) << "done with";
    }
    shown.clear();
    Welcome(std::nullopt);  // a start-up with no game cut off says nothing
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace zob
