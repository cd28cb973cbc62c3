/*
 * Checks the easing curves and their names against fixed expectations. A table of points pins the
 * shape of each curve, and a second list feeds the rules that hold across them: both ends, the
 * midpoint of the in-out kind, and the mirroring of in and out. Both lists are kept by hand, so a
 * new curve is tested only once it is added to them. Their order matters where a test picks curves
 * by number.
 */
#include "engine/anim/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using zob::engine::Ease;
using zob::engine::EaseFromName;
using zob::engine::EaseName;
using zob::engine::Evaluate;

namespace {

struct Point {
    Ease ease;
    const char* name;
    float t;
    float expected;
};

// Reference values computed from the textbook formulas (Back overshoot 1.70158, Elastic period 0.3
// and 0.45 for in-out, amplitude 1).
const std::vector<Point> kPoints = {
    {Ease::Linear, "Linear", 0.25f, 0.25f},
    {Ease::InSine, "InSine", 0.5f, 0.29289322f},
    {Ease::OutSine, "OutSine", 0.5f, 0.70710678f},
    {Ease::InOutSine, "InOutSine", 0.25f, 0.14644661f},
    {Ease::InQuad, "InQuad", 0.5f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.5f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.25f, 0.125f},
    {Ease::InOutQuad, "InOutQuad", 0.75f, 0.875f},
    {Ease::InCubic, "InCubic", 0.5f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.5f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.25f, 0.0625f},
    {Ease::InQuart, "InQuart", 0.5f, 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.5f, 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.75f, 0.96875f},
    {Ease::InQuint, "InQuint", 0.5f, 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.5f, 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.25f, 0.015625f},
    {Ease::InExpo, "InExpo", 0.5f, 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.5f, 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.25f, 0.015625f},
    {Ease::InCirc, "InCirc", 0.5f, 0.13397460f},
    {Ease::OutCirc, "OutCirc", 0.5f, 0.86602540f},
    {Ease::InOutCirc, "InOutCirc", 0.25f, 0.06698730f},
    {Ease::InBack, "InBack", 0.5f, -0.08769750f},
    {Ease::OutBack, "OutBack", 0.5f, 1.08769750f},
    {Ease::InOutBack, "InOutBack", 0.25f, -0.09968184f},
    {Ease::InElastic, "InElastic", 0.5f, -0.015625f},
    {Ease::OutElastic, "OutElastic", 0.5f, 1.015625f},
    {Ease::OutElastic, "OutElastic", 0.1f, 1.25f},
    {Ease::InOutElastic, "InOutElastic", 0.25f, 0.011969444f},
    {Ease::InBounce, "InBounce", 0.5f, 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.5f, 0.765625f},
    {Ease::OutBounce, "OutBounce", 0.2f, 0.3025f},
    {Ease::InOutBounce, "InOutBounce", 0.25f, 0.1171875f},
};

// Linear sits at 0 and each family then takes three slots in the order in, out, in-out: InSine 1,
// OutSine 2, InOutSine 3, InQuad 4. OutCurvesMirrorInCurves relies on these positions.
const std::vector<Ease> kAll = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

}  // namespace

TEST(Easing, KnownPointsOfEveryFamily) {
    for (const Point& p : kPoints) {
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 2e-5f) << p.name << " at " << p.t;
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAll) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-6f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-6f) << static_cast<int>(e);
    }
}

TEST(Easing, InOutCurvesPassThroughTheMiddle) {
    for (Ease e : kAll) {
        // This is the enum's own number, not the position in kAll, so the enum has to keep the
        // same order of three per family.
        const int i = static_cast<int>(e);
        // Every third after Linear is an in-out curve.
        if (i == 0 || i % 3 != 0) continue;
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f) << i;
    }
}

TEST(Easing, OutCurvesMirrorInCurves) {
    // Steps one family at a time: 1 pairs InSine with OutSine, 28 pairs InBounce with OutBounce,
    // and 31 is past the end.
    for (int i = 1; i + 1 < static_cast<int>(kAll.size()); i += 3) {
        const Ease in = kAll[i];
        const Ease out = kAll[i + 1];
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f}) {
            // The out curve is the in curve run backwards and flipped: for Quad at 0.1, out gives
            // 0.19, and 1 - 0.9 * 0.9 is 0.19 too.
            EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 1e-5f) << i << " at " << t;
        }
    }
}

TEST(Easing, NamesRoundTripAndUnknownNamesAreRejected) {
    for (Ease e : kAll) EXPECT_EQ(EaseFromName(EaseName(e)), e) << EaseName(e);
    // Lookup ignores case here but needs the whole name: one extra letter at the end gives no
    // value.
    EXPECT_EQ(EaseFromName("outback"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("OutBackX"), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
}
