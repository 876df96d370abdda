/*
 * Runs the app inside the harness and reads back what it sent. The constructor only points the
 * settings at the local content server; start() creates the app from them and makes it the
 * harness's root, so settings have to be changed before that. Loading is followed by running
 * frames until the console history holds the closing log line, and recorded analytics hits are
 * decoded on request.
 */
#include "AppFixture.h"

#include "runtime/DebugConsole.h"
#include "runtime/TextField.h"

#include <algorithm>

namespace qztest {

std::string DecodedHit::operator[](const std::string& name) const
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

DecodedHit decodeHit(const AnalyticsHit& hit)
{
    DecodedHit decoded { hit.endpoint, {} };
    httplib::detail::parse_query_text(hit.payload, decoded.fields);
    return decoded;
}

AppFixture::AppFixture(HarnessOptions options)
    : h(std::move(options))
{
    // Done once per process, with the first fixture's directory; later fixtures leave it as it is.
    static bool fontsSet = false;
    if (!fontsSet) {
        rt::FontLibrary::setAssetsDirectory(h.runtime().assetsDir);
        fontsSet = true;
    }
    settings.bundleId = ContentServer::kBundleId;
    settings.masterUrl = server.masterUrl();
    settings.researchUrl = server.researchUrl();
    settings.analyticsUrl = server.analyticsUrl();
    settings.useGateway = false;
}

AppFixture::~AppFixture()
{
    // The app goes while the runtime it was made with (maybe the override) is still there.
    h.setRoot(nullptr);
    main.reset();
}

void AppFixture::start()
{
    main = std::make_shared<qz::qzMain>(h.runtime(), settings);
    h.setRoot(main);
}

void AppFixture::start(rt::AnalyticsTransport& analytics)
{
    rt::Runtime& r = h.runtime();
    // Each service is the harness's own except analytics, so hits() sees nothing that such a run
    // sends.
    m_runtimeOverride.emplace(rt::Runtime { r.stage, r.scheduler, r.clock, r.wallClock, r.http, r.storage, r.sound, r.device,
        r.random, r.notifications, r.rating, r.urls, analytics, r.input, r.lifecycle, r.assetsDir });
    main = std::make_shared<qz::qzMain>(*m_runtimeOverride, settings);
    h.setRoot(main);
}

bool AppFixture::contentLoaded() const
{
    if (!main || !main->debugConsole())
        return false;
    auto& lines = main->debugConsole()->history();
    // A line left by an earlier load counts too, so this can't tell a second load from the first.
    return std::find(lines.begin(), lines.end(), "All Data loaded.") != lines.end();
}

bool AppFixture::loadContent(int maxFrames)
{
    return h.runUntil([this] { return contentLoaded(); }, maxFrames);
}

std::vector<DecodedHit> AppFixture::hits()
{
    std::vector<DecodedHit> out;
    for (auto& hit : h.analytics().hits)
        out.push_back(decodeHit(hit));
    return out;
}

std::vector<DecodedHit> AppFixture::hits(const std::string& type)
{
    std::vector<DecodedHit> out;
    for (auto& hit : hits())
        if (hit["t"] == type)
            out.push_back(hit);
    return out;
}

} // namespace qztest
