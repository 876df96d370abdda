// The HTTP client against real loopback servers, polled the way the frame loop polls it.
#include "runtime/Http.h"

#include "LoopbackServer.h"
#include "TestPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using rt::HttpFailure;
using rt::HttpRequest;
using rt::HttpResult;
using qztest::RefusingPort;

constexpr auto kFrame = 16ms;
// Twenty seconds of frames: far more than any answer here needs on a loaded machine. Waits end as
// soon as the answer is in, so a large budget costs nothing.
constexpr int kMaxFrames = 1250;

// Polls once a frame until `finished` holds or the frame budget is spent.
template<typename Predicate>
bool pumpUntil(rt::HttpClient& client, Predicate finished, int maxFrames = kMaxFrames)
{
    for (int frame = 0; frame < maxFrames; ++frame) {
        client.poll();
        if (finished())
            return true;
        std::this_thread::sleep_for(kFrame);
    }
    return finished();
}

// `text` as a gzip stream (RFC 1952), as a server sends it with "Content-Encoding: gzip".
std::string gzipped(const std::string& text)
{
    z_stream z {};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY); // +16: gzip framing
    std::string out(deflateBound(&z, uLong(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

HttpRequest get(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest()
    {
        auto& http = server.server();
        http.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string lines;
            for (const auto& [name, value] : req.params)
                lines += name + "\t" + value + "\n";
            res.set_content(lines, "text/plain");
        });
        http.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Test") + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                "text/plain");
        });
        http.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("/target", std::stoi(req.matches[1]));
        });
        http.Post(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("/target", std::stoi(req.matches[1]));
        });
        http.Get("/target", [](const httplib::Request&, httplib::Response& res) { res.set_content("GET", "text/plain"); });
        http.Post("/target", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("POST " + req.body, "text/plain");
        });
        http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status page", "text/plain");
        });
        http.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream", [this](size_t, size_t, httplib::DataSink& sink) {
                sink.write(std::string(100, 'a').data(), 100);
                lastByteAt = SteadyClock::now().time_since_epoch().count();
                waitForRelease();
                return false;
            });
        });
        http.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(200, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    std::this_thread::sleep_for(100ms);
                return sink.write("0123456789", 10);
            });
        });
        // Bytes spaced `gap` ms apart, `size` at a time: never idle for long, at any speed.
        http.Get(R"(/drip/(\d+)/(\d+)/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            size_t size = std::stoul(req.matches[1]);
            auto gap = std::chrono::milliseconds(std::stoi(req.matches[2]));
            size_t total = std::stoul(req.matches[3]);
            res.set_content_provider(total, "application/octet-stream", [this, size, gap, total](size_t offset, size_t, httplib::DataSink& sink) {
                if (release)
                    return false;
                std::this_thread::sleep_for(gap);
                std::string piece(std::min(size, total - offset), 'd');
                return sink.write(piece.data(), piece.size());
            });
        });
        // Compressed as a spreadsheet export is: the body is gzip, decoded by the client.
        http.Get(R"(/gzip/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipped(std::string(std::stoul(req.matches[1]), 'z') + "סוף"), "text/csv; charset=utf-8");
        });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2000, 'x'), "application/octet-stream");
        });
        http.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 2000)
                    sink.done();
                else
                    sink.write(std::string(500, 'x').data(), 500);
                return true;
            });
        });
        http.Get("/reset", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write(std::string(100, 'a').data(), 100);
                return false; // the server drops the connection with 900 bytes owed
            });
        });
        http.Get("/invalid-utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok \xff \xc0\xaf \xed\xa0\x80 \xe2\x82 end \xd7\xa9", "text/plain");
        });
        http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            waitForRelease();
            res.set_content("late", "text/plain");
        });
        http.Get("/pair", [this](const httplib::Request&, httplib::Response& res) {
            ++pairArrivals;
            auto giveUp = SteadyClock::now() + 2s;
            while (pairArrivals < 2 && SteadyClock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(20ms); // answers only once the test has seen both arrive
            res.set_content("pair", "text/plain");
        });
        http.Get("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("fast", "text/plain"); });
    }

    void TearDown() override { release = true; }

    void waitForRelease()
    {
        auto giveUp = SteadyClock::now() + 3s;
        while (!release && SteadyClock::now() < giveUp)
            std::this_thread::sleep_for(2ms);
    }

    HttpResult fetch(HttpRequest request)
    {
        std::optional<HttpResult> result;
        client.send(std::move(request), [&](const HttpResult& r) { result = r; });
        EXPECT_TRUE(pumpUntil(client, [&] { return result.has_value(); })) << "no answer within the frame budget";
        return result.value_or(HttpResult {});
    }

    // Declared in this order so the client closes its connections before the server stops.
    std::atomic<bool> release { false };
    std::atomic<SteadyClock::rep> lastByteAt { 0 };
    std::atomic<int> pairArrivals { 0 };
    qztest::LoopbackServer server;
    rt::HttpClient client;
};

