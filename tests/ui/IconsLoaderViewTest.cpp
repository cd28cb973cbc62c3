/*
 * Steps a view of falling icons through time and counts the icons its prefab function makes. The
 * fixture wires up the mask, two sprites and that function by hand, and the icons become children
 * of the mask.
 */
#include "ui/IconsLoaderView.h"

#include <gtest/gtest.h>

#include "support/SteppedEngine.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/resources/ProceduralSprites.h"
#include "engine/ui/Image.h"

using namespace zob;
using namespace zob::engine;

namespace {

struct Loader : zob::testing::SteppedEngine {
    Loader() {
        Node& root = engine.GetScene().CreateRoot("Loading");
        mask = &root.AddChild("Mask");
        view = &root.AddComponent<IconsLoaderView>();
        view->_mask = *mask;
        view->_icons = {ProceduralSprites::Solid(4, 4), ProceduralSprites::Circle(4)};
        view->_iconPrefab = [this](Node& parent) -> Node& {
            Node& icon = parent.AddChild("Icon " + std::to_string(made++));
            icon.AddComponent<Image>();
            return icon;
        };
    }
    Node* mask = nullptr;
    IconsLoaderView* view = nullptr;
    int made = 0;
};

TEST_F(Loader, AnIconFallsInEveryThirdOfASecondAndNonePileUp) {
    view->StartAnim(0.5f);
    // The start delay is 0.5 s: nothing at 0.45, one icon at 0.55.
    Seconds(0.45);
    EXPECT_EQ(made, 0);
    Seconds(0.1);
    ASSERT_EQ(made, 1);
    Node& first = *mask->Children()[0];
    EXPECT_NE(first.GetComponent<Image>()->GetSprite(), nullptr);
    Seconds(0.1);
    const float y = first.Transform().AnchoredPosition().y;
    EXPECT_GT(y, 0);  // on its way down into view
    EXPECT_LT(y, IconsLoaderView::TopY);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(first.Transform().AnchoredPosition().y, 0);
    Seconds(2.75);
    // About three seconds at one icon per 0.3 s add ten to the first, making 11; counts from 10 to
    // 12 pass.
    EXPECT_NEAR(made, 1 + 3.0 / 0.3, 1.5);
    // Icons that left through the bottom are destroyed: only the last few are around.
    EXPECT_LE(mask->Children().size(), 4u);
}

TEST_F(Loader, StopsWhenTheViewIsDeactivated) {
    view->StartAnim(0.0f);
    Seconds(1.0);
    // Taken while the view is active, so any icon made after the deactivation would raise the
    // count.
    const int before = made;
    view->GetNode().SetActive(false);
    Seconds(1.0);
    EXPECT_EQ(made, before);
}

}  // namespace
