#include "DemoServerSetup.h"

#include "app/qzSettings.h"
#include "runtime/AssetsDirectory.h"
#include "runtime/Log.h"

#include <memory>

namespace desktop {

std::string demoContentDirectory() { return rt::directoryBesideExecutable("QZ_DEMO_CONTENT_DIR", "../demo-content"); }

const DemoServer* startDemoServer(const std::string& dataDir)
{
    // Outlives the app and its services: requests still in flight at exit find it answering.
    static std::unique_ptr<DemoServer> server;
    if (server)
        return server->isRunning() ? server.get() : nullptr;
    server = std::make_unique<DemoServer>(demoContentDirectory(), dataDir);
    if (!server->start()) {
        rt::devLog("demo server: " + server->error());
        return nullptr;
    }
    rt::devLog("demo server: content at " + server->baseUrl() + "/demo/, recordings in " + dataDir);
    return server.get();
}

void applyDemoServer(qz::qzSettings& settings, const DemoServer& server)
{
    settings.masterUrl = server.masterUrl();
    settings.researchUrl = server.researchUrl();
    settings.analyticsUrl = server.analyticsUrl();
}

} // namespace desktop