TEST(HttpUrlTest, QueryFieldsArePercentEncodedAndJoined)
{
    struct Case {
        std::string url;
        std::vector<std::pair<std::string, std::string>> query;
        std::string expected;
    };
    const Case cases[] = {
        { "http://h/p", {}, "http://h/p" },
        { "http://h/p", { { "a", "1" }, { "b", "2" } }, "http://h/p?a=1&b=2" },
        { "http://h/p?x=0", { { "a", "1" } }, "http://h/p?x=0&a=1" },
        { "http://h/p?", { { "a", "1" } }, "http://h/p?a=1" },
        { "http://h/p#top", { { "a", "1" } }, "http://h/p?a=1#top" },
        { "http://h/p", { { "a b&c", "x=y+z%" } }, "http://h/p?a%20b%26c=x%3Dy%2Bz%25" },
        { "http://h/p", { { "k", "AZaz09-._~/?#" } }, "http://h/p?k=AZaz09-._~%2F%3F%23" },
        { "http://h/p", { { "k", "\xd7\xa9" } }, "http://h/p?k=%D7%A9" },
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.query = c.query;
        EXPECT_EQ(rt::buildRequestUrl(request), c.expected) << c.url;
    }
}

TEST_F(HttpClientTest, QueryFieldsArriveIntact)
{
    HttpRequest request = get(server.url("/echo?fixed=1"));
    request.query = {
        { "amp&eq=", "a&b=c" },
        { "plus", "1+1 = 2" },
        { "pct", "100%" },
        { "hebrew", "שלום עולם" },
        { "reserved", "/?#" },
    };
    HttpResult result = fetch(request);
    ASSERT_TRUE(result.ok()) << result.errorText;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body,
        "amp&eq=\ta&b=c\n"
        "fixed\t1\n"
        "hebrew\tשלום עולם\n"
        "pct\t100%\n"
        "plus\t1+1 = 2\n"
        "reserved\t/?#\n");
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders)
{
    HttpRequest request = get(server.url("/post"));
    request.method = "POST";
    request.headers = { { "X-Test", "yes" }, { "Content-Type", "application/json" } };
    request.body = R"({"answer":"כן"})" + std::string(2000, ' '); // long enough that curl would ask for 100-continue
    HttpResult result = fetch(request);
    ASSERT_TRUE(result.ok()) << result.errorText;
    EXPECT_EQ(result.body, "yes|application/json|" + request.body);
}

TEST_F(HttpClientTest, RedirectsAreFollowed)
{
    struct Case {
        int status;
        std::string method;
        std::string expectedBody;
    };
    const Case cases[] = {
        { 302, "GET", "GET" },
        { 307, "GET", "GET" },
        { 307, "POST", "POST payload" }, // 307 keeps the method and the body
    };
    for (const Case& c : cases) {
        HttpRequest request = get(server.url("/redirect/" + std::to_string(c.status)));
        request.method = c.method;
        request.body = "payload";
        HttpResult result = fetch(request);
        ASSERT_TRUE(result.ok()) << c.status << " " << result.errorText;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, c.expectedBody);
        EXPECT_EQ(result.effectiveUrl, server.url("/target"));
    }
}

