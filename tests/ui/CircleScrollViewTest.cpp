/*
 * Turns a circular scroll view through lists of different lengths and checks which entries end up
 * where. Show() fills the view with entries named A, B, C and so on, the test asks for a step or a
 * drag, Settle() steps frames until the view takes steps again, and Arc() spells out what stands
 * on the arc with the centred entry in brackets. The expectations thus rest on the items'
 * transforms as well as on the view's own Position().
 */
#include "ui/CircleScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/templates/Templates.h"
#include "support/SteppedEngine.h"

namespace zob {
namespace {

using namespace engine;

struct Label : IViewDataContainer {
    explicit Label(std::string n) : name(std::move(n)) {}
    std::string name;
};

class CircleTestItem : public Component, public ITemplateBound, public ICircleScrollItem {
public:
    Ref<Node> _content;
    std::string shown;
    bool enabled = false;
    void BindTemplate(TemplateBinder& b) override { b.Bind(_content, "_content"); }
    engine::RectTransform& RectTransform() override { return Transform(); }
    // The cast is unchecked: the data must be a Label, as Show() makes it. ReInitialize does the
    // same, so an item reused for another entry shows the new name.
    void Initialize(const IViewDataContainer& d) override { shown = static_cast<const Label&>(d).name; }
    void ReInitialize(const IViewDataContainer& d) override { shown = static_cast<const Label&>(d).name; }
    engine::RectTransform* Content() override { return _content ? &_content->Transform() : nullptr; }
    void Enable() override { enabled = true; }
    void Disable() override { enabled = false; }
};

class CircleScrollViewTest : public zob::testing::SteppedEngine {
protected:
    CircleScrollViewTest() {
        UseResources(FixtureFolder("lobby/fixtures"));
        Templates::Of(engine).Register<CircleTestItem>("CircleTestItem");
        Node& root = Root("Page");
        view = &root.AddComponent<CircleScrollView>();
        Node& container = root.AddChild("Container");
        Node& center = container.AddChild("Center");
        // The view is added in code, so the fields it needs are filled in by hand before the first
        // Show().
        view->_container = Ref<Node>(container);
        view->_center = Ref<Node>(center);
        view->_radius = 400;
    }

    void Show(int count) {
        std::vector<ViewData> data;
        // Entry i is named by one letter, 0 as "A" and 6 as "G", so lists must stay within 26
        // entries to keep to letters.
        for (int i = 0; i < count; ++i) data.push_back(std::make_shared<Label>(std::string(1, char('A' + i))));
        view->Initialize(std::move(data), "CircleTestItem");
        Frames(1);
    }

    // The entries on the arc, from left to right, read from where the items stand.
    std::string Arc() {
        // The map sorts by x, which gives the order from left to right. Items at the same x would
        // overwrite each other, so Arc() needs them at distinct places.
        std::map<float, std::string> byX;
        for (auto* item : view->Collection()) {
            auto& t = item->RectTransform();
            byX[t.Position().x] = (item == Centred() ? "[" + Name(item) + "]" : Name(item));
        }
        std::string out;
        for (auto& [x, name] : byX) out += name;
        return out;
    }
    // The centre of the arc is at rotation 0. In mid-turn no item may be within 0.01 of it; then
    // the result is null and Arc() prints no brackets.
    ICircleScrollItem* Centred() {
        for (auto* item : view->Collection())
            if (std::fabs(item->RectTransform().LocalRotation()) < 0.01f) return item;
        return nullptr;
    }
    static std::string Name(ICircleScrollItem* item) { return static_cast<CircleTestItem*>(item)->shown; }

    // Gives up silently after 200 frames, so a test that depends on the view having settled must
    // check CanSwipe() itself.
    void Settle() {
        for (int i = 0; i < 200 && !view->CanSwipe(); ++i) Frames(1);
    }

