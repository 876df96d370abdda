// The desktop launcher: parses the command line, opens SDL, owns the services, creates the app
// and runs the frame loop.
#include "AppRoot.h"
#include "DesktopApp.h"
#include "DesktopServices.h"
#include "Options.h"
#include "SdlSession.h"

#include "runtime/Stage.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace desktop;
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    SdlSession sdl(options);
    if (sdl.status() != SdlSession::Status::Ok) {
        std::fprintf(stderr, "%s\n", sdl.error().c_str());
        return 1;
    }
    DesktopServices services(options, options.width, options.height);
    DesktopApp app(options, services.runtime(), sdl.renderer());
    rt::DisplayObjectPtr root = createAppRoot(services.runtime(), options);
    connectKeyboard(app.keyboard, root);
    services.stage().addChild(root);
    return app.run();
}