TEST_F(HttpClientTest, FailuresAreClassified)
{
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    qztest::UntrustedTlsPort tls;
    struct Case {
        std::string url;
        HttpFailure failure;
        long status;
    };
    const Case cases[] = {
        { server.url("/status/404"), HttpFailure::Io, 404 },
        { server.url("/status/500"), HttpFailure::Io, 500 },
        { "http://127.0.0.1:" + std::to_string(refusing.port()) + "/", HttpFailure::Io, 0 },
        { "https://127.0.0.1:" + std::to_string(server.port()) + "/fast", HttpFailure::Security, 0 }, // no TLS there
        { tls.url("/"), HttpFailure::Security, 0 }, // certificate not trusted
        { "ftp://127.0.0.1/", HttpFailure::Other, 0 },
    };
    for (const Case& c : cases) {
        HttpResult result = fetch(get(c.url));
        EXPECT_EQ(result.failure, c.failure) << c.url << ": " << result.errorText;
        EXPECT_EQ(result.status, c.status) << c.url;
        EXPECT_FALSE(result.errorText.empty()) << c.url;
        EXPECT_FALSE(result.idleTimedOut || result.bodyTooLarge) << c.url;
    }
}

TEST_F(HttpClientTest, StalledBodyEndsAsIdleTimeoutWithinAFrame)
{
    HttpRequest request = get(server.url("/stall"));
    request.idleTimeoutMs = 300;
    std::optional<HttpResult> result;
    SteadyClock::time_point endedAt;
    client.send(request, [&](const HttpResult& r) {
        endedAt = SteadyClock::now();
        result = r;
    });
    ASSERT_TRUE(pumpUntil(client, [&] { return result.has_value(); }));
    EXPECT_EQ(result->failure, HttpFailure::Io);
    EXPECT_TRUE(result->idleTimedOut);
    SteadyClock::time_point lastByte { SteadyClock::duration(lastByteAt.load()) };
    auto sinceLastByte = std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - lastByte);
    // Correctness bounds, not a speed goal: never before the limit, and ended by it rather than by
    // anything much later (on a loaded machine the frame after the limit may come late).
    EXPECT_GE(sinceLastByte.count(), 300);
    EXPECT_LE(sinceLastByte.count(), 300 + 4000);
}

// The frame loop sleeps in wait() instead of polling every frame: the wait must end when an
// answer's bytes arrive, when a running request's idle limit falls due (no byte will wake it),
// and when a descriptor of the caller's becomes ready. Waits are given long limits here, so a
// wait that only ended at its limit shows up as a run far over the bounds.
TEST_F(HttpClientTest, WaitEndsWhenTheAnswerArrivesOrTheIdleLimitFallsDue)
{
    std::vector<rt::WaitDescriptor> none;
    std::optional<HttpResult> echo;
    HttpRequest request = get(server.url("/echo"));
    request.query = { { "a", "1" } };
    const SteadyClock::time_point sent = SteadyClock::now();
    client.send(request, [&](const HttpResult& r) { echo = r; });
    int waits = 0;
    while (!echo && waits < 50) {
        client.wait(none, 20000);
        client.poll();
        ++waits;
    }
    ASSERT_TRUE(echo.has_value());
    EXPECT_TRUE(echo->ok()) << echo->errorText;
    EXPECT_EQ(echo->body, "a\t1\n");
    EXPECT_LT(SteadyClock::now() - sent, 5s) << "a wait ran to its limit instead of waking for the answer";

    HttpRequest stall = get(server.url("/stall"));
    stall.idleTimeoutMs = 300;
    std::optional<HttpResult> stalled;
    SteadyClock::time_point endedAt;
    client.send(stall, [&](const HttpResult& r) {
        endedAt = SteadyClock::now();
        stalled = r;
    });
    for (waits = 0; !stalled && waits < 50; ++waits) {
        client.wait(none, 20000);
        client.poll();
    }
    ASSERT_TRUE(stalled.has_value());
    EXPECT_TRUE(stalled->idleTimedOut);
    SteadyClock::time_point lastByte { SteadyClock::duration(lastByteAt.load()) };
    auto sinceLastByte = std::chrono::duration_cast<std::chrono::milliseconds>(endedAt - lastByte);
    // Correctness bounds, not a speed goal: not before the limit, and far before the wait's own
    // 20-second limit (a loaded machine may wake the test late).
    EXPECT_GE(sinceLastByte.count(), 300);
    EXPECT_LE(sinceLastByte.count(), 300 + 4000);
}

