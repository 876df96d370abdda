#include "Http.h"

#include "AsciiCase.h"
#include "Utf8.h"

#include "CurlLibrary.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <deque>
#include <limits>
#include <map>
#include <mutex>

namespace rt {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 10;

// The loaded library: only for transfers that were started, which needed it loaded.
const CurlLibrary& curl()
{
    const CurlLibrary* library = loadCurlLibrary();
    assert(library && "curl is used before it was loaded");
    return *library;
}

HttpFailure failureKind(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return HttpFailure::None;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_PROXY:
    // Only our own callbacks abort with these: the body cap, the idle time-out and the stall.
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpFailure::Io;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return HttpFailure::Security;
    default:
        return HttpFailure::Other;
    }
}

// One request from send() until its callback has run. Heap-allocated so the address handed to
// curl's callbacks stays valid while the containers around it change.
struct Transfer {
    HttpClient::RequestId id = 0;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool attached = false;

    bool hasOwner = false;
    std::weak_ptr<const void> owner;
    HttpCallback done;

    long idleTimeoutMs = 0;
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedWindowMs = 0;
    size_t maxBodyBytes = 0;
    SteadyClock::time_point lastActivity;
    SteadyClock::time_point windowStart;
    curl_off_t windowStartBytes = 0;
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;
    std::string rawBody;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResult result;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { releaseCurl(); }

    bool ownerGone() const { return hasOwner && owner.expired(); }

    void releaseCurl()
    {
        if (attached)
            curl().multi_remove_handle(multi, easy);
        attached = false;
        if (easy)
            curl().easy_cleanup(easy);
        easy = nullptr;
        if (headers)
            curl().slist_free_all(headers);
        headers = nullptr;
    }

    void markActivity() { lastActivity = SteadyClock::now(); }

    bool idleTooLong() const
    {
        return idleTimeoutMs > 0
            && SteadyClock::now() - lastActivity >= std::chrono::milliseconds(idleTimeoutMs);
    }

    bool watchesSpeed() const { return lowSpeedBytesPerSecond > 0 && lowSpeedWindowMs > 0; }

    // Judges each whole window on the bytes it moved against the time it really took (polls do
    // not come exactly at its end), then starts the next one.
    bool tooSlow(curl_off_t moved)
    {
        if (!watchesSpeed())
            return false;
        SteadyClock::time_point now = SteadyClock::now();
        auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - windowStart).count();
        if (elapsedMs < lowSpeedWindowMs)
            return false;
        bool slow = double(moved - windowStartBytes) * 1000 < double(lowSpeedBytesPerSecond) * double(elapsedMs);
        windowStart = now;
        windowStartBytes = moved;
        return slow;
    }
};

size_t onBodyBytes(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    transfer.markActivity();
    if (transfer.rawBody.size() + bytes > transfer.maxBodyBytes) {
        transfer.result.bodyTooLarge = true;
        return 0; // a short count makes curl stop with CURLE_WRITE_ERROR
    }
    transfer.rawBody.append(data, bytes);
    return bytes;
}

size_t onHeaderBytes(char*, size_t size, size_t count, void* user)
{
    static_cast<Transfer*>(user)->markActivity();
    return size * count;
}

// curl calls this on every pass of curl_multi_perform, also while nothing moves, which is what
// makes a millisecond idle limit possible without a total time limit.
int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.tooSlow(downloaded + uploaded)) {
        transfer.result.stalled = true;
        return 1;
    }
    if (downloaded != transfer.lastDownloaded || uploaded != transfer.lastUploaded) {
        transfer.lastDownloaded = downloaded;
        transfer.lastUploaded = uploaded;
        transfer.markActivity();
        return 0;
    }
    if (transfer.idleTooLong()) {
        transfer.result.idleTimedOut = true;
        return 1;
    }
    return 0;
}

