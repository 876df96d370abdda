#pragma once
// Plays checked tables through with the robot player: the desktop launcher, headless and
// unpaced, with --autoplay, in a fresh data directory. Its hits stay in that directory.
#include <ostream>
#include <string>
#include <vector>

namespace qzcheck {

struct RobotRun {
    int exitCode = 0; // the launcher's; 0 when every level could be finished
    std::string error; // set when the launcher could not be started
};

// `contentArgs` name the content for the launcher (e.g. "--master-url", URL; nothing for the demo
// content). The robot's lines go to `out` as they come.
RobotRun playWithRobot(const std::vector<std::string>& contentArgs, std::ostream& out);

// The launcher: QZ_LAUNCHER when set, else the one this build made.
std::string launcherPath();

} // namespace qzcheck
