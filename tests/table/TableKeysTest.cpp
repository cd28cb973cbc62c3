/*
 * Pushes key events into SDL's own queue and checks what comes out at the far end: the move sent
 * for the local player, or the call that asks about leaving. The hand is tried with a table of
 * cases played in a row on one deal, where each case makes an offer, presses its keys and then
 * reports the move as played. The table screen is tried on its own, built over a recording object.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/SdlInputBackend.h"
#include "engine/templates/Templates.h"
#include "table/GameplayScreen.h"
#include "table/GameplayScreenController.h"
#include "table/HandViewFixture.h"

namespace zob {
namespace {

using namespace engine;

// The table's keys as a windowed client gets them: SDL key events read by the SDL input backend
// into the engine's input, then the hand and the table screen, as a player's keyboard drives them.
class TableKeysTest : public testing::HandViewFixture {
protected:
    TableKeysTest() {
        engine.SetInputBackend(std::make_unique<SdlInputBackend>());
        // SDL's queue belongs to the whole process, so an event left from earlier would be read as
        // a key of this test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // A key pressed and released as SDL reports it: down on one frame, up on the next.
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        // SDL_PushEvent returns 1 when the event was queued. A failed ASSERT here leaves only this
        // helper; the test itself goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        Frames(1);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        Frames(2);
    }
    void Settle() { Seconds(0.8); }
};

TEST_F(TableKeysTest, SpaceTPAndTheSuitNumbersMoveAtTheTable) {
    OpenGates();
    GiveCards({"a", "k", "z"}, {"a", "k", "z"});
    struct Case {
        const char* what;
        std::vector<std::string> raised;
        int action;
        std::vector<SDL_Keycode> keys;
        int type;
        std::string card;
        std::optional<int> wish;
    };
    // The number keys wish the suit one below their number, 1 to 4 giving 0 to 3. Space needs a
    // focused card, so Right comes first and lands on "a", the first raised one.
    const Case cases[] = {
        {"Space plays the focused raised card", {"a", "z"}, 2, {SDLK_RIGHT, SDLK_SPACE}, 1, "a", std::nullopt},
        {"T takes", {}, 2, {SDLK_t}, 2, "", std::nullopt},
        {"P passes", {}, 3, {SDLK_p}, 3, "", std::nullopt},
        {"1 wishes hearts", {}, 4, {SDLK_1}, 4, "", 0},
        {"2 wishes spades", {}, 4, {SDLK_2}, 4, "", 1},
        {"3 wishes diamonds", {}, 4, {SDLK_3}, 4, "", 2},
        {"4 wishes clubs", {}, 4, {SDLK_4}, 4, "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that one entry afterwards means one move from these keys.
        sent.clear();
        Offer(c.raised, c.action);
        Settle();
        for (SDL_Keycode k : c.keys) Key(k);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, c.type);
        if (!c.card.empty()) {
            EXPECT_EQ(sent[0].card, c.card);
        }
        EXPECT_EQ(sent[0].wishSuit, c.wish);
        // Reports the move as played and hands the turn to the opponent, so the next case starts
        // from a new offer. A move without a card is reported as "false".
        Played(kMe, c.card.empty() ? "false" : c.card, kOpponent, c.type);
        Settle();
    }
}

TEST_F(TableKeysTest, EscapeAsksWhetherToLeaveTheTable) {
    auto& templates = Templates::Of(engine);
    RegisterTableParts();
    table.me = kMe;
    templates.Register("GameplayScreen", [this](Node& n) -> Component& {
        auto& s = n.AddComponent<GameplayScreen>();
        // One recording object fills three of the controller's collaborators, so what the screen
        // asks for can be read from table.calls.
        s.Inject(std::make_unique<GameplayScreenController>(
                     GameplayScreenController::Collaborators{engine.Queue(), slots, table, table, table}),
                 {});
        return s;
    });
    auto& screen = templates.Instantiate<GameplayScreen>("GameplayScreen", Root("Screens"));
    screen.Initialize();
    screen.Show();
    Settle();
    Key(SDLK_ESCAPE);
    EXPECT_EQ(std::count(table.calls.begin(), table.calls.end(), "exitPopup"), 1);
}

}  // namespace
}  // namespace zob