// Configures the easy handle; returns an error text when the request cannot be sent at all.
std::string configure(Transfer& transfer, const HttpRequest& request)
{
    CURL* easy = transfer.easy;
    const std::string url = buildRequestUrl(request);
    curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl().easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Not brotli: a server that compresses on the fly at brotli's default quality spends about
    // 1 ms per kilobyte (the launcher's demo server took longer per table than the transfer),
    // and on tables this small gzip's output is nearly as short.
    curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl().easy_setopt(easy, CURLOPT_USERAGENT, "qz");

    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBodyBytes);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderBytes);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    // Refuses a declared oversized body before any of it arrives; the write callback catches the
    // rest (no length, or compressed).
    auto declaredCap = std::min<unsigned long long>(request.maxBodyBytes, std::numeric_limits<curl_off_t>::max());
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(declaredCap));

    if (request.idleTimeoutMs > 0 || transfer.watchesSpeed()) {
        curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl().easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    }
    if (request.idleTimeoutMs > 0)
        curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.idleTimeoutMs);

    bool hasExpect = false;
    for (const auto& [name, value] : request.headers) {
        std::string line = name + ": " + value;
        hasExpect = hasExpect || equalsIgnoringAsciiCase(name, "Expect");
        transfer.headers = curl().slist_append(transfer.headers, line.c_str());
    }

    if (request.method == "POST") {
        curl().easy_setopt(easy, CURLOPT_POST, 1L);
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl().easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
        // curl would otherwise wait up to a second for "100 Continue" before a larger body.
        if (!hasExpect)
            transfer.headers = curl().slist_append(transfer.headers, "Expect:");
    } else if (request.method == "GET") {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        return "unsupported HTTP method " + request.method;
    }
    if (transfer.headers)
        curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    return {};
}

