/*
 * Plays the rewarded video through PavendriSDK on the fixture's popup manager and counts what the
 * listener is told. An ad request queues a popup like any other; its countdown starts once the
 * popup is on show, and running out reports completion while closing it early reports a close. The
 * waits are chosen around the 3 second count, just short of it, just past it or well beyond it.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/input/Keys.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "session/PavendriSDK.h"
#include "ui/popups/PopupsFixture.h"
#include "ui/popups/RewardedVideoPopup.h"

using namespace zob;
using namespace zob::engine;

namespace {

// The desktop's video through the real popup layer, as the game shows it.
struct Video : zob::testing::PopupsFixture {
    struct Listener : PavendriSDK::IAdsListener {
        int loaded = 0, complete = 0, closed = 0;
        void onAdsLoaded() override { ++loaded; }
        void onAdsComplete() override { ++complete; }
        void onAdsClosed() override { ++closed; }
    };
    // Members of this struct are destroyed before the base fixture's, so the SDK goes while the
    // popups manager its player points to is still alive.
    std::unique_ptr<PavendriSDK> sdk;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    Video() {
        Templates::Of(engine).Register<RewardedVideoPopup>("RewardedVideoPopup");
        sdk = std::make_unique<PavendriSDK>(engine, PavendriSDK::Settings{{}, "Ann", 3});
        sdk->UseVideoPlayer(RewardedVideoPlayer(engine, popups.get()));
    }
    // Null while another popup is in front, so Count() may be called only once this has returned a
    // popup.
    RewardedVideoPopup* Shown() { return dynamic_cast<RewardedVideoPopup*>(popups->CurrentPopup()); }
    std::string Count() { return Shown()->GetNode().FindChild("Count")->GetComponent<Text>()->GetText(); }
};

TEST_F(Video, WaitsItsTurnThenCountsDownAndCompletesInTheFrameAfter) {
    popups->ShowMessagePopup(
        "first", [this] { popups->HidePopup(); }, "OK");
    sdk->RewardedVideoAd(listener);
    EXPECT_EQ(listener->loaded, 0) << "told in the next frame, never inside the call";
    Frames(1);
    EXPECT_EQ(listener->loaded, 1);
    // Longer than the whole count: had it been running behind the message, complete would already
    // be 1.
    Seconds(4);
    EXPECT_EQ(Shown(), nullptr) << "queued behind the message";
    EXPECT_EQ(listener->complete, 0) << "the count waits until the player can see it";
    popups->HidePopup();
    ASSERT_TRUE(StepUntil([&] { return Shown() && !Shown()->IsAnimating(); }));
    EXPECT_EQ(Count(), "3");
    Seconds(2.9);
    EXPECT_EQ(listener->complete, 0);
    // 2.9 and 0.2 make 3.1 seconds since the popup settled, just past the count of 3.
    Seconds(0.2);
    EXPECT_EQ(listener->complete, 1);
    EXPECT_EQ(listener->closed, 0);
    Seconds(0.3);
    EXPECT_EQ(popups->CurrentPopup(), nullptr);
    EXPECT_EQ(popups->QueuedCount(), 0u);
}

TEST_F(Video, ClosedEarlyByItsButtonOrEscSaysSoAndNeverCompletes) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "close button");
        *listener = {};
        sdk->RewardedVideoAd(listener);
        Seconds(0.5);
        ASSERT_NE(Shown(), nullptr);
        if (escape) PressKey(Key::Escape);
        else Tap(Shown()->GetNode().FindChild("CloseButton")->GetComponent<Button>()->GetNode());
        // Passes the point where the count would have ended, so a countdown still running after
        // the close would show up as a completion.
        Seconds(4);
        EXPECT_EQ(listener->complete, 0);
        EXPECT_EQ(listener->closed, 1);
        EXPECT_EQ(popups->CurrentPopup(), nullptr);
    }
}

}  // namespace