    CircleScrollView* view = nullptr;
};

TEST_F(CircleScrollViewTest, WrapsListsOfEveryLength) {
    struct Case {
        int count;
        std::string start;
        int steps;  // negative: to the right
        std::string after;
        int position;
    };
    // Two entries still fill three places, so B stands on both sides of A. Positions wrap: five
    // steps to the right from 0 among 7 entries give -5, which is 2, entry C.
    const std::vector<Case> cases = {
        {2, "B[A]B", 1, "A[B]A", 1},  {3, "C[A]B", 1, "A[B]C", 1}, {3, "C[A]B", 2, "B[C]A", 2},
        {3, "C[A]B", -1, "B[C]A", 2}, {7, "G[A]B", 3, "C[D]E", 3}, {7, "G[A]B", -5, "B[C]D", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " entries, " + std::to_string(c.steps) + " steps");
        // The same view serves the whole table, so this also checks that a new list starts again
        // at entry 0.
        Show(c.count);
        EXPECT_EQ(Arc(), c.start);
        for (int s = 0; s < std::abs(c.steps); ++s) {
            if (c.steps > 0) view->OnScrollLeft();
            else view->OnScrollRight();
            // A step asked for before the last one has settled would be refused and the count
            // would fall short.
            Settle();
        }
        EXPECT_EQ(Arc(), c.after);
        EXPECT_EQ(view->Position(), c.position);
        // Only the centred view is enabled, and it is the one at the active slot.
        auto items = view->Collection();
        // Fatal on purpose: the loop below indexes three items.
        ASSERT_EQ(items.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(static_cast<CircleTestItem*>(items[k])->enabled, k == view->ActiveIndex());
        EXPECT_EQ(static_cast<CircleTestItem*>(items[view->ActiveIndex()]), Centred());
    }
}

TEST_F(CircleScrollViewTest, AnEmptyListShowsNothingAndIgnoresEverything) {
    Show(3);
    Show(0);  // replacing a list by an empty one removes its items
    EXPECT_TRUE(view->Collection().empty());
    EXPECT_FALSE(view->CanSwipe());
    view->OnScrollLeft();
    view->OnSwipe(60);
    view->Swipe(10);
    // Leaves time for a turn to show itself, had one been started.
    Frames(60);
    EXPECT_EQ(view->Position(), 0);
}

TEST_F(CircleScrollViewTest, AOneEntryListShowsOneEnabledItemAndRefusesSteps) {
    Show(1);
    auto items = view->Collection();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(static_cast<CircleTestItem*>(items[0])->enabled);
    view->OnScrollLeft();
    view->OnScrollRight();
    Frames(60);
    EXPECT_NEAR(items[0]->RectTransform().LocalRotation(), 0, 1e-3);

    view->OnSwipe(20);  // the unchecked turn still moves it
    Frames(60);
    EXPECT_NEAR(items[0]->RectTransform().LocalRotation(), -20, 1e-3);
    EXPECT_EQ(Name(items[0]), "A");
}

TEST_F(CircleScrollViewTest, AStepTakesThirtyFramesAndRefusesStepsUntilItHasSettled) {
    Show(3);
    view->OnScrollLeft();
    Frames(10);
    view->OnScrollLeft();  // refused: still turning
    view->OnScrollRight();
    Frames(25);
    EXPECT_EQ(view->Position(), 1);
    // 35 frames after the step its thirty frames of turning are over and the position has changed,
    // but the view is still locked.
    EXPECT_FALSE(view->CanSwipe());  // the 0.2 s settle
    Settle();
    EXPECT_EQ(Arc(), "A[B]C");
    // Items rest exactly on their places and their contents stay upright.
    for (auto* item : view->Collection()) {
        const float r = item->RectTransform().LocalRotation();
        // Rest places are multiples of 60 degrees, so -60, 0 and 60 all leave a remainder of 0.
        EXPECT_NEAR(std::fmod(std::fabs(r), 60.0f), 0, 1e-3);
        EXPECT_NEAR(item->Content()->Rotation(), 0, 1e-3);
    }
}

TEST_F(CircleScrollViewTest, AStepThatIsNoMultipleOfTwoDegreesStillEndsOnItsAngle) {
    // Spacing and step are changed together, before Show(), so that one step still brings the
    // neighbour to the centre. 45 is 22 times 2 degrees with 1 left over.
    view->_angle = 45;
    view->_swipeStep = 45;
    Show(3);
    view->OnScrollLeft();
    Settle();
    ASSERT_TRUE(view->CanSwipe());
    EXPECT_EQ(Arc(), "A[B]C");
    for (auto* item : view->Collection())
        EXPECT_NEAR(std::fmod(std::fabs(item->RectTransform().LocalRotation()), 45.0f), 0, 1e-3);
}

TEST_F(CircleScrollViewTest, OnlyMostlySidewaysDragsStep) {
    Show(3);
    PointerEventData up;
    // 10 sideways against 100 upwards: not a step. The second drag goes 40 to the left and 10
    // upwards, and moves on by one like OnScrollLeft().
    up.pressPosition = {100, 100};
    up.position = {110, 200};
    view->OnEndDrag(up);
    Frames(60);
    EXPECT_EQ(view->Position(), 0);

    PointerEventData left;
    left.pressPosition = {100, 100};
    left.position = {60, 110};
    view->OnEndDrag(left);
    Settle();
    EXPECT_EQ(view->Position(), 1);
}

}  // namespace
}  // namespace zob
