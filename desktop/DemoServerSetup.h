#pragma once
// How the launcher puts the demo server between the app and the outside world: unless the command
// line names a master table, the app's content, research and analytics addresses point at the
// demo server, which lives as long as the process.
#include "DemoServer.h"

#include <string>

namespace qz {
struct qzSettings;
}

namespace desktop {

// QZ_DEMO_CONTENT_DIR when set, else "../demo-content" beside the executable's directory (the
// build copies demo-content/ there, as it does the assets).
std::string demoContentDirectory();

// Starts the process's demo server on first use, recording into `dataDir`. Null (and a log line
// saying what to do) when it cannot start.
const DemoServer* startDemoServer(const std::string& dataDir);

// Points the content, research and analytics addresses at the server.
void applyDemoServer(qz::qzSettings& settings, const DemoServer& server);

} // namespace desktop
