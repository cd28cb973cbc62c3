/*
 * Checks the caching resource provider with a loader that finishes only when the test says so.
 * Loads are stored in the order they start, and finishing one by its index runs the handler the
 * provider passed in, which caches the value and answers the waiting callers.
 */
#include "localization/BaseResourceProvider.h"

#include <gtest/gtest.h>

namespace {

// Loads finish when the test says so, like a download finishing on a later frame.
class DeferredProvider : public zob::BaseResourceProvider<std::string, int> {
public:
    int loads = 0;
    std::vector<std::pair<std::string, std::function<void(int)>>> running;
    void Finish(std::size_t i, int value) { running.at(i).second(value); }

protected:
    void LoadResourceByKey(const std::string& key, std::function<void(int)> handler) override {
        ++loads;
        running.emplace_back(key, std::move(handler));
    }
};

TEST(BaseResourceProvider, CachedKeyAnswersSynchronously) {
    DeferredProvider p;
    std::vector<int> got;
    p.GetResourceByKey("en", [&](int v) { got.push_back(v); });
    EXPECT_TRUE(got.empty());
    p.Finish(0, 7);
    EXPECT_EQ(got, std::vector<int>{7});
    p.GetResourceByKey("en", [&](int v) { got.push_back(v + 1); });
    EXPECT_EQ(got, (std::vector<int>{7, 8}));  // answered inside the call
    EXPECT_EQ(p.loads, 1);
}

TEST(BaseResourceProvider, RequestsDuringALoadShareIt) {
    DeferredProvider p;
    int first = 0, second = 0;
    p.GetResourceByKey("zh", [&](int v) { first = v; });
    p.GetResourceByKey("zh", [&](int v) { second = v; });
    // A null callback is allowed: the load still starts and its value is cached. The two zh
    // requests share one load, so the count is 2.
    p.GetResourceByKey("en", nullptr);
    EXPECT_EQ(p.loads, 2);
    p.Finish(0, 5);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 5);
    EXPECT_FALSE(p.IsLoaded("en"));
    p.Finish(1, 9);
    EXPECT_TRUE(p.IsLoaded("en"));
}

TEST(BaseResourceProvider, LoadFinishingAfterTheProviderIsGoneIsDropped) {
    std::function<void(int)> late;
    {
        DeferredProvider p;
        p.GetResourceByKey("en", [](int) { FAIL() << "called after destruction"; });
        // Copied out because the list dies with the provider; the handler itself must notice that
        // its owner is gone.
        late = p.running.at(0).second;
    }
    late(1);
}

}  // namespace
