// The lucky-cards panel on the stepped clock, against a server that never answers: nine cards are
// dealt in three rows, the i-th touched card shows the i-th prize, more than nine prizes are capped,
// none closes the panel with a message, and no sum is offered before the server confirmed the draw.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/SceneContext.h"
#include "engine/input/Keys.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/NetworkService.h"
#include "session/UserService.h"
#include "store/LuckyCardItem.h"
#include "store/LuckyCardPanel.h"
#include "store/LuckyCardsViewController.h"
#include "store/StoreViews.h"
#include "ui/popups/ClaimRewardPopup.h"
#include "ui/popups/MessagePopup.h"
#include "ui/popups/PopupsFixture.h"

namespace zob::test {
namespace {

class LuckyCardsTest : public testing::PopupsFixture {
protected:
    LuckyCardsTest() {
        RegisterStoreViews(engine::Templates::Of(engine));
        NetworkSettings nowhere;
        nowhere.apiBaseUrl = "http://127.0.0.1:9/api";  // discard port: nothing ever answers
        nowhere.socketUrl = "ws://127.0.0.1:9/socket/socketcluster/?token=";
        net = std::make_unique<NetworkService>(
            nowhere, NetworkPlatform{}, *preferences, http, engine.Queue(),
            [this](double s, std::function<void()> fn) { engine.Routines().After(s, std::move(fn)); });
        user = std::make_unique<UserService>(engine);
        container.BindFactory<LuckyCardsViewController>([this](engine::SceneContext&) {
            return std::make_unique<LuckyCardsViewController>(*user, *net, *popups, *panels, *sound);
        });
        engine.SetService<engine::SceneContext>(
            std::shared_ptr<engine::SceneContext>(&container, [](engine::SceneContext*) {}));
    }
    ~LuckyCardsTest() override {
        engine.GetScene().Clear();
        engine.SetService<engine::SceneContext>(nullptr);
    }

    LuckyCardPanel* Open(int prizes) {
        std::vector<MagicCardData> cards;
        // Prizes rise by 100, so a card's value tells which prize it took: the third shows 300.
        for (int i = 1; i <= prizes; ++i) cards.push_back({"gold", 100 * i});
        return LuckyCardPanel::Open(*panels, cards, [this](int remaining) { finished = remaining; });
    }

    engine::HttpClient http;
    engine::Subscription hook = http.DriveFrom(engine);
    std::unique_ptr<NetworkService> net;
    std::unique_ptr<UserService> user;
    engine::SceneContext container;
    std::optional<int> finished;
};

TEST_F(LuckyCardsTest, CardsShowThePrizesInTouchOrderAndNoSumComesBeforeTheServerConfirms) {
    LuckyCardPanel* panel = Open(3);
    ASSERT_NE(panel, nullptr);
    // In place after the slide, the last card lands 1.3 s after the deal starts.
    Seconds(0.4 + 1.4);
    ASSERT_EQ(panel->Cards().size(), 9u);
    const auto heard = Effects();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), heard.back()), 9) << "one deal sound per card";
    const int order[] = {7, 2, 4, 5};
    for (int i : order) {
        Tap(panel->Cards()[i]->_cardButton->GetNode());
        Seconds(0.1);
    }
    EXPECT_EQ(panel->Cards()[7]->Value(), 100);
    EXPECT_EQ(panel->Cards()[2]->Value(), 200);
    EXPECT_EQ(panel->Cards()[4]->Value(), 300);
    EXPECT_FALSE(panel->Cards()[5]->IsOpened()) << "a fourth touch does nothing";
    EXPECT_EQ(panel->Controller()->FinalValue(), 600);
    PressKey(engine::Key::Escape);
    Seconds(5);
    EXPECT_EQ(panels->CurrentPanel(), panel) << "Esc leaves a draw only through its own end";
    EXPECT_EQ(dynamic_cast<ClaimRewardPopup*>(popups->CurrentPopup()), nullptr) << "the server never confirmed";
    EXPECT_FALSE(finished.has_value());
}

TEST_F(LuckyCardsTest, TenPrizesAreCappedAtNineAndNoPrizeClosesThePanelWithAMessage) {
    LuckyCardPanel* panel = Open(10);
    ASSERT_NE(panel, nullptr);
    Seconds(2);
    EXPECT_EQ(panel->Controller()->PrizeCount(), 9);
    for (auto& card : panel->Cards()) Tap(card->_cardButton->GetNode());
    EXPECT_EQ(panel->Controller()->TurnedCount(), 9);
    EXPECT_EQ(panel->Controller()->FinalValue(), 100 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9));
    panels->HidePanel();
    ASSERT_TRUE(StepUntil([&] { return panels->CurrentPanel() == nullptr; }, 120));
    Frames(2);

    panel = Open(0);
    ASSERT_NE(panel, nullptr);
    MessagePopup* message = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            message = dynamic_cast<MessagePopup*>(popups->CurrentPopup());
            return message && !message->IsAnimating();
        },
        120));
    EXPECT_TRUE(panel->Cards().empty());
    Tap(message->MainButton()->GetNode());
    EXPECT_TRUE(StepUntil([&] { return panels->CurrentPanel() == nullptr; }, 120)) << "the player is not stuck";
    EXPECT_EQ(finished, 0) << "the opener hears of the end, so its offers come back";
}

// A draw the server never confirms (the request fails) credits nothing: the player reads why, and
// the panel closes by its message, telling its opener that the draw is over.
TEST_F(LuckyCardsTest, ADrawTheServerNeverConfirmsSaysSoAndCloses) {
    net->StartSocket("", 7);  // signed in: the player's requests have their addresses
    LuckyCardPanel* panel = Open(3);
    ASSERT_NE(panel, nullptr);
    Seconds(0.4 + 1.4);
    for (int i : {0, 1, 2}) {
        Tap(panel->Cards()[i]->_cardButton->GetNode());
        Seconds(0.1);
    }
    MessagePopup* message = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!message && std::chrono::steady_clock::now() < until) {
        Frames(1);
        auto* shown = dynamic_cast<MessagePopup*>(popups->CurrentPopup());
        if (shown && !shown->IsAnimating()) message = shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the refused connection's answer
    }
    ASSERT_NE(message, nullptr) << "the player is told";
    EXPECT_EQ(dynamic_cast<ClaimRewardPopup*>(popups->CurrentPopup()), nullptr);
    Tap(message->MainButton()->GetNode());
    Seconds(2);
    EXPECT_NE(panels->CurrentPanel(), panel) << "closed by the message";
    EXPECT_EQ(finished, std::optional<int>(0)) << "its opener hears the draw is over";
}

}  // namespace
}  // namespace zob::test
