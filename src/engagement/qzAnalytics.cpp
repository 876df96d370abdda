/*
 * Turns page views and events into form-encoded measurement-protocol hits and hands each one to
 * the sink given at construction. The constructor settles the client id, stored or newly made,
 * before any hit can be built. The track methods gather just the fields of their own hit type and
 * pass them to send, where payload puts the shared fields in front and encodes everything. User id
 * and system info are read again for each hit, so setting them later affects the hits that follow.
 */
#include "qzAnalytics.h"

#include "runtime/Device.h"
#include "runtime/Http.h"
#include "runtime/Log.h"
#include "runtime/PlatformServices.h"
#include "runtime/Storage.h"

#include <cstdio>

namespace qz {

namespace {

// A random (version 4) UUID, the form the measurement protocol expects for client ids.
std::string newClientId(rt::Random& random)
{
    unsigned char b[16];
    for (auto& byte : b)
        byte = static_cast<unsigned char>(random.nextInt(256));
    // The high half of byte 6 is the version digit and must be 4: a random 0xAB becomes 0x4B.
    b[6] = (b[6] & 0x0F) | 0x40;
    // The top two bits of byte 8 must be 10, so its first digit is 8, 9, a or b: 0xFF becomes
    // 0xBF.
    b[8] = (b[8] & 0x3F) | 0x80;
    // 32 hex digits, 4 dashes and the terminating null.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
        b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

// Checks the shape alone: 36 characters, dashes at the four fixed places, hex digits of either
// case elsewhere.
bool looksLikeClientId(const std::string& id)
{
    if (id.size() != 36)
        return false;
    for (size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i])))
            return false;
    }
    return true;
}

} // namespace

qzAnalytics::qzAnalytics(Sink sink, rt::Storage& storage, rt::Random& random, std::string propertyId)
    : m_sink(std::move(sink))
    , m_propertyId(std::move(propertyId))
{
    std::optional<std::string> stored = storage.readText(kClientIdFile, 4096); // an id is a few dozen bytes
    // A missing file and a text of another shape, such as an id with a trailing newline (37
    // characters), are treated alike: a new id is made and written over it.
    if (stored && looksLikeClientId(*stored)) {
        m_clientId = *stored;
    } else {
        m_clientId = newClientId(random);
        if (!storage.writeAtomic(kClientIdFile, m_clientId))
            rt::devLog("Could not store the analytics client id; a new one is made at the next start.");
    }
}

std::string qzAnalytics::payload(const std::vector<std::pair<std::string, std::string>>& hitFields) const
{
    std::vector<std::pair<std::string, std::string>> fields {
        { "v", "1" },
        { "tid", m_propertyId },
        { "cid", m_clientId },
    };
    if (!m_userId.empty())
        fields.emplace_back("uid", m_userId);
    if (m_system.screenWidth > 0)
        fields.emplace_back("sr", std::to_string(m_system.screenWidth) + "x" + std::to_string(m_system.screenHeight));
    fields.emplace_back("sd", std::to_string(m_system.colorDepth) + "-bits");
    if (!m_system.language.empty())
        fields.emplace_back("ul", m_system.language);
    fields.emplace_back("de", m_system.encoding);
    if (!m_system.runtimeVersion.empty())
        fields.emplace_back("fl", m_system.runtimeVersion);
    fields.insert(fields.end(), hitFields.begin(), hitFields.end());

    std::string body;
    for (auto& [name, value] : fields) {
        // The body is empty just before the first pair, so no separator leads or trails.
        if (!body.empty())
            body += '&';
        body += rt::percentEncode(name) + "=" + rt::percentEncode(value);
    }
    return body;
}

void qzAnalytics::send(const std::vector<std::pair<std::string, std::string>>& hitFields)
{
    m_sink(payload(hitFields));
}

void qzAnalytics::trackPageView(const std::string& path)
{
    send({ { "t", "pageview" }, { "dp", path } });
}

void qzAnalytics::trackEvent(const std::string& category, const std::string& action, const std::string& label, long value)
{
    std::vector<std::pair<std::string, std::string>> hit { { "t", "event" }, { "ec", category }, { "ea", action } };
    if (!label.empty())
        hit.emplace_back("el", label);
    // 0 is a real value and goes out as ev=0; -1 leaves the field out.
    if (value >= 0)
        hit.emplace_back("ev", std::to_string(value));
    send(hit);
}

} // namespace qz
