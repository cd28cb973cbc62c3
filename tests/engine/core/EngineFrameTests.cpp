/*
 * Pins down the order of work inside Engine::Step by letting each stage append a word to one
 * shared list. Awake and OnEnable run while the component is being added, before any step. A step
 * then runs queued work, frame hooks, Start, Update, routines and finally pending destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace zob::engine {
namespace {

struct Recorder : Component {
    std::vector<std::string>* out;
    std::string name;
    Recorder(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
    void Awake() override { out->push_back(name + ".Awake"); }
    void OnEnable() override { out->push_back(name + ".OnEnable"); }
    void Start() override { out->push_back(name + ".Start"); }
    void Update(double) override { out->push_back(name + ".Update"); }
    void OnDisable() override { out->push_back(name + ".OnDisable"); }
    void OnDestroy() override { out->push_back(name + ".OnDestroy"); }
};

TEST(EngineFrame, StepRunsQueueHooksUpdatesRoutinesThenDestruction) {
    Engine engine;
    std::vector<std::string> log;
    Node& node = engine.GetScene().CreateRoot("n");
    node.AddComponent<Recorder>(&log, "r");
    auto hook = engine.AddFrameHook([&](double) { log.push_back("hook"); });
    engine.Queue().Post([&] { log.push_back("queued"); });
    // Even with a delay of zero the timer does not run inside After; it waits for the routine
    // stage, behind the updates.
    engine.Routines().After(0, [&] { log.push_back("timer"); });
    engine.Step(1.0 / 60);
    // Destroy only marks the node, so it still gets its Update in the second step before OnDisable
    // and OnDestroy.
    engine.Destroy(node);
    engine.Step(1.0 / 60);
    const std::vector<std::string> expected{"r.Awake",  "r.OnEnable",  "queued",     "hook",
                                            "r.Start",  "r.Update",    "timer",      "hook",
                                            "r.Update", "r.OnDisable", "r.OnDestroy"};
    EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace zob::engine
