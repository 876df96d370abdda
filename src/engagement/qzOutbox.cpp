/*
 * Drives two stored queues through one cycle: sendNext hands a queue's front hit to the send
 * function, the outcome or a timeout reaches onAnswer, and that either removes the hit and sends
 * the next or has retryLater pause before sendNext runs again. The flags sending and waiting hold
 * a queue back, and the attempt number ties an outcome to its send. The limits cover both queues
 * together. Call start before add, since load sets the number the next stored hit gets. The object
 * must be owned by a shared_ptr, because callbacks reach it through weak_from_this.
 */
#include "qzOutbox.h"

#include "runtime/Clock.h"
#include "runtime/Scheduler.h"
#include "runtime/Storage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qz {

namespace {

// The file of a hit: "<epoch ms>\n<body>". Anything else is no hit of ours.
bool parseHitFile(const std::string& text, int64_t& madeAtMs, std::string& body)
{
    // A newline at position 0 would leave no creation time, so that counts as unreadable too.
    size_t newline = text.find('\n');
    if (newline == std::string::npos || newline == 0)
        return false;
    // The number must fill the whole first line: "12x" stops at the x and is refused, as is a
    // value too large for 64 bits.
    auto [end, error] = std::from_chars(text.data(), text.data() + newline, madeAtMs);
    if (error != std::errc() || end != text.data() + newline)
        return false;
    // Only the first newline separates; later ones belong to the body.
    body = text.substr(newline + 1);
    return true;
}

uint64_t storedNumber(const nlohmann::json& index, const char* key)
{
    // Text that failed to parse is no object either, so a damaged index, a missing key and a
    // negative number all read as 0.
    if (!index.is_object() || !index.contains(key) || !index[key].is_number_unsigned())
        return 0;
    return index[key].get<uint64_t>();
}

} // namespace

qzOutbox::qzOutbox(rt::Storage& storage, rt::Scheduler& scheduler, const rt::WallClock& wallClock, Send send, Log log, Limits limits)
    : m_storage(storage)
    , m_scheduler(scheduler)
    , m_wallClock(wallClock)
    , m_send(std::move(send))
    , m_log(std::move(log))
    , m_limits(limits)
{
}

qzOutbox::~qzOutbox()
{
    // Gives up the sends in flight. An answer that still arrives finds its weak pointer expired.
    for (Queue& q : m_queues)
        if (q.sending && q.cancel)
            q.cancel();
}

std::string qzOutbox::channelName(Channel channel) { return channel == Channel::Research ? "research" : "analytics"; }

std::string qzOutbox::hitFileName(Channel channel, uint64_t number) { return "outbox_" + channelName(channel) + "_" + std::to_string(number) + ".hit"; }

std::string qzOutbox::indexFileName(Channel channel) { return "outbox_" + channelName(channel) + ".json"; }

size_t qzOutbox::pendingHits() const { return m_queues[0].hits.size() + m_queues[1].hits.size(); }

// --- Reading what earlier runs left --------------------------------------------------------

void qzOutbox::start()
{
    // Both queues are loaded before anything is trimmed or sent, because the limits and the choice
    // of the oldest hit look at both.
    for (size_t i = 0; i < kChannels; ++i)
        load(channelAt(i));
    const size_t left = pendingHits();
    if (left > 0)
        m_log("outbox: " + std::to_string(left) + " hits left by an earlier run are sent first");
    // With 0 incoming bytes this trims just a backlog that exceeds the limits.
    keepWithinBounds(0);
    for (size_t i = 0; i < kChannels; ++i)
        sendNext(channelAt(i));
}

