/*
 * Checks that a sequence plays its tweens, intervals and callbacks at the right times, and that it
 * can be cut short. The fixture steps a TweenManager at 60 frames a second, and callbacks write
 * their label and frame number to a shared log. Comparing that log checks both order and timing.
 */
#include "engine/anim/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"

namespace zob::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Target : Object {
    float x = 0, y = 0;
};

class SequenceTest : public ::testing::Test {
protected:
    // Steps up to `frames` frames, noting the frame of each event.
    void Run(int frames) {
        // The member itself is the counter, so callbacks fired inside Update read the current
        // frame. Numbering restarts at 1 on each call.
        for (frame = 1; frame <= frames; ++frame) tweens.Update(kFrame);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(frame)); };
    }
    TweenManager tweens;
    Target target;
    std::vector<std::string> log;
    int frame = 0;
};

TEST_F(SequenceTest, PartsFollowEachOtherOnExactFrames) {
    Sequence seq(tweens, &target);
    seq.Append(tweens.To(target, &target.x, 100.0f, 0.3).OnComplete(Note("a")))
        .Append(tweens.To(target, &target.x, 50.0f, 0.2).SetRelative().OnStart(Note("b-start")).OnComplete(Note("b")))
        .Join(tweens.To(target, &target.y, 5.0f, 0.5).SetDelay(0.1).OnComplete(Note("c")))
        .AppendInterval(0.25)
        .AppendCallback(Note("call"))
        .OnComplete(Note("done"));
    // The joined part starts with b at 0.3 and lasts 0.1 + 0.5, outlasting b: 0.3 + 0.6 + 0.25 =
    // 1.15 s, or frame 69.
    EXPECT_NEAR(seq.Duration(), 1.15, 1e-6);
    Run(80);
    const std::vector<std::string> expected{"a@18", "b-start@18", "b@30", "c@54", "call@69", "done@69"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(target.x, 150.0f);  // b read its start when it began, after a
    EXPECT_EQ(target.y, 5.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillStopsTheRestAndOwnerDeathEndsItQuietly) {
    {
        Sequence seq(tweens, &target);
        seq.Append(tweens.To(target, &target.x, 10.0f, 0.2)).Append(tweens.To(target, &target.y, 10.0f, 0.2));
        seq.OnComplete(Note("done"));
        // Frame 15 is 0.25 s: the first tween ended on frame 12 and the second is three frames in.
        Run(15);
        seq.Kill();
        EXPECT_FALSE(seq.IsActive());
        Run(60);
        EXPECT_EQ(target.x, 10.0f);
        EXPECT_LT(target.y, 10.0f);
        EXPECT_TRUE(log.empty());
    }
    auto owner = std::make_unique<Target>();
    Sequence seq(tweens, owner.get());
    seq.Append(tweens.To(*owner, &owner->x, 1.0f, 0.1)).AppendCallback(Note("call")).OnComplete(Note("done"));
    // The owner goes before the first step, so not even the callback may run.
    owner.reset();
    Run(30);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace zob::engine
