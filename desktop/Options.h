#pragma once
// The desktop launcher's command line. The app itself never sees it: the launcher turns it into
// window settings, service settings and the few app settings it may override for previews.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Options {
    int width = 540;
    int height = 960;
    std::string dataDir; // empty: the platform's private directory
    std::string masterUrl; // empty: the build's master table
    std::string locale; // empty: the system's locale
    int frames = 0; // 0: run until the window closes
    std::string screenshot; // PNG of the last frame, written on exit
    bool headless = false;
    bool help = false;

    // Previewing and replaying.
    int level = 0; // started once the content is loaded; 0: none
    std::optional<uint64_t> seed; // of every random draw of the run; none: a new one each run
    std::string playFile; // touches to replay, JSON lines
    std::string recordFile; // where the window's touches are written, JSON lines
    std::string frameTimesFile; // where each frame's tick, draw and present times go, CSV
    bool fast = false; // headless frames without pacing
    bool sendHits = false; // research and analytics hits to the build's real endpoints
    // With sendHits: where that channel's hits go instead (a staging endpoint); empty: as above.
    std::string researchUrl;
    std::string analyticsUrl;
    bool autoplay = false; // a robot plays the loaded content through, level after level
    int autoplayPasses = 1; // times the robot plays it all through (a soak)
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error; // one line, set when options is empty
};

ParsedOptions parseOptions(const std::vector<std::string>& args); // without the program name
std::string usageText();

} // namespace desktop
