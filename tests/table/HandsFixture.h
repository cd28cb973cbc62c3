#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "table/CardViews.h"
#include "table/DeckScriptableObject.h"

namespace zob::testing {

// An engine with the real assets, stepped by frames, with the card catalogue loaded and the card
// views registered; collects error log lines.
class HandsFixture : public ::testing::Test {
protected:
    HandsFixture() {
        engine.SetService<engine::Resources>(std::make_shared<engine::Resources>(std::string(ZOB_SOURCE_DIR) + "/assets"));
        engine.SetInputBackend(std::make_unique<engine::ScriptedInputBackend>());
        RegisterCardViews(engine::Templates::Of(engine));
        std::string why;
        deck = DeckScriptableObject::Load(engine::Resources::Of(engine), "deck", &why);
        EXPECT_TRUE(deck) << why;
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    ~HandsFixture() override { engine::Log::RemoveSink(sink_); }

    engine::Node& Root(const std::string& name = "Table") { return engine.GetScene().CreateRoot(name); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames();
        }
        return done();
    }
    void Tap(engine::Node& node) {
        const auto c = node.Transform().WorldBounds().Center();
        engine::ScriptedInputBackend::Tap(engine, {c.x, c.y});
        Frames(3);
    }
    void PressKey(engine::Key key) {
        engine::ScriptedInputBackend::PressKey(engine, key);
        Frames(2);
    }
    const CardData& Data(const std::string& code) { return *deck->GetDataByCardCode(code); }

    engine::Engine engine;
    std::shared_ptr<const DeckScriptableObject> deck;
    std::vector<std::string> errors;

private:
    int sink_ = 0;
};

}  // namespace zob::testing
