#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/templates/Templates.h"
#include "localization/LocalizedText.h"
#include "panels/LevelFieldView.h"
#include "support/LogCapture.h"
#include "support/SteppedEngine.h"
#include "table/CardViews.h"
#include "table/DeckScriptableObject.h"
#include "table/GameEndView.h"
#include "table/GameplayScreen.h"
#include "table/GameplayScreenController.h"
#include "table/TableStandIn.h"

namespace zob::testing {

// The stepped engine with the real assets, the card catalogue loaded and the card views registered;
// collects the error log's lines.
class HandsFixture : public SteppedEngine {
protected:
    HandsFixture() : SteppedEngine(Options{AssetsFolder(), std::nullopt}) {
        RegisterCardViews(engine::Templates::Of(engine));
        std::string why;
        deck = DeckScriptableObject::Load(engine::Resources::Of(engine), "deck", &why);
        EXPECT_TRUE(deck) << why;
    }

    engine::Node& Table() { return Root("Table"); }
    // The views of the table templates that a test does not compose itself: the game's result view
    // and what it holds.
    void RegisterTableParts() {
        auto& templates = engine::Templates::Of(engine);
        templates.Register<GameEndView>("GameEndView");
        templates.Register<LevelFieldView>("LevelFieldView");
        if (!templates.IsRegistered("LocalizedText")) templates.Register<LocalizedText>("LocalizedText");
    }
    // The table made from its template, its game flow on `slots` for the local player `me`, its
    // hands and seats made by `hooks`.
    GameplayScreen& OpenTable(const std::string& templateName, WebSocketEventSlots& slots, int me,
                              GameplayScreen::Collaborators hooks) {
        RegisterTableParts();
        auto& templates = engine::Templates::Of(engine);
        templates.Register("GameplayScreen", [this, &slots, me, hooks](engine::Node& n) -> engine::Component& {
            auto& s = n.AddComponent<GameplayScreen>();
            table.me = me;
            s.Inject(std::make_unique<GameplayScreenController>(
                         GameplayScreenController::Collaborators{engine.Queue(), slots, table, table, table}),
                     hooks);
            return s;
        });
        auto& screen = templates.Instantiate<GameplayScreen>(templateName, Root("Screens"));
        screen.Initialize();
        screen.Show();
        return screen;
    }
    const CardData& Data(const std::string& code) { return *deck->GetDataByCardCode(code); }

    std::shared_ptr<const DeckScriptableObject> deck;
    LogCapture errorLog{engine::LogLevel::Error};  // every error line the test logs
    TableStandIn table;  // what the table's flow asks of the rest of the game
};

}  // namespace zob::testing