void qzOutbox::load(Channel channel)
{
    Queue& q = m_queues[index(channel)];
    uint64_t first = 0, next = 0;
    if (std::optional<std::string> text = m_storage.readText(indexFileName(channel))) {
        nlohmann::json index = nlohmann::json::parse(*text, nullptr, false);
        first = storedNumber(index, "first");
        // Keeps next from falling below first when the index holds inconsistent numbers.
        next = std::max(first, storedNumber(index, "next"));
    }
    // The index is written after removals only: hits stored since then follow on from `next`.
    while (m_storage.exists(hitFileName(channel, next)))
        ++next;
    for (uint64_t n = first; n < next; ++n) {
        std::optional<std::string> text = m_storage.readText(hitFileName(channel, n));
        Hit hit;
        hit.number = n;
        if (!text)
            continue; // removed before the index said so: delivered or dropped
        if (!parseHitFile(*text, hit.madeAtMs, hit.body)) {
            m_log("outbox: " + hitFileName(channel, n) + " is not a stored hit; it is removed");
            m_storage.remove(hitFileName(channel, n));
            continue;
        }
        // Bodies alone are counted, without the time line of the file; add and removeFront count
        // the same way.
        m_bytes += hit.body.size();
        q.hits.push_back(std::move(hit));
    }
    // An empty queue moves first up to next, so numbering carries on and the next index written
    // skips the numbers already used up.
    q.first = q.hits.empty() ? next : q.hits.front().number;
    q.next = next;
}

void qzOutbox::writeIndex(Channel channel)
{
    const Queue& q = m_queues[index(channel)];
    nlohmann::json index { { "first", q.first }, { "next", q.next } };
    if (!m_storage.writeAtomic(indexFileName(channel), index.dump()))
        m_log("outbox: could not write " + indexFileName(channel) + "; the next start looks for its hits from an older position");
}

// --- Adding and bounding -------------------------------------------------------------------

void qzOutbox::add(Channel channel, std::string body)
{
    // Room is made before the new hit joins the queue, so the hit being added is not the one
    // dropped. A body larger than maxBytes empties both queues and is still accepted.
    keepWithinBounds(body.size());
    Queue& q = m_queues[index(channel)];
    Hit hit;
    hit.number = q.next;
    hit.madeAtMs = m_wallClock.epochMs();
    hit.body = std::move(body);
    const std::string file = std::to_string(hit.madeAtMs) + "\n" + hit.body;
    if (!m_storage.writeAtomic(hitFileName(channel, hit.number), file))
        m_log("outbox: could not store a " + channelName(channel) + " hit; it is sent from memory and lost if this run ends first");
    // The number is used up even when the file could not be written, so no two hits of a queue
    // share one.
    ++q.next;
    m_bytes += hit.body.size();
    q.hits.push_back(std::move(hit));
    sendNext(channel);
}

void qzOutbox::removeFront(Channel channel)
{
    Queue& q = m_queues[index(channel)];
    const Hit& front = q.hits.front();
    // The file goes before the index is rewritten. If the run ends in between, the index still
    // names this number, and load skips it because the file is missing.
    m_storage.remove(hitFileName(channel, front.number));
    // The size is read through a reference into the queue, so this must come before pop_front. The
    // min keeps the unsigned count from wrapping below 0.
    m_bytes -= std::min(m_bytes, front.body.size());
    q.hits.pop_front();
    q.first = q.hits.empty() ? q.next : q.hits.front().number;
    writeIndex(channel);
}

void qzOutbox::keepWithinBounds(size_t incomingBytes)
{
    const size_t incoming = incomingBytes > 0 ? 1 : 0;
    size_t dropped = 0;
    // With maxHits 10000 and 10000 pending, one incoming hit makes 10001 and drops one; exactly
    // 10000 in total is allowed. The test on pendingHits ends the loop when nothing is left to
    // drop.
    while (pendingHits() > 0
        && (pendingHits() + incoming > m_limits.maxHits || m_bytes + incomingBytes > m_limits.maxBytes)) {
        // The oldest of the two queues' fronts goes; on a tie, the research record stays longer.
        Queue& research = m_queues[0];
        Queue& analytics = m_queues[1];
        Channel oldest = research.hits.empty() ? Channel::Analytics
            : analytics.hits.empty()           ? Channel::Research
            : analytics.hits.front().madeAtMs <= research.hits.front().madeAtMs ? Channel::Analytics
                                                                                : Channel::Research;
        Queue& q = m_queues[index(oldest)];
        if (q.sending) {
            // Its answer no longer matters: the hit is gone either way.
            if (q.cancel)
                q.cancel();
            q.sending = false;
            // A new attempt number makes onAnswer ignore an answer to the dropped send, and the
            // timeout still scheduled for it returns without effect.
            ++q.attempt;
        }
        removeFront(oldest);
        ++dropped;
    }
    if (dropped > 0) {
        m_dropped += dropped;
        m_log("outbox: full (" + std::to_string(m_limits.maxHits) + " hits or " + std::to_string(m_limits.maxBytes)
            + " bytes); dropped the " + std::to_string(dropped) + " oldest hits, " + std::to_string(m_dropped) + " in this run");
    }
}