void fillResult(Transfer& transfer, CURLcode code)
{
    HttpResult& result = transfer.result;
    curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
    const char* effectiveUrl = nullptr;
    if (curl().easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl) == CURLE_OK && effectiveUrl)
        result.effectiveUrl = effectiveUrl;
    result.body = replaceInvalidUtf8(transfer.rawBody);
    transfer.rawBody.clear();

    if (code == CURLE_FILESIZE_EXCEEDED)
        result.bodyTooLarge = true;
    if (code == CURLE_OPERATION_TIMEDOUT)
        result.idleTimedOut = true; // the connect limit equals the idle limit

    result.failure = failureKind(code);
    if (result.bodyTooLarge) {
        result.failure = HttpFailure::Io;
        result.errorText = "response body over " + std::to_string(transfer.maxBodyBytes) + " bytes";
    } else if (result.idleTimedOut) {
        result.failure = HttpFailure::Io;
        result.errorText = "no data for " + std::to_string(transfer.idleTimeoutMs) + " ms";
    } else if (result.stalled) {
        result.failure = HttpFailure::Io;
        result.errorText = "stalled below " + std::to_string(transfer.lowSpeedBytesPerSecond) + " bytes a second for "
            + std::to_string(transfer.lowSpeedWindowMs) + " ms";
    } else if (code != CURLE_OK) {
        result.errorText = transfer.errorBuffer[0] ? transfer.errorBuffer : curl().easy_strerror(code);
    } else if (result.status >= 400) {
        result.failure = HttpFailure::Io;
        result.errorText = "HTTP status " + std::to_string(result.status);
    }
    if (!result.errorText.empty())
        result.errorText += " (" + (result.effectiveUrl.empty() ? std::string("no address") : result.effectiveUrl) + ")";
}

} // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    RequestId nextId = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> running;
    // Finished, callback not yet run; cancel() may still remove them.
    std::deque<std::unique_ptr<Transfer>> ready;
    bool delivering = false;

    void dropOrphans()
    {
        std::erase_if(running, [](const auto& entry) { return entry.second->ownerGone(); });
        std::erase_if(ready, [](const auto& transfer) { return transfer->ownerGone(); });
    }

    void finish(RequestId id, CURLcode code)
    {
        auto found = running.find(id);
        assert(found != running.end() && "a finished curl handle has no transfer");
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        running.erase(found);
        fillResult(*transfer, code);
        transfer->releaseCurl();
        ready.push_back(std::move(transfer));
    }

    std::unique_ptr<Transfer> takeReady(RequestId id)
    {
        auto found = std::find_if(ready.begin(), ready.end(), [id](const auto& t) { return t->id == id; });
        if (found == ready.end())
            return nullptr;
        std::unique_ptr<Transfer> transfer = std::move(*found);
        ready.erase(found);
        return transfer;
    }

    // Requests wait here, unstarted, until the next poll or wait: sending needs no curl, so the
    // library can still be loading while the app builds its first screen and asks for content.
    std::vector<std::pair<RequestId, HttpRequest>> unstarted;

    RequestId queue(bool hasOwner, const std::weak_ptr<const void>& owner, HttpRequest request, HttpCallback done)
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = nextId++;
        transfer->hasOwner = hasOwner;
        transfer->owner = owner;
        transfer->done = std::move(done);
        transfer->idleTimeoutMs = request.idleTimeoutMs;
        transfer->lowSpeedBytesPerSecond = request.lowSpeedBytesPerSecond;
        transfer->lowSpeedWindowMs = request.lowSpeedWindowMs;
        transfer->maxBodyBytes = request.maxBodyBytes;
        transfer->markActivity();
        transfer->windowStart = transfer->lastActivity;
        RequestId id = transfer->id;
        running.emplace(id, std::move(transfer));
        unstarted.emplace_back(id, std::move(request));
        return id;
    }

    // A request that cannot start reports from poll(), never from inside send().
    void failEarly(RequestId id, std::string text)
    {
        auto found = running.find(id);
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        running.erase(found);
        transfer->result.failure = HttpFailure::Other;
        transfer->result.errorText = std::move(text);
        transfer->releaseCurl();
        ready.push_back(std::move(transfer));
    }

    void startUnstarted()
    {
        if (unstarted.empty())
            return;
        std::vector<std::pair<RequestId, HttpRequest>> starting = std::exchange(unstarted, {});
        std::string loadError;
        const bool loaded = ensureMulti(loadError);
        for (auto& [id, request] : starting) {
            auto found = running.find(id);
            if (found == running.end())
                continue; // cancelled, or its owner went
            if (!loaded) {
                failEarly(id, loadError);
                continue;
            }
            Transfer& transfer = *found->second;
            transfer.multi = multi;
            // Its time limits count from now, not from the send.
            transfer.markActivity();
            transfer.windowStart = transfer.lastActivity;
            transfer.easy = curl().easy_init();
            if (!transfer.easy) {
                failEarly(id, "curl_easy_init failed");
                continue;
            }
            if (std::string error = configure(transfer, request); !error.empty()) {
                failEarly(id, std::move(error));
                continue;
            }
            if (CURLMcode code = curl().multi_add_handle(multi, transfer.easy); code != CURLM_OK) {
                failEarly(id, curl().multi_strerror(code));
                continue;
            }
            transfer.attached = true;
        }
    }

    bool ensureMulti(std::string& error)
    {
        if (multi)
            return true;
        if (!loadCurlLibrary(&error)) {
            error = "cannot load libcurl: " + error;
            return false;
        }
        multi = curl().multi_init();
        if (!multi)
            error = "curl_multi_init failed";
        return multi != nullptr;
    }
};

HttpClient::HttpClient()
    : m_impl(std::make_unique<Impl>())
{
}

HttpClient::~HttpClient()
{
    // Transfers detach from the multi handle as they are destroyed, so they go first.
    m_impl->running.clear();
    m_impl->ready.clear();
    if (m_impl->multi)
        curl().multi_cleanup(m_impl->multi);
}

HttpClient::RequestId HttpClient::send(HttpRequest request, HttpCallback done)
{
    return m_impl->queue(false, {}, std::move(request), std::move(done));
}

HttpClient::RequestId HttpClient::send(const std::weak_ptr<const void>& owner, HttpRequest request, HttpCallback done)
{
    return m_impl->queue(true, owner, std::move(request), std::move(done));
}

