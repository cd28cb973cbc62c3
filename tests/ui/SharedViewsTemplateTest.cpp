/*
 * Checks that JSON templates fill the fields of the shared views and that the views then work with
 * those values. Each test writes its templates into a temporary folder that serves as the resource
 * root, instantiates one of them and looks at the resulting components. A wrong value in a
 * template must end in a TemplateError that names the field.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "support/SteppedEngine.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "ui/CustomBgScroll.h"
#include "ui/IconsLoaderView.h"
#include "ui/SharedViews.h"

using namespace zob;
using namespace zob::engine;
namespace fs = std::filesystem;

namespace {

struct SharedViewsTemplate : zob::testing::SteppedEngine {
    void SetUp() override {
        // Process id and test name together keep parallel runs out of each other's folders, which
        // TearDown deletes whole.
        root = fs::temp_directory_path() / ("zob-views-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "templates");
        resources = std::make_shared<Resources>(root);
        engine.SetService(resources);
        // The view types must be registered before a template that names them is instantiated.
        RegisterSharedViews(Templates::Of(engine));
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& name, std::string_view json) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once.
        std::ofstream(root / "templates" / (name + ".json")) << json;
    }
    fs::path root;
    std::shared_ptr<Resources> resources;
};

TEST_F(SharedViewsTemplate, LoaderAndScrollBindTheirAuthoredFields) {
    Write("Icon", R"({ "name": "Icon", "rect": { "sizeDelta": [80, 80] }, "components": [ { "type": "Image" } ] })");
    Write("Loading", R"({
      "name": "Loading",
      "components": [
        { "type": "IconsLoaderView", "_icons": ["@circle", "@rounded:8"], "_iconPrefab": "@Icon", "_mask": "Mask" },
        { "type": "CustomBgScroll", "_pagesList": ["Bg/P0", "Bg/P1"], "_bgRectTransform": "Bg",
          "_scrollEase": "InOutSine", "_scrollSeconds": 0.5 } ],
      "children": [
        { "name": "Mask", "rect": { "sizeDelta": [200, 300] } },
        { "name": "Bg", "rect": { "sizeDelta": [2000, 100] }, "children": [
          { "name": "P0", "rect": { "anchoredPosition": [-500, 0] } },
          { "name": "P1", "rect": { "anchoredPosition": [500, 0] } } ] } ] })");
    Node& parent = engine.GetScene().CreateRoot("Screen");
    Node& loading = Templates::Of(engine).Instantiate("Loading", parent);
    auto* loader = loading.GetComponent<IconsLoaderView>();
    auto* scroll = loading.GetComponent<CustomBgScroll>();
    ASSERT_TRUE(loader && scroll);
    EXPECT_EQ(loader->_icons.size(), 2u);
    // The template gives only the text "Mask"; binding has to turn it into a reference to the
    // child node of that name.
    ASSERT_TRUE(loader->_mask);
    EXPECT_EQ(loader->_mask->Name(), "Mask");
    EXPECT_EQ(scroll->_pagesList.size(), 2u);
    EXPECT_EQ(scroll->_scrollEase, Ease::InOutSine);
    EXPECT_FLOAT_EQ(scroll->_scrollSeconds, 0.5f);

    loader->StartAnim(0);
    Frames(10);
    // Icons are created as children of the mask, as copies of the Icon template that _iconPrefab
    // points to.
    ASSERT_FALSE(loader->_mask->Children().empty());
    EXPECT_EQ(loader->_mask->Children()[0]->Name(), "Icon");

    scroll->ScrollToPage(1);
    // The authored 0.5 seconds take 30 frames at 60 fps, so the scroll has ended by frame 40.
    Frames(40);
    // Page 1 lies at x = 500 in a background 2000 wide. Adding half the width gives 1500 from the
    // left edge, so the pivot ends at 0.75.
    EXPECT_NEAR(scroll->_bgRectTransform->Transform().Pivot().x, (500 + 1000) / 2000.0f, 1e-4);
}

TEST_F(SharedViewsTemplate, UnknownEasingFailsLoudly) {
    Write("Bad", R"({ "name": "Bad", "components": [ { "type": "CustomBgScroll", "_pagesList": [],
                      "_bgRectTransform": ".", "_scrollEase": "Wobbly" } ] })");
    Node& parent = engine.GetScene().CreateRoot("Screen");
    try {
        (void)Templates::Of(engine).Instantiate("Bad", parent);
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        // The message has to name the offending field, so that a mistake in a template can be
        // found.
        EXPECT_NE(std::string(e.what()).find("_scrollEase"), std::string::npos) << e.what();
    }
}

}  // namespace
