#pragma once
// The durable outbox of research records and analytics hits. Every hit is written to a file of its
// own in the app's private storage before it is sent, and removed once its endpoint has answered
// 2xx; a hit whose send fails is sent again later, with a growing pause, in this run or the next.
//
// Each channel (research, analytics) is one queue: one hit in flight at a time, the oldest first,
// so the endpoint receives a user's hits in the order they were made. A hit that was answered is
// removed before the next one goes, so no run sends it twice. The outbox is bounded: when it holds
// more than `maxHits` hits or `maxBytes` bytes, the oldest are dropped and the count is logged.
//
// Files, per channel C ("research", "analytics"):
//   outbox_C_N.hit   one hit: its creation time (epoch ms) on the first line, then the body as sent
//                    (the research record's encoded query, the analytics hit's form payload)
//   outbox_C.json    {"first": F, "next": N}: written after each removal, so a start knows where
//                    the queue begins; files made after it was written are found by looking for
//                    N, N+1 ... at start.
// Nothing but whole-file reads, atomic writes, existence tests and removals is asked of the
// storage, so any storage that offers those (a browser's included) carries the outbox.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace rt {
class Scheduler;
class Storage;
class WallClock;
} // namespace rt

namespace qz {

class qzOutbox : public std::enable_shared_from_this<qzOutbox> {
public:
    enum class Channel { Research, Analytics };
    static constexpr int kChannels = 2;

    struct Limits {
        size_t maxHits = 10000;
        size_t maxBytes = 10 * 1024 * 1024;
        double firstRetrySeconds = 1; // doubled after each failure in a row ...
        double longestRetrySeconds = 60; // ... up to this
        double answerSeconds = 30; // a send without an answer by then counts as failed
    };

    // Tells a send's outcome: true only when the endpoint answered 2xx.
    using Delivered = std::function<void(bool)>;
    // Starts sending one hit's body on its channel and returns what gives the send up (its
    // Delivered is then never called). May call Delivered before it returns.
    using Cancel = std::function<void()>;
    using Send = std::function<Cancel(Channel, const std::string& body, Delivered)>;
    // Where the outbox says what it dropped or could not store.
    using Log = std::function<void(const std::string&)>;

    qzOutbox(rt::Storage& storage, rt::Scheduler& scheduler, const rt::WallClock& wallClock, Send send, Log log, Limits limits);
    ~qzOutbox();
    qzOutbox(const qzOutbox&) = delete;
    qzOutbox& operator=(const qzOutbox&) = delete;

    // Reads the hits that earlier runs left and starts sending them.
    void start();
    // Stores a hit and sends it when its turn comes.
    void add(Channel channel, std::string body);

    size_t pendingHits() const;
    size_t pendingBytes() const { return m_bytes; }
    size_t pendingHits(Channel channel) const { return m_queues[index(channel)].hits.size(); }
    size_t droppedHits() const { return m_dropped; }

    static std::string channelName(Channel channel);
    static std::string hitFileName(Channel channel, uint64_t number);
    static std::string indexFileName(Channel channel);

private:
    struct Hit {
        uint64_t number = 0;
        int64_t madeAtMs = 0;
        std::string body;
    };
    struct Queue {
        std::deque<Hit> hits;
        uint64_t first = 0; // number of the oldest stored hit (the front when there is one)
        uint64_t next = 0; // number the next hit gets
        bool sending = false;
        uint64_t attempt = 0; // tells a late answer from the current one
        Cancel cancel;
        int failuresInARow = 0;
        bool waiting = false; // a retry is scheduled
        bool inSendLoop = false;
        uint64_t answerCall = 0; // the scheduler's call that gives an unanswered send up
    };

    static size_t index(Channel channel) { return channel == Channel::Research ? 0 : 1; }
    static Channel channelAt(size_t i) { return i == 0 ? Channel::Research : Channel::Analytics; }

    void load(Channel channel);
    void writeIndex(Channel channel);
    void removeFront(Channel channel);
    void keepWithinBounds(size_t incomingBytes);
    void sendNext(Channel channel);
    void onAnswer(Channel channel, uint64_t attempt, bool delivered);
    void retryLater(Channel channel);

    rt::Storage& m_storage;
    rt::Scheduler& m_scheduler;
    const rt::WallClock& m_wallClock;
    Send m_send;
    Log m_log;
    Limits m_limits;
    Queue m_queues[kChannels];
    size_t m_bytes = 0;
    size_t m_dropped = 0;
};

} // namespace qz
