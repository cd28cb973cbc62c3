/*
 * Checks a container that holds one shared instance for each type and can also make new objects
 * through factories. Bind stores an instance and returns a reference to it, Get finds it again by
 * type, and Make calls the factory, which fetches what it needs from the same context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneContext.h"

using zob::engine::SceneContext;

namespace {

struct Log {
    std::vector<std::string> lines;
};
struct First {
    explicit First(Log& l) : log(l) {}
    Log& log;
    ~First() { log.lines.push_back("~First"); }
};
struct Second {
    Second(First& f, Log& l) : first(f), log(l) {}
    First& first;  // built from the first, so it must go before it
    Log& log;
    ~Second() { log.lines.push_back("~Second"); }
};
struct Made {
    Second& second;
};

TEST(SceneContext, SharedInstancesAreReturnedAsBoundAndReleasedNewestFirst) {
    // Declared before the context because the destructors of the bound objects write to it.
    Log log;
    {
        SceneContext c;
        auto& first = c.Bind(std::make_shared<First>(log));
        c.Bind(std::make_shared<Second>(first, log));
        EXPECT_EQ(&c.Get<First>(), &first);
        EXPECT_EQ(&c.Get<Second>().first, &first);
    }
    // Second holds a reference to First, so releasing in reverse order of binding keeps that
    // reference valid for as long as it exists.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"~Second", "~First"}));
}

TEST(SceneContext, FactoriesMakeAFreshInstanceForEveryCallerFromTheBoundOnes) {
    Log log;
    SceneContext c;
    auto& first = c.Bind(std::make_shared<First>(log));
    c.Bind(std::make_shared<Second>(first, log));
    // The factory receives the context and looks up Second when it is called, so each Made is new
    // but refers to the one shared instance.
    c.BindFactory<Made>([](SceneContext& k) { return std::make_unique<Made>(Made{k.Get<Second>()}); });
    auto a = c.Make<Made>();
    auto b = c.Make<Made>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(&a->second, &c.Get<Second>());
}

TEST(SceneContext, WiringFaultsNameTheType) {
    Log log;
    SceneContext c;
    // Find answers a missing type with null, where Get and Make throw.
    EXPECT_EQ(c.Find<First>(), nullptr);
    EXPECT_THROW((void)c.Get<First>(), std::logic_error);
    EXPECT_THROW((void)c.Make<Made>(), std::logic_error);
    c.Bind(std::make_shared<First>(log));
    // A type can be bound only once; a second binding throws and does not replace the first.
    EXPECT_THROW(c.Bind(std::make_shared<First>(log)), std::logic_error);
    try {
        (void)c.Get<Second>();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Second"), std::string::npos) << e.what();
    }
}

}  // namespace
