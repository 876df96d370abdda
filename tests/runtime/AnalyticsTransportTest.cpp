/*
 * Sends analytics hits through a real HTTP client to a loopback server and checks both ends: what
 * the server's handler received and what the developer log captured. Each test sends, drains the
 * client until no transfer is active, and only then looks at the results.
 */
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "runtime/Http.h"
#include "runtime/Log.h"
#include "runtime/PlatformServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qztest::LogCapture;

struct ReceivedHit {
    std::string method, contentType, body;
};

// Polls until every transfer has ended; bounded so a hung transfer fails the test instead of
// hanging it.
bool drain(rt::HttpClient& http)
{
    // 2000 rounds with a 5 ms sleep give a stuck transfer about 10 seconds before the loop gives
    // up.
    for (int i = 0; i < 2000 && http.activeCount() > 0; ++i) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return http.activeCount() == 0;
}

} // namespace

TEST(HttpAnalyticsTransport, PostsThePayloadFormEncodedAsGiven)
{
    // The HTTP server may run the handler on a thread of its own, so the list is locked both where
    // it is filled and where it is read.
    std::mutex mutex;
    std::vector<ReceivedHit> received;
    qztest::LoopbackServer server;
    server.server().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        received.push_back({ req.method, req.get_header_value("Content-Type"), req.body });
        res.status = 200;
    });
    // The payload is already percent-encoded. Encoding it a second time would turn %20 into %2520,
    // and the body comparison below would fail.
    const std::string payload = "v=1&tid=UA-00000000-1&cid=abc&t=event&ec=level&ea=won%20%26%20done&el=%D7%90";
    {
        rt::HttpClient http;
        rt::HttpAnalyticsTransport transport(http);
        LogCapture log;
        transport.send(server.url("/collect"), payload);
        ASSERT_TRUE(drain(http));
        EXPECT_FALSE(log.mentions("analytics")) << "a delivered hit is not a failure";
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].body, payload);
}

TEST(HttpAnalyticsTransport, FailureOnlyReachesTheDeveloperLog)
{
    qztest::LoopbackServer server;
    // A 503 is a completed exchange, so the failure seen here is an HTTP error status and not a
    // broken connection.
    server.server().Post("/collect", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    rt::HttpClient http;
    rt::HttpAnalyticsTransport transport(http);
    LogCapture log;
    transport.send(server.url("/collect"), "v=1");
    ASSERT_TRUE(drain(http));
    EXPECT_TRUE(log.mentions("analytics")) << (log.lines.empty() ? "" : log.lines.back());
}
