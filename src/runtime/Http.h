#pragma once
// Asynchronous HTTP on libcurl's multi interface, polled from the frame loop: completions and
// failures are delivered on the main thread from poll(). A request whose owner is gone is cancelled
// and never reports.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt {

enum class HttpFailure {
    None,
    Io, // connection refused, DNS, HTTP status 400 and above, idle time-out, stall, reset, body over the cap
    Security, // TLS handshake, certificate
    Other,
};

struct HttpRequest {
    std::string method = "GET"; // GET or POST
    std::string url; // may already hold a query; `query` fields are appended percent-encoded
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; // POST body, sent as given
    long idleTimeoutMs = 10000; // time without a byte in either direction; 0 = none
    // A trickle keeps the idle limit from ever firing: a transfer that moves fewer bytes than this
    // rate over a whole window is a stall. Either at 0 = none.
    long lowSpeedBytesPerSecond = 100;
    long lowSpeedWindowMs = 10000;
    size_t maxBodyBytes = 16 * 1024 * 1024;
};

struct HttpResult {
    HttpFailure failure = HttpFailure::None;
    bool idleTimedOut = false;
    bool stalled = false; // below the low speed for a whole window
    bool bodyTooLarge = false;
    long status = 0;
    std::string body; // UTF-8 with invalid bytes replaced
    std::string effectiveUrl; // after redirects
    std::string errorText; // for the developer log
    bool ok() const { return failure == HttpFailure::None; }
};

using HttpCallback = std::function<void(const HttpResult&)>;

// A descriptor that a wait also watches (the window system's connection), as for poll(2).
struct WaitDescriptor {
    int fd = -1;
    short events = 0; // POLLIN, POLLOUT ...
    short revents = 0; // set by the wait
};

// The full address of a request: url plus its query fields, each name and value percent-encoded.
std::string buildRequestUrl(const HttpRequest& request);
std::string percentEncode(std::string_view text);

class HttpClient {
public:
    using RequestId = uint64_t;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request. With an owner, the request is cancelled (no callback) once the owner is gone.
    RequestId send(HttpRequest request, HttpCallback done);
    RequestId send(const std::weak_ptr<const void>& owner, HttpRequest request, HttpCallback done);
    void cancel(RequestId id);

    // Advances transfers without blocking and delivers finished ones. Returns whether any finished.
    bool poll();
    size_t activeCount() const;

    // Sleeps until a request's socket is ready, one of `extra` is, or timeoutMs has passed (-1:
    // no limit from the caller), whichever is first. curl's own timers and the idle and speed
    // limits of running requests end the wait when they are due, so poll() can act on them; a
    // finished request that waits for delivery ends it at once. Delivers nothing itself.
    // With no request running this is a plain sleep on `extra`.
    void wait(std::vector<WaitDescriptor>& extra, int timeoutMs);
    // Drops every request, unanswered, and closes the connections kept for the next ones: for a
    // process about to end, so that a server it talks to sees them go.
    void closeConnections();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace rt