// --- Sending -------------------------------------------------------------------------------

void qzOutbox::sendNext(Channel channel)
{
    Queue& q = m_queues[index(channel)];
    // A send that answers at once comes back here through onAnswer; the loop takes the next hit
    // instead of recursing once per hit.
    if (q.inSendLoop)
        return;
    q.inSendLoop = true;
    // While a retry pause runs, hits that are added just queue up; the end of the pause starts
    // this loop again.
    while (!q.sending && !q.waiting && !q.hits.empty()) {
        // Set before m_send, which may answer inside the call: onAnswer ignores an answer when
        // sending is false.
        q.sending = true;
        const uint64_t attempt = ++q.attempt;
        std::weak_ptr<qzOutbox> weak = weak_from_this();
        q.cancel = nullptr;
        Cancel cancel = m_send(channel, q.hits.front().body, [weak, channel, attempt](bool delivered) {
            if (auto self = weak.lock())
                self->onAnswer(channel, attempt, delivered);
        });
        // onAnswer has already run inside m_send, so the returned cancel is of no use. After a
        // success the loop goes on with the new front; after a failure waiting is set and ends it.
        if (!q.sending || q.attempt != attempt)
            continue; // answered already
        q.cancel = std::move(cancel);
        q.answerCall = m_scheduler.delayedCall(weak, m_limits.answerSeconds, [this, channel, attempt] {
            Queue& late = m_queues[index(channel)];
            if (!late.sending || late.attempt != attempt)
                return;
            // The send is given up before onAnswer runs, because onAnswer clears cancel. The
            // timeout then counts as an ordinary failure.
            if (late.cancel)
                late.cancel();
            onAnswer(channel, attempt, false);
        });
    }
    q.inSendLoop = false;
}

void qzOutbox::onAnswer(Channel channel, uint64_t attempt, bool delivered)
{
    Queue& q = m_queues[index(channel)];
    // An outcome counts once: a second answer, or one for an earlier attempt, stops here and
    // cannot remove a hit that is now at the front.
    if (!q.sending || q.attempt != attempt)
        return;
    q.sending = false;
    q.cancel = nullptr;
    if (q.answerCall) {
        m_scheduler.cancel(q.answerCall);
        q.answerCall = 0;
    }
    ++q.attempt; // what this attempt scheduled is over
    if (delivered) {
        q.failuresInARow = 0;
        // The hit is removed before the next send starts, since sendNext takes whatever is at the
        // front. A failed hit stays there and is the one retried.
        removeFront(channel);
        sendNext(channel);
    } else {
        retryLater(channel);
    }
}

void qzOutbox::retryLater(Channel channel)
{
    Queue& q = m_queues[index(channel)];
    // The cap keeps the exponent below from growing during a long outage.
    q.failuresInARow = std::min(q.failuresInARow + 1, 30);
    // With the default limits the pauses are 1, 2, 4, 8, 16 and 32 seconds, then 60, because the
    // seventh would be 64. One delivered hit sets the count back to 0.
    const double pause = std::min(m_limits.longestRetrySeconds, m_limits.firstRetrySeconds * std::pow(2.0, q.failuresInARow - 1));
    q.waiting = true;
    std::weak_ptr<qzOutbox> weak = weak_from_this();
    m_scheduler.delayedCall(weak, pause, [this, channel] {
        // Cleared first, because sendNext sends nothing while waiting is set.
        m_queues[index(channel)].waiting = false;
        sendNext(channel);
    });
}

} // namespace qz
