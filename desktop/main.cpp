// The desktop launcher: parses the command line, checks the files it names, opens SDL, owns the
// services, creates the app and runs the frame loop. Mistakes in the command line or its files
// stop it with exit code 2 before a window opens; a launch that cannot start exits with 1.
#include "AppRoot.h"
#include "DataDirectory.h"
#include "DemoServerSetup.h"
#include "DesktopApp.h"
#include "DesktopServices.h"
#include "FrameTimes.h"
#include "Options.h"
#include "ScreenName.h"
#include "SdlSession.h"
#include "TouchPlayer.h"
#include "TouchRecorder.h"
#include "TouchScript.h"

#include "app/qzMain.h"
#include "robot/RobotPlayer.h"
#include "runtime/CurlLibrary.h"
#include "runtime/Stage.h"
#include "runtime/Storage.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Ends the process once everything the run leaves behind is in place: the saves, the demo
// server's recordings (it stops once the app's connections are gone and what it serves is
// recorded), the frame times and every output stream. The rest would only be torn down one object at
// a time: closing the sound device alone waits out two of its buffers (15 ms), and SDL, the
// server's threads and the app's objects took another 3 ms of a 60 ms --frames 1 run; the system
// releases all of it at once.
[[noreturn]] void leave(int code, desktop::DesktopServices& services)
{
    services.runtime().http.closeConnections();
    desktop::stopDemoServer();
    services.runtime().storage.waitForWrites();
    std::fflush(nullptr);
    std::_Exit(code);
}

int refuse(int code, const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace desktop;
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options)
        return refuse(2, parsed.error);
    Options options = *parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    if (options.dataDir.empty())
        options.dataDir = rt::Storage::defaultDirectory();
    if (std::string error = prepareDataDirectory(options.dataDir); !error.empty())
        return refuse(2, error);
    std::unique_ptr<TouchPlayer> player;
    if (!options.playFile.empty()) {
        ParsedTouchScript script = loadTouchScript(options.playFile);
        if (!script.samples)
            return refuse(2, "qz: --play " + script.error);
        player = std::make_unique<TouchPlayer>(std::move(*script.samples));
    }
    std::unique_ptr<TouchRecorder> recorder;
    if (!options.recordFile.empty()) {
        recorder = std::make_unique<TouchRecorder>();
        if (std::string error = recorder->open(options.recordFile); !error.empty())
            return refuse(2, "qz: --record " + error);
    }

    std::unique_ptr<FrameTimes> frameTimes;
    if (!options.frameTimesFile.empty()) {
        frameTimes = std::make_unique<FrameTimes>();
        if (std::string error = frameTimes->open(options.frameTimesFile); !error.empty())
            return refuse(2, "qz: --frame-times " + error);
    }

    // Every run asks for content or sends hits: libcurl loads on its own thread meanwhile.
    rt::preloadCurlLibrary();
    SdlSession sdl(options);
    if (sdl.status() != SdlSession::Status::Ok)
        return refuse(1, sdl.error());
    DesktopServices services(options, options.width, options.height, sdl.soundDevice());
    DemoServerStart demo = startDemoServer(options, options.dataDir);
    if (!demo.error.empty())
        return refuse(1, demo.error);
    DesktopApp app(options, services.runtime(), sdl.renderer(), services.steppedClock());
    if (recorder)
        recorder->attach(services.stage());
    app.setReplay(player.get(), recorder.get());
    rt::DisplayObjectPtr root = createAppRoot(services.runtime(), options, demo.server);
    connectKeyboard(app.keyboard, root);
    if (frameTimes) {
        auto* main = dynamic_cast<qz::qzMain*>(root.get());
        app.setFrameTimes(frameTimes.get(), [main, namer = ScreenNamer()]() mutable { return main ? namer(*main) : std::string(); });
    }
    services.stage().addChild(root);
    auto* main = dynamic_cast<qz::qzMain*>(root.get());
    // --level can only be checked against the content once it is loaded: past its last level it
    // is refused like --level 0, instead of starting a level that is not there.
    main->onStartLevelPastTheEnd = [&app](int level, int total) {
        std::fprintf(stderr, "qz: bad value '%d' for --level: the content has %d level%s (1 to %d)\n", level, total, total == 1 ? "" : "s", total);
        app.exitWith(2);
    };
    std::unique_ptr<robot::RobotPlayer> robotPlayer;
    if (options.autoplay) {
        robotPlayer = std::make_unique<robot::RobotPlayer>(services.runtime(), *main, options.seed.value_or(1),
            [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); });
        robotPlayer->rounds = options.autoplayPasses;
        app.afterFrame = [&robotPlayer] { return robotPlayer->step(); };
        app.onFramesRunOut = [&robotPlayer] { return robotPlayer->stopEarly(); };
    }
    int code = app.run();
    if (recorder)
        recorder->detach(); // while the stage it listens on still exists
    leave(code, services);
}