TEST_F(HttpClientTest, WaitEndsForADescriptorOfTheCallers)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::vector<rt::WaitDescriptor> extra { { pipeEnds[0], POLLIN, 0 } };
    client.wait(extra, 10); // nothing written: the limit ends it
    EXPECT_EQ(extra[0].revents, 0);

    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    const SteadyClock::time_point before = SteadyClock::now();
    client.wait(extra, 20000);
    EXPECT_TRUE(extra[0].revents & POLLIN);
    EXPECT_LT(SteadyClock::now() - before, 5s);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(HttpClientTest, SlowButSteadyBodyIsNotCutOff)
{
    HttpRequest request = get(server.url("/trickle"));
    // The whole body takes about two seconds, longer than the limit; each gap is 100 ms, fifteen
    // times below it, so however loaded the machine, no gap comes near the limit.
    request.idleTimeoutMs = 1500;
    HttpResult result = fetch(request);
    ASSERT_TRUE(result.ok()) << result.errorText;
    std::string expected;
    for (int i = 0; i < 20; ++i)
        expected += "0123456789";
    EXPECT_EQ(result.body, expected);
}

TEST_F(HttpClientTest, TransferBelowTheLowSpeedForAWholeWindowIsAStall)
{
    // 100 bytes a second over a 1000 ms window asks for 100 bytes in each window. The drips that
    // stall give a tenth or a fifth of that (a loaded machine only slows them further); the one
    // that does not gives ten times as much, so only a machine ten times slower could stall it.
    struct Case {
        const char* name;
        const char* path; // piece size / gap in ms / total bytes
        bool stalls;
    };
    const Case cases[] = {
        { "a byte every 50 ms", "/drip/1/50/2000", true },
        { "a byte every 100 ms", "/drip/1/100/2000", true },
        { "fifty bytes every 50 ms for a second", "/drip/50/50/1000", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = get(server.url(c.path));
        request.idleTimeoutMs = 3000; // the gaps never reach it: only the low speed can end a drip
        request.lowSpeedBytesPerSecond = 100;
        request.lowSpeedWindowMs = 1000;
        HttpResult result = fetch(request);
        if (c.stalls) {
            EXPECT_EQ(result.failure, HttpFailure::Io) << result.errorText;
            EXPECT_TRUE(result.stalled);
            EXPECT_FALSE(result.idleTimedOut);
            EXPECT_NE(result.errorText.find("stalled below 100 bytes a second for 1000 ms"), std::string::npos) << result.errorText;
        } else {
            EXPECT_TRUE(result.ok()) << result.errorText;
            EXPECT_EQ(result.body, std::string(1000, 'd'));
        }
    }
}

TEST_F(HttpClientTest, BodyOverTheCapIsRefused)
{
    for (const char* path : { "/big", "/big-chunked" }) {
        HttpRequest request = get(server.url(path));
        request.maxBodyBytes = 1000;
        HttpResult result = fetch(request);
        EXPECT_EQ(result.failure, HttpFailure::Io) << path;
        EXPECT_TRUE(result.bodyTooLarge) << path;

        request.maxBodyBytes = 2000;
        EXPECT_TRUE(fetch(request).ok()) << path << " exactly at the cap";
    }
}

TEST_F(HttpClientTest, GzipAnswersArriveDecodedAndTheCapCountsDecodedBytes)
{
    HttpRequest request = get(server.url("/gzip/5000"));
    HttpResult result = fetch(request);
    ASSERT_TRUE(result.ok()) << result.errorText;
    EXPECT_EQ(result.body, std::string(5000, 'z') + "סוף");

    // A few hundred bytes on the wire that decode to far more than may be held.
    request = get(server.url("/gzip/100000"));
    request.maxBodyBytes = 10000;
    result = fetch(request);
    EXPECT_EQ(result.failure, HttpFailure::Io);
    EXPECT_TRUE(result.bodyTooLarge);
}

TEST_F(HttpClientTest, ConnectionDroppedMidBodyIsIo)
{
    HttpResult result = fetch(get(server.url("/reset")));
    EXPECT_EQ(result.failure, HttpFailure::Io);
    EXPECT_FALSE(result.idleTimedOut);
    EXPECT_FALSE(result.bodyTooLarge);
}

TEST_F(HttpClientTest, InvalidUtf8InTheBodyIsReplaced)
{
    HttpResult result = fetch(get(server.url("/invalid-utf8")));
    ASSERT_TRUE(result.ok()) << result.errorText;
    EXPECT_EQ(result.body, "ok \uFFFD \uFFFD\uFFFD \uFFFD\uFFFD\uFFFD \uFFFD end ש");
}

TEST_F(HttpClientTest, GoneOwnerOrCancelMeansNoCallback)
{
    bool called = false;
    auto owner = std::make_shared<int>(1);
    client.send(owner, get(server.url("/slow")), [&](const HttpResult&) { called = true; });
    auto cancelled = client.send(get(server.url("/slow")), [&](const HttpResult&) { called = true; });
    client.poll();
    owner.reset();
    client.cancel(cancelled);
    client.poll();
    EXPECT_EQ(client.activeCount(), 0u) << "transfers are dropped at once, not left to finish";
    release = true;
    pumpUntil(client, [] { return false; }, 10);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, ClosingTheConnectionsDropsEveryRequestUnansweredAndTheClientGoesOn)
{
    ASSERT_TRUE(fetch(get(server.url("/fast"))).ok()); // its connection is kept for the next request
    bool called = false;
    client.send(get(server.url("/slow")), [&](const HttpResult&) { called = true; });
    client.poll(); // on its way
    client.send(get(server.url("/fast")), [&](const HttpResult&) { called = true; }); // not yet started
    client.closeConnections();
    EXPECT_EQ(client.activeCount(), 0u);
    release = true;
    pumpUntil(client, [] { return false; }, 10);
    EXPECT_FALSE(called);
    HttpResult again = fetch(get(server.url("/fast")));
    ASSERT_TRUE(again.ok()) << again.errorText;
    EXPECT_EQ(again.body, "fast");
}

TEST_F(HttpClientTest, CallbacksMaySendAndCancel)
{
    std::vector<std::string> seen;
    rt::HttpClient::RequestId slow = client.send(get(server.url("/slow")), [&](const HttpResult&) { seen.push_back("slow"); });
    client.send(get(server.url("/fast")), [&](const HttpResult& r) {
        seen.push_back(r.body);
        client.cancel(slow);
        client.send(get(server.url("/fast")), [&](const HttpResult& again) { seen.push_back("again " + again.body); });
    });
    EXPECT_TRUE(pumpUntil(client, [&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string> { "fast", "again fast" }));
    EXPECT_EQ(client.activeCount(), 0u);

    // Each cancels the other: whichever reports first, the other never does, also when both
    // finished in the same poll (the server answers both at once).
    std::vector<rt::HttpClient::RequestId> ids(2);
    int reports = 0;
    for (int i = 0; i < 2; ++i)
        ids[i] = client.send(get(server.url("/pair")), [&, i](const HttpResult&) {
            ++reports;
            client.cancel(ids[1 - i]);
        });
    ASSERT_TRUE(pumpUntil(client, [&] { return pairArrivals == 2; }));
    std::this_thread::sleep_for(50ms); // both answers are waiting before the poll that reads them
    EXPECT_TRUE(pumpUntil(client, [&] { return client.activeCount() == 0; }));
    EXPECT_EQ(reports, 1);
}

} // namespace
