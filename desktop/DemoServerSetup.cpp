#include "DemoServerSetup.h"

#include "app/qzSettings.h"
#include "runtime/AssetsDirectory.h"
#include "runtime/Log.h"

#include <memory>

namespace desktop {

namespace {

// Outlives the app and its services: requests still in flight at exit find it answering.
std::unique_ptr<DemoServer>& processServer()
{
    static std::unique_ptr<DemoServer> server;
    return server;
}

} // namespace

std::string demoContentDirectory() { return rt::directoryBesideExecutable("QZ_DEMO_CONTENT_DIR", "../demo-content"); }

DemoServerStart startDemoServer(const Options& options, const std::string& dataDir)
{
    const bool serveContent = options.masterUrl.empty();
    if (!serveContent && options.sendHits)
        return {};
    std::unique_ptr<DemoServer>& server = processServer();
    if (server)
        return { server->isRunning() ? server.get() : nullptr, server->isRunning() ? "" : "qz: " + server->error() };
    server = std::make_unique<DemoServer>(demoContentDirectory(), dataDir);
    if (!server->start(serveContent ? DemoServer::Serves::ContentAndHits : DemoServer::Serves::HitsOnly))
        return { nullptr, "qz: " + server->error() };
    const std::string recordings = "hits recorded in " + dataDir + " (" + DemoServer::kResearchFile + ", "
        + DemoServer::kAnalyticsFile + ")";
    rt::devLog(serveContent ? "demo server: content at " + server->baseUrl() + "/demo/, " + recordings : "demo server: " + recordings);
    return { server.get(), "" };
}

void stopDemoServer() { processServer().reset(); }

void applyDemoServer(qz::qzSettings& settings, const Options& options, const DemoServer* server)
{
    if (!options.masterUrl.empty())
        settings.masterUrl = options.masterUrl;
    else if (server)
        settings.masterUrl = server->masterUrl();
    // A channel goes to the address named for it; else, with --send-hits and a master table of
    // the user's, to the build's endpoint; else to the recorder. Without a recorder the hits have
    // nowhere to go: an empty address fails on this machine (and they wait in the outbox).
    const bool buildEndpoints = options.sendHits && !options.masterUrl.empty();
    if (!options.researchUrl.empty())
        settings.researchUrl = options.researchUrl;
    else if (!buildEndpoints)
        settings.researchUrl = server ? server->researchUrl() : "";
    if (!options.analyticsUrl.empty())
        settings.analyticsUrl = options.analyticsUrl;
    else if (!buildEndpoints)
        settings.analyticsUrl = server ? server->analyticsUrl() : "";
}

} // namespace desktop
