/*
 * Runs the rewarded video popup on a stepped engine and counts what the listener is told. The SDK
 * opens the popup within the call but reports loading a frame later; completion comes only if the
 * countdown runs out, and closing early leaves it unreported.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Text.h"
#include "session/PavendriSDK.h"
#include "session/RewardedVideoPopup.h"
#include "support/SteppedEngine.h"
#include "ui/popups/PopupLayers.h"

using namespace zob;
using namespace zob::engine;

namespace {

struct Video : zob::testing::SteppedEngine {
    struct Listener : PavendriSDK::IAdsListener {
        int loaded = 0, complete = 0;
        void onAdsLoaded() override { ++loaded; }
        void onAdsComplete() override { ++complete; }
    };
    std::unique_ptr<PavendriSDK> sdk;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    Video() {
        Templates::Of(engine).Register<RewardedVideoPopup>("RewardedVideoPopup");
        RegisterPopupsViews(Templates::Of(engine));
        // The 3 is the countdown length in seconds, which the timings in the tests depend on.
        sdk = std::make_unique<PavendriSDK>(engine, PavendriSDK::Settings{{}, "Ann", 3});
    }
    // Gives null once the popup has left the layer, which the tests use to see that it closed.
    Node* Popup() { return engine.GetScene().Layer(SceneLayer::Popups).FindChild("RewardedVideoPopup"); }
};

TEST_F(Video, CountsDownAndCompletesInTheFrameAfter) {
    sdk->RewardedVideoAd(listener);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(listener->loaded, 0) << "told in the next frame, never inside the call";
    Frames(1);
    EXPECT_EQ(listener->loaded, 1);
    EXPECT_EQ(Popup()->FindChild("Count")->GetComponent<Text>()->GetText(), "3");
    // With the one frame above this makes about 2.92 s, just short of 3; the next 0.2 s crosses
    // it.
    Seconds(2.9);
    EXPECT_EQ(listener->complete, 0);
    Seconds(0.2);
    EXPECT_EQ(listener->complete, 1);
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(Video, ClosedEarlyReportsNothing) {
    sdk->RewardedVideoAd(listener);
    Frames(2);
    Tap(*Popup()->FindChild("CloseButton"));
    // Waits past the full three seconds, so a countdown still running after the close would be
    // caught.
    Seconds(4);
    EXPECT_EQ(listener->complete, 0);
    EXPECT_EQ(Popup(), nullptr);
}

}  // namespace
