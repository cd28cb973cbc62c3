/*
 * Checks the signed-in user's data and the signal dispatch, with time moving only when a test
 * steps the engine. SetAuthData sets the starting balance; after that the stored balance changes
 * at once while the one shown through Coins() runs towards it over the following steps, so the
 * tests look at both. The signal test changes the subscriptions from inside a running trigger. The
 * last test presses a key before and after debug keys are enabled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "session/SignalService.h"
#include "session/UserService.h"
#include "support/LogCapture.h"
#include "support/SteppedEngine.h"

using namespace zob;

namespace {

AuthResponseBody Session(int gold) {
    AuthResponseBody body;
    body.userId = 7;
    body.name = "Ann";
    body.playerCurrency.gold = gold;
    return body;
}

TEST(UserService, CoinsReplayTheSessionBalanceAndAnimateToANewOne) {
    engine::Engine e;
    UserService users(e);
    users.SetAuthData(Session(500));
    std::vector<int> seen;
    auto sub = users.Coins().Subscribe([&](const int& v) { seen.push_back(v); });
    // Subscribing calls back straight away with the current value, so a view that arrives late
    // still shows 500.
    ASSERT_EQ(seen, std::vector<int>{500});

    users.UpdateUserCoins(800);
    EXPECT_EQ(users.AuthData().playerCurrency.gold, 800) << "the stored balance changes at once";
    // Allows at most 60 steps, one second, and stops as soon as the target is shown. The engine's
    // time therefore tells how long the run took: 0.69 s means at least 42 steps of 1/60 s.
    for (int i = 0; i < 60 && users.Coins().Value() != 800; ++i) e.Step(1.0 / 60);
    EXPECT_EQ(users.Coins().Value(), 800);
    EXPECT_GE(e.Time(), 0.69);
    EXPECT_GT(seen.size(), 10u);
    // The shown balance may repeat a value but must never dip on its way up.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

TEST(UserService, AnimationEndsWithTheServiceAndTouchesNothingAfter) {
    engine::Engine e;
    auto users = std::make_unique<UserService>(e);
    users->SetAuthData(Session(0));
    users->UpdateUserCoins(1000);
    // One step gets the run to 1000 under way, so the service is destroyed with unfinished work.
    // There is nothing to assert: the test passes if the later steps do no harm.
    e.Step(1.0 / 60);
    users.reset();
    for (int i = 0; i < 60; ++i) e.Step(1.0 / 60);  // would write through a dead service
}

TEST(UserService, UpdateUserDataCopiesProfileAndAnimatesTheBalance) {
    engine::Engine e;
    UserService users(e);
    users.SetAuthData(Session(100));
    UserUpdateResponseBody body;
    // The values differ from one another, so a field copied into the wrong place shows up in the
    // checks below.
    body.level = 3, body.xp = 40, body.edge = 90, body.gold = 250, body.wins = 5, body.outs = 1, body.loses = 2;
    body.fullName = "Ann Lee";
    body.total = 999;
    int profileChanges = 0;
    auto sub = users.ProfileChanged.Add([&] { ++profileChanges; });
    users.UpdateUserData(body);
    // One update changes many fields but raises a single notification.
    EXPECT_EQ(profileChanges, 1) << "views showing the profile follow the change";
    const auto& a = users.AuthData();
    EXPECT_EQ(a.name, "Ann Lee");
    EXPECT_EQ(a.playerLevel.level, 3);
    EXPECT_EQ(a.playerLevel.edge, 90);
    EXPECT_EQ(a.playerCurrency.gold, 250);
    EXPECT_EQ(a.playerStatistics.loses, 2);
    for (int i = 0; i < 60; ++i) e.Step(1.0 / 60);
    EXPECT_EQ(users.Coins().Value(), 250);
}

TEST(UserService, UnknownStoreItemIsNothingAndLogged) {
    engine::Engine e;
    UserService users(e);
    zob::testing::LogCapture log;
    // Before any store data has been set, a lookup gives an empty result.
    EXPECT_FALSE(users.GetGoldStoreItemById("gold_1"));
    StoreItemsResponse store;
    store.gold.resize(2);
    store.gold[0].productId = "gold_1";
    store.gold[1].productId = "gold_2";
    store.gold[1].value = 42;
    users.SetStoreData(store);
    ASSERT_TRUE(users.GetGoldStoreItemById("gold_2"));
    EXPECT_EQ(users.GetGoldStoreItemById("gold_2")->value, 42);
    EXPECT_FALSE(users.GetGoldStoreItemById("gold_9"));
    EXPECT_TRUE(log.Contains("Store item with id:gold_9 not found!!!"));
}

TEST(SignalService, CallsInOrderAndCopesWithChangesDuringATrigger) {
    SignalService signals;
    std::vector<int> calls;
    // Declared ahead of the first handler, which captures it by reference; the real token is
    // filled in further down, before anything is triggered.
    SignalService::Token second = 0;
    signals.Subscribe(Signal::FirstCardDealt, [&](const std::any&) {
        calls.push_back(1);
        signals.Unsubscribe(Signal::FirstCardDealt, second);  // removed before its turn: not called
        signals.Subscribe(Signal::FirstCardDealt, [&](const std::any&) { calls.push_back(3); });
    });
    second = signals.Subscribe(Signal::FirstCardDealt, [&](const std::any&) { calls.push_back(2); });
    // any_cast needs the exact type and throws otherwise, so this signal has to be triggered with
    // an int.
    signals.Subscribe(Signal::ShowWishedSuit, [&](const std::any& a) { calls.push_back(std::any_cast<int>(a)); });
    signals.Trigger(Signal::FirstCardDealt);
    // Only the first handler ran: the second was removed before its turn, and the one added during
    // the trigger does not join the round in progress.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    signals.Trigger(Signal::ShowWishedSuit, 7);
    EXPECT_EQ(calls, (std::vector<int>{1, 7}));
}

}  // namespace

namespace {

struct DebugKeys : zob::testing::SteppedEngine {};

TEST_F(DebugKeys, TheCoinKeyWorksOnlyWhenAskedFor) {
    UserService users(engine);
    users.SetAuthData(Session(100));
    PressKey(engine::Key::A);
    Frames(3);
    EXPECT_EQ(users.Coins().Value(), 100) << "off by default";
    users.EnableDebugKeys();
    PressKey(engine::Key::A);
    Frames(3);
    // The key adds 10 to the shown balance, 100 to 110, and the stored one stays at 100.
    EXPECT_EQ(users.Coins().Value(), 110);
    EXPECT_EQ(users.AuthData().playerCurrency.gold, 100) << "only the shown balance";
}

}  // namespace
