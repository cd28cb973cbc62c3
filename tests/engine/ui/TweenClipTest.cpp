/*
 * Checks clips that animate nodes from tracks authored in JSON: timing, easing, looping, stopping,
 * destruction and authoring errors. ClipTemplate wraps a test's tracks in a fixed small tree, and
 * Make writes that to a temporary folder and copies it through a new template service. Tests then
 * start the clip with the Play parameter, step the engine's time and compare node values with
 * hand-computed ones. ErrorOf uses the same route but returns the error message instead of the
 * node.
 */
#include "support/SteppedEngine.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/TweenClip.h"

namespace zob::engine::testing {
namespace {

// A clip over a small tree: Fx (the clip) > Spin, Drop, Star (an image).
std::string ClipTemplate(const std::string& tracks) {
    // The tracks text is pasted in unquoted, so it must be a complete JSON value; the error cases
    // use this to pass an object where a list belongs. Drop's position and Star's white are the
    // authored values a track falls back on when it has no "to".
    return R"({ "name": "Fx", "components": [ { "type": "TweenClip", "tracks": )" + tracks + R"( } ],
      "children": [ { "name": "Spin" },
                    { "name": "Drop", "rect": { "anchoredPosition": [10, 20] } },
                    { "name": "Star", "components": [ { "type": "Image", "color": "#FFFFFF" } ] } ] })";
}

// Keeps the folder, resources and service of the latest Make alive for the length of a test.
class TweenClipTest : public zob::testing::SteppedEngine {
protected:
    ~TweenClipTest() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // Writes the template into a private folder and copies it; throws TemplateError like the game's.
    Node& Make(const std::string& tracks) {
        // The name is the same for every Make in a process, so a later call overwrites Fx.json.
        // The process id keeps parallel test runs apart.
        dir = std::filesystem::temp_directory_path() / ("zob-clip-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "templates");
        std::ofstream(dir / "templates" / "Fx.json") << ClipTemplate(tracks);
        // New resources and a new service for each call, so a template read earlier cannot stand
        // in for the text just written.
        resources = std::make_unique<Resources>(dir);
        templates = std::make_unique<Templates>(engine, *resources);
        return templates->Instantiate("Fx", Root("Host"));
    }
    // Returns an empty string when the tracks are accepted, which then fails the search for the
    // expected message.
    std::string ErrorOf(const std::string& tracks) {
        try {
            (void)Make(tracks);
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "";
    }
    // Dereferences without a check, so it needs the root that Make returned, which is where the
    // template puts the clip.
    static TweenClip& Clip(Node& fx) { return *fx.GetComponent<TweenClip>(); }
    static float Rotation(Node& fx) { return fx.Find("Spin")->Transform().LocalRotation(); }

    std::filesystem::path dir;
    // Declared before the service that is constructed with a reference to it, and therefore
    // destroyed after it.
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Templates> templates;
};

TEST_F(TweenClipTest, TracksHoldTheirFirstKeyUntilPlayedThenFollowTheirKeysAndEasing) {
    Node& fx = Make(R"([
        { "target": "Spin", "property": "rotation", "from": 0, "to": -360, "duration": 2 },
        { "target": "Drop", "property": "anchoredPosition", "from": [10, 500], "duration": 1, "delay": 0.5,
          "ease": "OutQuad" },
        { "target": "Star", "property": "alpha", "duration": 1,
          "keys": [ { "at": 0, "value": 0 }, { "at": 0.25, "value": 1 }, { "at": 1, "value": 0.5 } ] } ])");
    Node& drop = *fx.Find("Drop");
    auto& star = *fx.Find("Star")->GetComponent<Image>();
    // A few frames without Play: the tracks must already show their first key, yet not advance.
    Frames(3);
    EXPECT_EQ(drop.Transform().AnchoredPosition(), (Vec2{10, 500})) << "the first key before Play";
    EXPECT_FLOAT_EQ(star.Alpha(), 0);

    Clip(fx).SetBool("Play", true);
    Seconds(0.5);  // the drop still waits out its delay
    // A quarter of the 2 second turn, with no ease given: -360 * 0.5 / 2 = -90.
    EXPECT_NEAR(Rotation(fx), -90, 0.5);
    EXPECT_NEAR(drop.Transform().AnchoredPosition().y, 500, 1);
    // Star's second key is at 0.25 s and its third at 1 s, so at 0.5 s a third of that stretch is
    // done: alpha falls from 1 towards 0.5 and stands at about 0.83.
    EXPECT_NEAR(star.Alpha(), 0.5 + 0.5 * (1 - 0.25 / 0.75), 0.02);
    Seconds(0.5);  // half-way through the drop's OutQuad: 0.75 of the way
    // One second in, less the 0.5 s delay, is half of the drop's duration. OutQuad gives 1 - 0.5 *
    // 0.5 = 0.75, so y is 500 - 0.75 * 480 = 140.
    EXPECT_NEAR(drop.Transform().AnchoredPosition().y, 500 - 0.75f * 480, 2);
    // Brings the total to 2.5 s, past the end of the longest track, so the final values are read
    // at rest.
    Seconds(1.5);
    EXPECT_FLOAT_EQ(Rotation(fx), -360) << "once: it stays on its last key";
    EXPECT_EQ(drop.Transform().AnchoredPosition(), (Vec2{10, 20})) << "a missing to is the authored value";
    EXPECT_FLOAT_EQ(star.Alpha(), 0.5f);
}

TEST_F(TweenClipTest, LoopRestartsAndPingPongComesBack) {
    Node& fx = Make(R"([
        { "target": "Spin", "property": "rotation", "from": 0, "to": 100, "duration": 1, "loop": "Loop" },
        { "target": "Drop", "property": "scale", "from": 1, "to": 2, "duration": 1, "loop": "PingPong" } ])");
    Clip(fx).SetBool("Play", true);
    // Two full runs and a quarter. The loop is at 25 of 100; the ping-pong has gone up and down
    // once and is a quarter up again, at 1.25.
    Seconds(2.25);
    EXPECT_NEAR(Rotation(fx), 25, 1);
    EXPECT_NEAR(fx.Find("Drop")->Transform().LocalScale().x, 1.25, 0.02) << "going up again";
    // At 3.25 s the loop shows the same 25, but the ping-pong is in a downward run: 2 - 0.25 =
    // 1.75. Sampling both moments tells the two modes apart.
    Seconds(1);
    EXPECT_NEAR(Rotation(fx), 25, 1);
    EXPECT_NEAR(fx.Find("Drop")->Transform().LocalScale().x, 1.75, 0.02) << "on its way back";
    EXPECT_TRUE(Clip(fx).IsPlaying());
}

