/*
 * Loads pictures over HTTP from a local Node server and checks what reaches the callbacks: a
 * decoded sprite, an error text, or nothing once the owner is destroyed. The server is told its
 * replies first, then the requests are started, and a frame hook polls the client at each engine
 * step until no request is pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/Object.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/resources/Sprite.h"
#include "ui/Utils.h"

// The node fixture driver lives with the network tests; this suite is built apart from them.
#include "engine/net/support/NodeProcess.h"

namespace zob {
namespace {

// The expected width of 3 and height of 2 below belong to this picture, so they change together.
constexpr const char* kPng3x2 =
    "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=";

TEST(UtilsLoadImageUrl, DecodesAPictureWithACentrePivotAndReportsFailures) {
    test::NodeProcess server{"http-server.js"};
    ASSERT_TRUE(server.Running());
    server.Command(
        {{"cmd", "respond"}, {"path", "/a.png"}, {"status", 200}, {"bodyBase64", kPng3x2}, {"type", "image/png"}});
    server.Command({{"cmd", "respond"}, {"path", "/missing.png"}, {"status", 404}, {"body", "nope"}});
    server.Command({{"cmd", "respond"}, {"path", "/text.png"}, {"status", 200}, {"body", "not a picture"}});

    engine::Engine engine;
    engine::HttpClient http;
    auto hook = engine.AddFrameHook([&](double) { http.Poll(); });
    // This client is shared by later calls that name none. It points at a local variable, so it
    // has to be reset before that variable goes out of scope.
    Utils::SetImageHttpClient(&http);

    std::shared_ptr<engine::Sprite> picture;
    std::vector<std::string> failures;
    auto base = "http://127.0.0.1:" + std::to_string(server.Port());
    engine::Object owner;
    // A failure here would add a third entry and break the count of two below.
    Utils::LoadImageUrl(
        owner, base + "/a.png", [&](auto s) { picture = s; }, [&](auto& e) { failures.push_back("a " + e); });
    for (auto path : {"/missing.png", "/text.png"})
        Utils::LoadImageUrl(
            owner, base + path, [&](auto) { failures.push_back("unexpected picture"); },
            [&, path](auto& e) { failures.push_back(path + std::string(" ") + e); });
    // Engine time is simulated but the server needs real time, hence the sleep. The cap of 20000
    // rounds ends the loop after 20 s or more if a reply never comes.
    for (int i = 0; i < 20000 && http.Pending() > 0; ++i) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Utils::SetImageHttpClient(nullptr);

    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->Height(), 2);
    EXPECT_FLOAT_EQ(picture->Pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(picture->Pivot().y, 0.5f);
    ASSERT_EQ(failures.size(), 2u);
    // The two replies may arrive in either order; sorting puts "/missing.png" before "/text.png".
    std::sort(failures.begin(), failures.end());
    EXPECT_EQ(failures[0], "/missing.png HTTP/1.1 404 Not Found");
    // Only the path prefix is compared, which leaves the wording of the decoding error free.
    EXPECT_EQ(failures[1].rfind("/text.png ", 0), 0u);

    // With the client reset, the error is reported inside the call, as no frame is stepped after
    // it.
    std::string without;
    Utils::LoadImageUrl(owner, base + "/a.png", {}, [&](auto& e) { without = e; });
    EXPECT_NE(without.find("No HTTP client"), std::string::npos);
}

TEST(UtilsLoadImageUrl, CallbacksNeverRunAfterTheOwnerIsGone) {
    test::NodeProcess server{"http-server.js"};
    ASSERT_TRUE(server.Running());
    server.Command(
        {{"cmd", "respond"}, {"path", "/a.png"}, {"status", 200}, {"bodyBase64", kPng3x2}, {"type", "image/png"}});
    server.Command({{"cmd", "respond"}, {"path", "/missing.png"}, {"status", 404}, {"body", "nope"}});
    engine::Engine engine;
    engine::HttpClient http;
    auto hook = engine.AddFrameHook([&](double) { http.Poll(); });
    const auto base = "http://127.0.0.1:" + std::to_string(server.Port());

    int calls = 0, kept = 0;
    engine::Object stays;
    {
        // No step is taken inside this block, so the client is not polled by the hook and both
        // requests outlive their owner. One would succeed and one would fail, which covers both
        // callbacks.
        engine::Object view;
        for (auto path : {"/a.png", "/missing.png"})
            Utils::LoadImageUrl(
                view, http, base + path, [&](auto) { ++calls; }, [&](auto&) { ++calls; });
    }  // the view is destroyed while its downloads are on their way
    // Shows that downloads do complete in this setup, so the zero count for the destroyed view is
    // not down to a silent server.
    Utils::LoadImageUrl(stays, http, base + "/a.png", [&](auto) { ++kept; });
    for (int i = 0; i < 20000 && http.Pending() > 0; ++i) {
        engine.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace zob
