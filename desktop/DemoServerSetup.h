#pragma once
// How the launcher puts the demo server between the app and the outside world: the content
// comes from it unless the command line names a master table, and the research and analytics
// hits go to its recorders unless --send-hits says otherwise. It lives as long as the process.
#include "DemoServer.h"
#include "Options.h"

#include <string>

namespace qz {
struct qzSettings;
}

namespace desktop {

// QZ_DEMO_CONTENT_DIR when set, else "../demo-content" beside the executable's directory (the
// build copies demo-content/ there, as it does the assets).
std::string demoContentDirectory();

struct DemoServerStart {
    const DemoServer* server = nullptr; // null when the options need none, or on failure
    std::string error; // one line, set when the server was needed and could not start
};

// Starts the process's demo server when the options need it (demo content, or hits kept on this
// machine), recording into `dataDir`, and says so in one line of the developer log.
DemoServerStart startDemoServer(const Options& options, const std::string& dataDir);
// Stops the process's demo server, if one runs, once what it is serving is answered and recorded.
void stopDemoServer();

// The app's addresses for this run: content from --master-url or the server, hits to the server
// unless --send-hits.
void applyDemoServer(qz::qzSettings& settings, const Options& options, const DemoServer* server);

} // namespace desktop