TEST_F(TweenClipTest, PlayFalseStopsOnTheFirstKeyAndTrueRestarts) {
    Node& fx = Make(R"([ { "target": "Spin", "property": "rotation", "from": 0, "to": 100, "duration": 1 } ])");
    Clip(fx).SetBool("Play", true);
    Seconds(0.5);
    Clip(fx).SetBool("Play", false);
    // Read without stepping a frame, so the reset has to happen inside SetBool itself.
    EXPECT_FLOAT_EQ(Rotation(fx), 0);
    // Longer than the rest of the run, so a tween that had survived the stop would have moved the
    // node by now.
    Seconds(1);
    EXPECT_FLOAT_EQ(Rotation(fx), 0) << "nothing runs on";
    Clip(fx).SetBool("Play", true);
    Seconds(0.25);
    // Had this restarted the clip, the rotation after the next quarter second would be 25 and not
    // 50.
    Clip(fx).SetBool("Play", true);  // unchanged parameter: no restart
    Seconds(0.25);
    EXPECT_NEAR(Rotation(fx), 50, 1);
    Clip(fx).SetBool("Loop", true);  // no such parameter: logged, ignored
    EXPECT_TRUE(Clip(fx).IsPlaying());
}

TEST_F(TweenClipTest, DestroyedMidClipItsTweensEndWithIt) {
    Node& fx = Make(R"([ { "target": "Spin", "property": "rotation", "from": 0, "to": 100, "duration": 1,
                           "loop": "Loop" },
                         { "target": "Star", "property": "color", "from": "#FF0000", "duration": 1 } ])");
    Clip(fx).SetBool("Play", true);
    Seconds(0.3);
    // Star's one-second colour track is still running at 0.3 s, so its target disappears in the
    // middle of a tween.
    engine.Destroy(*fx.Find("Star"));  // a target gone first: the other track goes on
    Seconds(0.2);
    EXPECT_NEAR(Rotation(fx), 50, 1);
    // Makes the zero below meaningful: there are still tweens to end just before the clip is
    // destroyed.
    EXPECT_GT(engine.Tweens().ActiveCount(), 0u);
    engine.Destroy(fx);
    Seconds(0.5);
    // The Spin track loops and would not finish by itself, so the count reaches zero only if
    // destroying the clip ends its tweens.
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenClipTest, AuthoringMistakesAreTemplateErrorsNamingTheField) {
    // Each pair holds the tracks text and a part of the message it must produce. Tracks and keys
    // are numbered from 0 in messages, so keys[1] is the second key. The values are near misses on
    // purpose, such as the string "90" for a number, a duration of exactly 0, or a key at 2 s in a
    // track of 1 s.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([])", "field 'tracks': a clip needs at least one track"},
        {R"({})", "field 'tracks': expected a list"},
        {R"([ 3 ])", "field 'tracks[0]': expected an object"},
        {R"([ { "property": "alpha", "to": 1, "duration": 1 } ])", "tracks[0] field 'target': missing"},
        {R"([ { "target": "Nope", "property": "alpha", "to": 1, "duration": 1 } ])", "field 'target': no node 'Nope'"},
        {R"([ { "target": "Spin", "property": "size", "to": 1, "duration": 1 } ])",
         "field 'property': expected one of"},
        {R"([ { "target": "Spin", "property": "alpha", "to": 1, "duration": 1 } ])", "'Spin' has no image"},
        {R"([ { "target": "Star", "property": "alpha", "to": 2, "duration": 1 } ])", "alpha must be between 0 and 1"},
        {R"([ { "target": "Spin", "property": "rotation", "to": "90", "duration": 1 } ])",
         "field 'to': expected a number"},
        {R"([ { "target": "Drop", "property": "anchoredPosition", "to": 5, "duration": 1 } ])",
         "field 'to': expected [x, y]"},
        {R"([ { "target": "Spin", "property": "rotation", "to": 90, "duration": 0 } ])",
         "field 'duration': must be above 0"},
        {R"([ { "target": "Spin", "property": "rotation", "to": 90 } ])", "field 'duration': missing"},
        {R"([ { "target": "Spin", "property": "rotation", "to": 90, "duration": 1, "delay": -1 } ])", "field 'delay'"},
        {R"([ { "target": "Spin", "property": "rotation", "to": 90, "duration": 1, "ease": "Wobbly" } ])",
         "field 'ease': unknown easing"},
        {R"([ { "target": "Spin", "property": "rotation", "to": 90, "duration": 1, "loop": "Forever" } ])",
         "field 'loop': expected one of Once, Loop, PingPong"},
        {R"([ { "target": "Spin", "property": "rotation", "duration": 1 } ])", "needs from, to or keys"},
        {R"([ { "target": "Spin", "property": "rotation", "to": 9, "duration": 1, "spin": 1 } ])",
         "field 'spin': unknown field"},
        {R"([ { "target": "Spin", "property": "rotation", "from": 0, "duration": 1,
                "keys": [ { "at": 0, "value": 0 }, { "at": 1, "value": 1 } ] } ])",
         "either keys or from/to"},
        {R"([ { "target": "Spin", "property": "rotation", "duration": 1, "keys": [ { "at": 0, "value": 0 } ] } ])",
         "at least two keys"},
        {R"([ { "target": "Spin", "property": "rotation", "duration": 1,
                "keys": [ { "at": 0.5, "value": 0 }, { "at": 0.2, "value": 1 } ] } ])",
         "keys[1] field 'at': keys must be in time order"},
        {R"([ { "target": "Spin", "property": "rotation", "duration": 1,
                "keys": [ { "at": 0, "value": 0 }, { "at": 2, "value": 1 } ] } ])",
         "within the track's duration"},
        {R"([ { "target": "Spin", "property": "rotation", "duration": 1,
                "keys": [ { "at": 0, "value": 0 }, { "at": 1 } ] } ])",
         "keys[1] field 'value': missing"},
    };
    for (const auto& [tracks, expected] : cases) {
        const std::string error = ErrorOf(tracks);
        EXPECT_NE(error.find(expected), std::string::npos) << tracks << "\n  gave: " << error;
        // The prefix is the same for every case because the clip sits on the root: the node named
        // is Fx, even where the mistake concerns a target such as Spin.
        EXPECT_NE(error.find("template 'Fx', node 'Fx', TweenClip"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace zob::engine::testing
