/*
 * Drives a NetworkService over real loopback HTTP against a scripted server and checks both the
 * requests it sends and the callback it answers with. A test scripts an answer for a path, issues
 * the call, then steps the engine until the HTTP client has nothing pending, because answers only
 * make progress while the engine is stepped. After that it compares the server's recorded requests
 * or its own callback counters. Cases that need other client settings build a client and service
 * of their own beside the fixture's, since the settings are handed over at construction.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/support/NetHarness.h"

namespace zob {
namespace {

using nlohmann::json;
using test::NetHarness;
using test::NodeProcess;

// Collects six bits per character and emits a byte as soon as eight are waiting; `bits` is the
// number of waiting bits minus eight. For "TWE=": T (19) gives bits -2, W (22) gives val 1238 and
// bits 4, so 1238 >> 4 = 77 is 'M'; E (4) gives val 79236 and bits 2, whose low byte after the
// shift is 97, 'a'.
std::string Base64Decode(const std::string& in) {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int val = 0, bits = -8;
    for (char c : in) {
        auto p = chars.find(c);
        // The '=' padding is outside the alphabet and ends the loop here, and so does a line break
        // or other stray character. Bits still waiting are dropped, and empty input gives an empty
        // string.
        if (p == std::string::npos) break;
        val = (val << 6) + static_cast<int>(p);
        bits += 6;
        if (bits >= 0) {
            // `val` still holds the bits of bytes already written, so the mask keeps just the
            // newest eight.
            out.push_back(static_cast<char>((val >> bits) & 0xFF));
            bits -= 8;
        }
    }
    return out;
}

// A loopback port nobody listens on.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0 and bind lets the system pick a free one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    // bind does not write the chosen port back, so it has to be read from the socket before the
    // close.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

class RequestsTest : public ::testing::Test {
protected:
    // Declared before the harness, so it is destroyed after it: the service and its client go away
    // while their server still exists.
    NodeProcess server{"http-server.js"};
    NetHarness h;

    // A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
    // is not there.
    void SetUp() override { ASSERT_TRUE(server.Running()) << "the HTTP fixture did not start"; }

    // Port 0 stands for the fixture's own server. The harness holds the service, so the returned
    // reference is good only while the harness keeps it.
    NetworkService& Make(int port = 0) {
        NetworkSettings s;
        s.apiBaseUrl = fmt::format("http://127.0.0.1:{}/api", port ? port : server.Port());
        // StartSocket can then be called for its user id alone: the connection itself finds no
        // listener.
        s.socketUrl = test::SocketUrl(ClosedPort());
        NetworkPlatform p;
        // These values come back in the expected bodies below, for example "1.2.3" as gameVersion
        // and "Debian 12" as device_version; change both together.
        p.currentPlatform = "ios";
        p.applicationVersion = "1.2.3";
        p.operatingSystem = "Debian 12";
        p.deviceName = "desk";
        p.deviceModel = "pc";
        return h.Make(s, p);
    }
    // Takes the path without "/api", which is part of the base URL, so the same text serves here
    // and in the expected paths. It must be called before the request it is meant to answer.
    void Respond(const std::string& path, int status, const std::string& body, bool raw = false) {
        server.Command({{"cmd", "respond"}, {"path", "/api" + path}, {"status", status}, {"body", body}, {"raw", raw}});
    }
    json Requests() { return server.Command({{"cmd", "requests"}})["requests"]; }
    // False when the wait gave up with a request still pending, which is why callers assert it
    // before they look at any result.
    bool Settle() {
        return h.StepUntil([&] { return h.http.Pending() == 0; });
    }
};

// Issues all the calls first and only then waits, so requests may reach the server in another
// order than the table's. Callbacks are left empty because only the outgoing side is checked.
TEST_F(RequestsTest, EveryOperationPostsItsBodyToItsPath) {
    auto& net = Make();
    net.StartSocket("jwt", 7);  // adds the per-user paths

    AuthRequestBody auth;
    auth.name = "Zo\u00e9 \u5f20";
    auth.uid = "u-1";
    BuyProductRequestBody buy;
    buy.token = "receipt-token";
    buy.userId = 7;
    buy.platform = "ios";
    // The amount has to be written as text that parses to exactly the double 0.99. The float
    // merely widened would be about 0.9900000095 and would compare unequal.
    buy.params = BuyProductRequestParams{7, 0.99f, std::string("USD"), std::string("rcpt")};
    LeaderboardRequestBody board;
    board.type = 1;
    GetOffersRequestBody offers;
    offers.screen = "lobby";
    offers.platform = "android";  // overwritten: the offers are always asked for as ios
    // Replaced on the way out as well: the expected body has "afterLaunch". The user id, not set
    // here, is expected as the 7 given to StartSocket.
    offers.action = "other";

    // The body is parsed before it is compared, so key order and spacing do not matter. A null
    // member does: leaving the key out is not equal to sending null.
    struct Case {
        std::function<void()> call;
        std::string path;
        const char* body;
    };
    std::vector<Case> cases = {
        {[&] { net.CheckImmediatelyUpdate({}, {}); }, "/checkImmediatelyUpdate",
         R"({"gameVersion":"1.2.3","deviceType":"ios"})"},
        {[&] { net.UserAuth(auth, {}, {}); }, "/auth/pavendri",
         R"({"access_token":null,"uid":"u-1","userId":null,"name":"Zo\u00e9 \u5f20","device_version":"Debian 12","device_type":"desk",
             "device_model":"pc","game_version":"1.2.3","avatarUrl":null,"socialAvatarUrl":null,"gender":null,"platform":null,
             "zone":null,"email":null,"onesignalId":null})"},
        {[&] { net.GetRooms({}, {}); }, "/config/getRooms", R"({"uid":7,"zone":null})"},
        {[&] { net.GetStoreItems({}, {}); }, "/config/getStoreItems", R"({"userId":7,"platform":null})"},
        {[&] { net.CheckLevelUp({}, {}); }, "/checkLevelUp", R"({"userId":7})"},
        {[&] { net.UpdateUserInfo({}, {}); }, "/userUpdates", R"({"userId":7})"},
        {[&] { net.GetMagicCardData({}, {}); }, "/magicCardsData/?user_id=7&platform=ios", R"({"userId":7})"},
        {[&] { net.MagicCardsOpened({}, {}); }, "/magicCardsOpened/?user_id=7&platform=ios", R"({"userId":7})"},
        {[&] { net.TryViewVideoAds({}, {}); }, "/try_view_video/?user_id=7&platform=ios", R"({"userId":7})"},
        {[&] { net.VideoViewed({}, {}); }, "/video_viewed/?user_id=7&platform=ios", R"({"userId":7})"},
        {[&] { net.BuyProduct(buy, {}, {}); }, "/buy_chips_new",
         R"({"token":"receipt-token","userId":7,"platform":"ios","params":{"userId":7,"amount":0.99,"currency":"USD","receipt":"rcpt"}})"},
        {[&] { net.CheckNotifications({}, {}); }, "/checkNotifications", R"({"userId":7})"},
        {[&] { net.GetAvailableOffers({}, {}, "lobby"); }, "/config/getAvailableOffers",
         R"({"userId":7,"screen":"lobby"})"},
        {[&] { net.GetLeaderboardData(board, {}, {}); }, "/getLeaderboard", R"({"userId":7,"type":1})"},
        {[&] { net.GetOffers(offers, {}, {}); }, "/getOffers",
         R"({"userId":7,"screen":"lobby","action":"afterLaunch","popup":false,"type":null,"result":null,"platform":"ios",
             "version":"1.2.3","state":null})"},
    };
    for (auto& c : cases) c.call();
    ASSERT_TRUE(Settle());
    json requests = Requests();
    // The paths in the table are all different, so equal counts together with every path being
    // found mean that each request was sent exactly once.
    ASSERT_EQ(requests.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        // Sent in order, one connection each: find the request by its path.
        json found;
        // The URL is compared with its query string, so a missing "?user_id=7&platform=ios" leaves
        // `found` null and fails the assertion below.
        for (auto& r : requests)
            if (r["url"] == "/api" + cases[i].path) found = r;
        ASSERT_TRUE(found.is_object());
        EXPECT_EQ(found["method"], "POST");
        EXPECT_EQ(found["headers"]["content-type"], "application/json");
        // The token given to StartSocket must not turn up as a header on the HTTP requests.
        EXPECT_FALSE(found["headers"].contains("authorization"));
        std::string body = Base64Decode(found["body"].get<std::string>());
        // With exceptions off, a malformed body becomes a discarded value that equals nothing, so
        // the check fails and prints the body instead of throwing.
        json sent = json::parse(body, nullptr, false);
        EXPECT_EQ(sent, json::parse(cases[i].body)) << body;
        if (cases[i].path == "/auth/pavendri") {
            // UTF-8 on the wire, not "?" for every letter outside ASCII.
            EXPECT_NE(body.find("Zo\xc3\xa9 \xe5\xbc\xa0"), std::string::npos) << body;
        }
    }
}

// Pins the edges: 200, 299 and 304 go to the success callback, while 302, 401 and 503 go to the
// failure callback with the status and its phrase.
TEST_F(RequestsTest, SuccessRangeAndFailureReasonPhrase) {
    enum class Expect { Success, SuccessWithoutBody, Failure };
    struct Case {
        int status;
        bool raw;
        Expect expect;
        const char* reason;
    };
    // HTTP gives a 304 no body: it still reaches the success callback, with an empty answer.
    for (Case c :
         {Case{200, false, Expect::Success, ""}, Case{299, false, Expect::Success, ""},
          Case{304, true, Expect::SuccessWithoutBody, ""}, Case{503, false, Expect::Failure, "Service Unavailable"},
          Case{401, false, Expect::Failure, "Unauthorized"}, Case{302, true, Expect::Failure, "Found"}}) {
        SCOPED_TRACE(c.status);
        Lumbermill::SetEnabled(true);
        zob::testing::LogCapture log;
        auto& net = Make();
        Respond("/checkImmediatelyUpdate", c.status,
                R"({"updateAvailable":true,"url":"https://x","force":true,"version":"9"})", c.raw);
        int successes = 0, failures = 0, failStatus = 0;
        std::string failMessage;
        CheckImmediatelyUpdateData answer;
        net.CheckImmediatelyUpdate(
            [&](const CheckImmediatelyUpdateData& d) {
                ++successes;
                answer = d;
            },
            [&](int status, const std::string& message) {
                ++failures;
                failStatus = status;
                failMessage = message;
            });
        ASSERT_TRUE(Settle());
        // One more frame lets anything still queued on the engine run before the counters are
        // read.
        h.StepFrames(1);
        switch (c.expect) {
            case Expect::Success:
                EXPECT_EQ(successes, 1);
                EXPECT_TRUE(answer.updateAvailable);
                EXPECT_TRUE(answer.force);
                EXPECT_EQ(answer.url, "https://x");
                break;
            case Expect::SuccessWithoutBody:
                EXPECT_EQ(successes, 1);
                EXPECT_EQ(failures, 0);
                // The scripted body says true, so false shows that the answer is a default one and
                // not decoded from that text.
                EXPECT_FALSE(answer.updateAvailable);
                EXPECT_TRUE(log.Contains("Request success"));
                EXPECT_FALSE(log.Contains("Request failed"));
                break;
            case Expect::Failure:
                EXPECT_EQ(successes, 0);
                EXPECT_EQ(failures, 1);
                EXPECT_EQ(failStatus, c.status);
                EXPECT_EQ(failMessage, c.reason);
                EXPECT_TRUE(log.Contains(fmt::format("Status code : {} Message {}", c.status, c.reason)));
                break;
        }
    }
}

TEST_F(RequestsTest, AnUnreadableAnswerCallsNeitherCallback) {
    int calls = 0;
    // Takes any arguments, so one counter fits both the success and the failure signature.
    auto count = [&](auto&&...) { ++calls; };
    auto& net = Make();
    Respond("/config/getRooms", 200, "this is not json");
    net.GetRooms(count, count);
    ASSERT_TRUE(Settle());
    // Zero calls proves something only if a late callback had the chance to run, hence the extra
    // frames.
    h.StepFrames(2);
    EXPECT_EQ(calls, 0);
}

// A request that gets no whole answer says so through its failure callback, with status 0.
TEST_F(RequestsTest, RefusedTimedOutCutAndOversizedRequestsReportAFailure) {
    struct Case {
        const char* name;
        json route;  // how the server answers; null: nobody listens
        const char* error;
        long totalTimeoutMs = 0;  // 0: the client's default
    };
    // "onnect" matches the word with either a small or a capital c, and an empty text matches any
    // message. The oversized body is 1000 bytes sent 100 times, 100000 against a limit of 50000.
    // The dripped one needs 20000 / 200 = 100 seconds, far beyond its 3000 ms.
    const Case cases[] = {
        {"refused", nullptr, "onnect"},
        {"silent", {{"hang", true}}, "too slow"},
        {"cut", {{"cut", true}, {"body", std::string(4000, 'x')}}, ""},
        {"oversized", {{"body", std::string(1000, 'x')}, {"repeat", 100}}, "larger than 50000 bytes"},
        // A byte a second never stops by itself: the default low-speed limit ends it.
        {"trickled", {{"trickle", 1}, {"body", std::string(200, 'x')}}, "too slow"},
        // Fast enough for the low-speed limit, too long for the whole request.
        {"dripped", {{"trickle", 200}, {"body", std::string(20000, 'x')}}, "timed out", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::HttpClientSettings settings;
        // The silent server is given up after a second; a drip faster than the limit only by the total.
        settings.lowSpeedSeconds = c.totalTimeoutMs ? 10 : 1;
        // A zero leaves the client's own total limit in place, so in those cases another limit has
        // to end the request.
        if (c.totalTimeoutMs) settings.totalTimeoutMs = c.totalTimeoutMs;
        settings.maxAnswerBytes = 50000;
        // Order matters from here on: the hook and the service both refer to this client and are
        // declared after it, so they are destroyed first. The hook stays in scope for the whole
        // pass because h.engine's steps drive the client through it.
        engine::HttpClient http(settings);
        auto hook = http.DriveFrom(h.engine);
        NetworkSettings s;
        s.apiBaseUrl = fmt::format("http://127.0.0.1:{}/api", c.route.is_null() ? ClosedPort() : server.Port());
        NetworkService net(s, {}, *h.prefs.prefs, http, h.engine.Queue(), {});
        if (!c.route.is_null()) {
            json route = c.route;
            route["cmd"] = "respond";
            route["path"] = "/api/config/getRooms";
            route["status"] = 200;
            server.Command(route);
        }
        // Starts at -1 so that the expected status 0 can only have come from the callback.
        int successes = 0, failures = 0, status = -1;
        std::string message;
        net.GetRooms([&](const RoomsResponse&) { ++successes; },
                     [&](int st, const std::string& m) {
                         ++failures;
                         status = st;
                         message = m;
                     });
        ASSERT_TRUE(h.StepUntil([&] { return http.Pending() == 0; }, 20));
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(message.empty());
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
}

TEST_F(RequestsTest, APostNeverFollowsARedirect) {
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        server.Command({{"cmd", "respond"},
                        {"path", "/api/checkImmediatelyUpdate"},
                        {"status", status},
                        {"body", ""},
                        {"location", "/elsewhere"}});
        auto& net = Make();
        // The server keeps the requests of earlier passes, so the check is on growth: exactly one
        // more than before. A followed redirect would add a second one for /elsewhere.
        const std::size_t before = Requests().size();
        int failStatus = 0;
        std::string failMessage;
        net.CheckImmediatelyUpdate({}, [&](int st, const std::string& m) {
            failStatus = st;
            failMessage = m;
        });
        ASSERT_TRUE(Settle());
        EXPECT_EQ(failStatus, status);
        EXPECT_EQ(failMessage, engine::HttpClient::StandardReason(status));
        auto requests = Requests();
        ASSERT_EQ(requests.size(), before + 1) << "the body went somewhere else too";
        EXPECT_EQ(requests.back()["method"], "POST");
    }
}

TEST_F(RequestsTest, TheFailureMessageIsAlwaysTheReasonPhrase) {
    struct Case {
        int status;
        const char* sent;  // the status line's phrase as the server writes it
        const char* reason;
    };
    // An empty phrase is filled in from the standard ones (503, 425), and a phrase the server did
    // send is kept even when unusual ("Broken Today"). 599 has no standard phrase, so its message
    // is empty.
    for (Case c :
         {Case{503, "", "Service Unavailable"}, Case{425, "", "Too Early"}, Case{502, "Bad Gateway", "Bad Gateway"},
          Case{500, "Broken Today", "Broken Today"}, Case{599, "", ""}}) {
        SCOPED_TRACE(c.status);
        server.Command({{"cmd", "respond"},
                        {"path", "/api/checkImmediatelyUpdate"},
                        {"status", c.status},
                        {"body", "{}"},
                        {"raw", true},
                        {"reason", c.sent}});
        auto& net = Make();
        int failStatus = 0;
        // Without this start value the empty message expected for 599 would look the same as one
        // never written.
        std::string failMessage = "untouched";
        net.CheckImmediatelyUpdate({}, [&](int st, const std::string& m) {
            failStatus = st;
            failMessage = m;
        });
        ASSERT_TRUE(Settle());
        EXPECT_EQ(failStatus, c.status);
        EXPECT_EQ(failMessage, c.reason);
    }
}

TEST_F(RequestsTest, AnswersOfAGoneServiceReportNothing) {
    int calls = 0;
    Make().GetRooms([&](const RoomsResponse&) { ++calls; }, [&](int, const std::string&) { ++calls; });
    // No engine step lies between the call and this reset, so the callbacks cannot have run yet.
    // The HTTP client belongs to the harness and outlives the service, which lets the wait below
    // still finish.
    h.net.reset();  // the scene reloads while the request is in flight
    ASSERT_TRUE(Settle());
    EXPECT_EQ(calls, 0);
}

TEST_F(RequestsTest, RoomsAnswerReadsAsAMapOfLobbyItems) {
    auto& net = Make();
    // The first room has an unknown key, which must be ignored; the second leaves out several,
    // which must keep their defaults, such as visibility false.
    Respond("/config/getRooms", 200,
            R"({"duel":{"type":"duel","bet":100,"currency":"gold","rake":5,"percent":10,"minLevel":0,"visibility":true,
                "playersCount":2,"extra":"ignored"},"party":{"type":"party","bet":200,"playersCount":4}})");
    RoomsResponse rooms;
    bool done = false;
    net.GetRooms(
        [&](const RoomsResponse& r) {
            rooms = r;
            done = true;
        },
        {});
    ASSERT_TRUE(h.StepUntil([&] { return done; }));
    // Checked before the lookups because operator[] adds a default entry for a missing name.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms["duel"].bet, 100);
    EXPECT_EQ(rooms["duel"].playersCount, 2);
    EXPECT_TRUE(rooms["duel"].visibility);
    EXPECT_EQ(rooms["party"].playersCount, 4);
    EXPECT_FALSE(rooms["party"].visibility);
}

}  // namespace
}  // namespace zob

namespace zob {
namespace {

TEST(RequestsTls, CertificatesAreVerifiedAndATrustedOneIsAccepted) {
    test::SelfSignedCert cert;
    ASSERT_TRUE(cert.ok) << "openssl could not make a certificate";
    test::NodeProcess server{"http-server.js", {"--tls", cert.cert, cert.key}};
    ASSERT_TRUE(server.Running());
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted" : "untrusted");
        test::TempPreferences prefs;
        engine::Engine engine;
        NetworkSettings s;
        s.apiBaseUrl = fmt::format("https://127.0.0.1:{}/api", server.Port());
        // A self-signed certificate is its own issuer, so the file serves directly as the trusted
        // authority.
        if (trusted) s.trustedCaFile = cert.cert;
        engine::HttpClient http(s.Http());
        auto hook = http.DriveFrom(engine);
        NetworkService net(s, {}, *prefs.prefs, http, engine.Queue(), {});
        int calls = 0, failStatus = -1;
        net.CheckImmediatelyUpdate([&](const CheckImmediatelyUpdateData&) { ++calls; },
                                   [&](int st, const std::string&) {
                                       ++calls;
                                       failStatus = st;
                                   });
        // There is no harness here, so the engine is stepped by hand. The 1 ms sleeps bound the
        // wait at 30000 passes, at least 30 seconds, after which the pending check fails.
        for (int i = 0; i < 30000 && http.Pending() > 0; ++i) {
            engine.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(http.Pending(), 0u);
        EXPECT_EQ(calls, 1);
        // Both callbacks add to `calls`, so the status tells them apart: -1 means the success
        // callback ran, 0 that the failure callback did.
        EXPECT_EQ(failStatus, trusted ? -1 : 0) << "an unverified peer gives no answer, and the caller hears so";
    }
}

}  // namespace
}  // namespace zob
