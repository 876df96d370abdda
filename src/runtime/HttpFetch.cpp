// The browser build's HttpClient: the same contract as the libcurl one (Http.h), on the page's
// fetch. The transfer itself runs in JavaScript (web/js/http.js, Module.qzHttp), which applies
// the idle time-out, the low-speed window and the body cap as the curl client does and hands the
// finished transfer back through qz_http_finished; results wait there until poll() delivers them
// on the frame loop, in the order they finished. wait() has nothing to wait on: the browser's
// event loop runs between frames.
#include "Http.h"

#include "Utf8.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

namespace rt {

namespace {

// clang-format off
EM_JS(void, qzHttpStart, (double id, const char* method, const char* url, const char* headersJson,
                          const char* body, int bodyLength, double idleMs, double lowBytesPerSecond,
                          double lowWindowMs, double maxBodyBytes), {
    Module.qzHttp.start(id, UTF8ToString(method), UTF8ToString(url), JSON.parse(UTF8ToString(headersJson)),
        HEAPU8.slice(body, body + bodyLength), idleMs, lowBytesPerSecond, lowWindowMs, maxBodyBytes);
});
EM_JS(void, qzHttpCancel, (double id), { Module.qzHttp.cancel(id); });
// clang-format on

std::string jsonQuoted(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

struct Transfer {
    HttpClient::RequestId id = 0;
    bool hasOwner = false;
    std::weak_ptr<const void> owner;
    HttpCallback done;
    HttpResult result;
    bool ownerGone() const { return hasOwner && owner.expired(); }
};

// Where each running transfer's result goes (its client), so that the JavaScript side needs to
// know only the id.
std::map<HttpClient::RequestId, std::function<void(HttpClient::RequestId, HttpResult)>>& clientOfRequest()
{
    static std::map<HttpClient::RequestId, std::function<void(HttpClient::RequestId, HttpResult)>> clients;
    return clients;
}

HttpClient::RequestId g_nextId = 1; // page-wide, so ids never collide between clients

} // namespace

struct HttpClient::Impl {
    std::map<RequestId, std::unique_ptr<Transfer>> running;
    std::deque<std::unique_ptr<Transfer>> ready;
    bool delivering = false;

    void forget(RequestId id)
    {
        if (running.erase(id)) {
            clientOfRequest().erase(id);
            qzHttpCancel(double(id));
        }
        std::erase_if(ready, [id](const auto& t) { return t->id == id; });
    }

    void dropOrphans()
    {
        std::vector<RequestId> gone;
        for (const auto& [id, transfer] : running)
            if (transfer->ownerGone())
                gone.push_back(id);
        for (RequestId id : gone)
            forget(id);
        std::erase_if(ready, [](const auto& t) { return t->ownerGone(); });
    }

    RequestId start(bool hasOwner, const std::weak_ptr<const void>& owner, const HttpRequest& request,
        HttpCallback done)
    {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = g_nextId++;
        transfer->hasOwner = hasOwner;
        transfer->owner = owner;
        transfer->done = std::move(done);
        const RequestId id = transfer->id;
        if (request.method != "GET" && request.method != "POST") {
            // Reported from poll(), never from inside send(), as on the desktop.
            transfer->result.failure = HttpFailure::Other;
            transfer->result.errorText = "unsupported HTTP method " + request.method;
            ready.push_back(std::move(transfer));
            return id;
        }
        std::string headers = "[";
        for (const auto& [name, value] : request.headers)
            headers += (headers.size() > 1 ? "," : "") + std::string("[") + jsonQuoted(name) + "," + jsonQuoted(value) + "]";
        headers += "]";
        const std::string url = buildRequestUrl(request);
        running.emplace(id, std::move(transfer));
        clientOfRequest()[id] = [this](RequestId finishedId, HttpResult result) { finished(finishedId, std::move(result)); };
        qzHttpStart(double(id), request.method.c_str(), url.c_str(), headers.c_str(), request.body.data(),
            int(request.body.size()), double(request.idleTimeoutMs), double(request.lowSpeedBytesPerSecond),
            double(request.lowSpeedWindowMs), double(request.maxBodyBytes));
        return id;
    }

    void finished(RequestId id, HttpResult result)
    {
        auto found = running.find(id);
        if (found == running.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        running.erase(found);
        transfer->result = std::move(result);
        ready.push_back(std::move(transfer));
    }
};

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) { }

HttpClient::~HttpClient()
{
    std::vector<RequestId> ids;
    for (const auto& [id, transfer] : m_impl->running)
        ids.push_back(id);
    for (RequestId id : ids)
        m_impl->forget(id);
}

HttpClient::RequestId HttpClient::send(HttpRequest request, HttpCallback done)
{
    return m_impl->start(false, {}, request, std::move(done));
}

HttpClient::RequestId HttpClient::send(const std::weak_ptr<const void>& owner, HttpRequest request, HttpCallback done)
{
    return m_impl->start(true, owner, request, std::move(done));
}

void HttpClient::cancel(RequestId id) { m_impl->forget(id); }

bool HttpClient::poll()
{
    Impl& impl = *m_impl;
    if (impl.delivering)
        return false; // a callback polling again would deliver out of order
    impl.dropOrphans();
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
        auto found = std::find_if(impl.ready.begin(), impl.ready.end(), [id](const auto& t) { return t->id == id; });
        if (found == impl.ready.end())
            continue;
        std::unique_ptr<Transfer> transfer = std::move(*found);
        impl.ready.erase(found);
        std::shared_ptr<const void> keepOwner = transfer->owner.lock();
        if (transfer->hasOwner && !keepOwner)
            continue;
        delivered = true;
        if (transfer->done)
            transfer->done(transfer->result);
    }
    return delivered;
}

void HttpClient::wait(std::vector<WaitDescriptor>& extra, int)
{
    for (auto& d : extra)
        d.revents = 0;
}

size_t HttpClient::activeCount() const { return m_impl->running.size() + m_impl->ready.size(); }

// Called by web/js/http.js when a transfer ends. `failure` is HttpFailure's value; `flags` says
// which of our own limits ended it (1 idle, 2 stalled, 4 body too large). The client takes the
// body (malloc'ed by the caller) and frees it.
void deliverFetchResult(HttpClient::RequestId id, int failure, long status, int flags, char* body, int bodyLength,
    const char* effectiveUrl, const char* errorText)
{
    HttpResult result;
    result.failure = HttpFailure(std::clamp(failure, 0, 3));
    result.status = status;
    result.idleTimedOut = flags & 1;
    result.stalled = flags & 2;
    result.bodyTooLarge = flags & 4;
    if (body && bodyLength > 0)
        result.body = replaceInvalidUtf8(std::string_view(body, size_t(bodyLength)));
    std::free(body);
    result.effectiveUrl = effectiveUrl ? effectiveUrl : "";
    result.errorText = errorText ? errorText : "";
    if (!result.errorText.empty())
        result.errorText += " (" + (result.effectiveUrl.empty() ? std::string("no address") : result.effectiveUrl) + ")";
    auto client = clientOfRequest().find(id);
    if (client == clientOfRequest().end()) // cancelled meanwhile
        return;
    auto deliver = std::move(client->second);
    clientOfRequest().erase(client);
    deliver(id, std::move(result));
}

} // namespace rt

extern "C" EMSCRIPTEN_KEEPALIVE void qz_http_finished(double id, int failure, double status, int flags, char* body,
    int bodyLength, const char* effectiveUrl, const char* errorText)
{
    rt::deliverFetchResult(rt::HttpClient::RequestId(id), failure, long(status), flags, body, bodyLength, effectiveUrl,
        errorText);
}
