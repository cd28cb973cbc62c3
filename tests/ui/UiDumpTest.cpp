/*
 * Builds a small screen of boxes in different states, steps one frame and checks the flat list of
 * entries collected from the engine. Each box stands for one rule: drawn with text, drawn and
 * clickable, transparent, inactive, or drawn but deaf to input. The same list is then turned into
 * JSON and parsed back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "support/SteppedEngine.h"
#include "ui/UiDump.h"

using namespace zob;
using namespace zob::engine;

namespace {

struct Dump : zob::testing::SteppedEngine {
    // The result points into the vector passed in, so it is valid for as long as that vector
    // lives; null means no entry has the name.
    const UiDump::Entry* Find(const std::vector<UiDump::Entry>& all, const std::string& name) {
        for (const auto& e : all)
            if (e.name == name) return &e;
        return nullptr;
    }
};

TEST_F(Dump, ListsWhatIsDrawnWithRectangleTextAndInput) {
    Node& root = Root("Screen");
    Box(root, "Label", {100, 50}, {200, 40}).AddComponent<Text>().SetText("你好");
    Node& ok = Box(root, "Ok", {300, 300}, {120, 60});
    ok.AddComponent<Image>();
    ok.AddComponent<Button>();
    Node& hidden = Box(root, "Hidden", {10, 10}, {10, 10});
    hidden.AddComponent<Image>();
    hidden.AddComponent<CanvasGroup>().SetAlpha(0);
    Node& off = Box(root, "Off", {10, 10}, {10, 10});
    off.AddComponent<Image>();
    off.SetActive(false);
    Node& blocked = Box(root, "Blocked", {500, 500}, {50, 50});
    // With its raycaster off the box must still be listed as drawn, but with takesInput false
    // although it has a button.
    blocked.AddComponent<Raycaster>().SetEnabled(false);
    blocked.AddComponent<Image>();
    blocked.AddComponent<Button>();
    Frames(1);

    const auto all = UiDump::Collect(engine);
    const auto* label = Find(all, "Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "你好");
    // The box is given by its centre and size, the entry by its corner: x = 100 - 200 / 2 = 0, y =
    // 50 - 40 / 2 = 30.
    EXPECT_FLOAT_EQ(label->x, 0);
    EXPECT_FLOAT_EQ(label->y, 30);
    EXPECT_FLOAT_EQ(label->width, 200);
    EXPECT_FALSE(label->takesInput);
    ASSERT_NE(Find(all, "Ok"), nullptr);
    EXPECT_TRUE(Find(all, "Ok")->takesInput);
    EXPECT_EQ(Find(all, "Hidden"), nullptr);
    EXPECT_EQ(Find(all, "Off"), nullptr);
    ASSERT_NE(Find(all, "Blocked"), nullptr);
    EXPECT_FALSE(Find(all, "Blocked")->takesInput);

    ok.GetComponent<Button>()->SetInteractable(false);
    // The temporary list lives until the end of this expression, long enough for the read; a
    // pointer kept from it would dangle.
    EXPECT_FALSE(Find(UiDump::Collect(engine), "Ok")->takesInput);

    const auto json = nlohmann::json::parse(UiDump::ToJson(all));
    ASSERT_TRUE(json.is_array());
    EXPECT_EQ(json[0]["path"], "Screens/Screen/Label");
    EXPECT_EQ(json[0]["text"], "你好");
    EXPECT_EQ(json[0]["rect"]["height"], 40);
}

}  // namespace