void HttpClient::cancel(RequestId id)
{
    m_impl->running.erase(id);
    m_impl->takeReady(id);
}

bool HttpClient::poll()
{
    Impl& impl = *m_impl;
    if (impl.delivering)
        return false; // a callback polling again would deliver out of order

    impl.dropOrphans();
    impl.startUnstarted();
    if (impl.multi && !impl.running.empty()) {
        int stillRunning = 0;
        curl().multi_perform(impl.multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl().multi_info_read(impl.multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            CURLcode code = message->data.result;
            impl.finish(transfer->id, code);
        }
    }

    // Callbacks may send, cancel or drop owners, so each delivery looks its transfer up afresh;
    // requests that finish meanwhile wait for the next poll.
    std::vector<RequestId> due;
    for (const auto& transfer : impl.ready)
        due.push_back(transfer->id);
    bool delivered = false;
    impl.delivering = true;
    struct DeliveringGuard {
        bool& flag;
        ~DeliveringGuard() { flag = false; }
    } guard { impl.delivering };
    for (RequestId id : due) {
        std::unique_ptr<Transfer> transfer = impl.takeReady(id);
        if (!transfer)
            continue;
        std::shared_ptr<const void> keepOwner = transfer->owner.lock();
        if (transfer->hasOwner && !keepOwner)
            continue;
        delivered = true;
        if (transfer->done)
            transfer->done(transfer->result);
    }
    return delivered;
}

void HttpClient::wait(std::vector<WaitDescriptor>& extra, int timeoutMs)
{
    Impl& impl = *m_impl;
    impl.startUnstarted();
    for (auto& d : extra)
        d.revents = 0;
    long limitMs = timeoutMs < 0 ? std::numeric_limits<int>::max() : timeoutMs;
    if (!impl.ready.empty())
        limitMs = 0;
    // Our own limits live in the progress callback, which runs only when curl does.
    const SteadyClock::time_point now = SteadyClock::now();
    auto untilMs = [&](SteadyClock::time_point due) {
        return std::max<long>(0, long(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
    };
    for (const auto& [id, transfer] : impl.running) {
        if (transfer->idleTimeoutMs > 0)
            limitMs = std::min(limitMs, untilMs(transfer->lastActivity + std::chrono::milliseconds(transfer->idleTimeoutMs)));
        if (transfer->watchesSpeed())
            limitMs = std::min(limitMs, untilMs(transfer->windowStart + std::chrono::milliseconds(transfer->lowSpeedWindowMs)));
    }
    if (!impl.multi) {
        // Nothing was ever sent: no curl to wait with.
        std::vector<pollfd> fds(extra.size());
        for (size_t i = 0; i < extra.size(); ++i)
            fds[i] = { extra[i].fd, extra[i].events, 0 };
        ::poll(fds.data(), fds.size(), int(limitMs));
        for (size_t i = 0; i < extra.size(); ++i)
            extra[i].revents = fds[i].revents;
        return;
    }
    std::vector<curl_waitfd> fds(extra.size());
    for (size_t i = 0; i < extra.size(); ++i)
        fds[i] = { extra[i].fd, extra[i].events, 0 };
    // curl_multi_poll also watches the transfers' sockets and shortens the wait to curl's own
    // next timer; unlike curl_multi_wait it sleeps even when no transfer runs.
    curl().multi_poll(impl.multi, fds.data(), unsigned(fds.size()), int(limitMs), nullptr);
    for (size_t i = 0; i < extra.size(); ++i)
        extra[i].revents = fds[i].revents;
}

void HttpClient::closeConnections()
{
    Impl& impl = *m_impl;
    impl.unstarted.clear();
    impl.running.clear();
    impl.ready.clear();
    if (impl.multi)
        curl().multi_cleanup(impl.multi);
    impl.multi = nullptr;
}

size_t HttpClient::activeCount() const
{
    return m_impl->running.size() + m_impl->ready.size();
}

} // namespace rt
