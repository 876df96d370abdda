// The browser build's entry. main() only mounts the data directory, whose stored files arrive
// from IndexedDB asynchronously; qz_web_start then opens SDL on the page's canvas, creates the
// services and the app, and starts the frame loop. Everything lives until the tab closes.
#include "WebKeyboard.h"
#include "WebLoop.h"
#include "WebOptions.h"
#include "WebProbe.h"
#include "WebServices.h"

#include "app/qzMain.h"
#include "robot/RobotPlayer.h"
#include "runtime/Log.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr uint32_t kAppBackground = 0x389968;
constexpr const char* kAssetsDir = "/assets";

// clang-format off
EM_JS(char*, qzPageOptions, (), { return allocateUTF8(JSON.stringify(Module.qzOptions || {})); });
EM_JS(void, qzMountStorage, (), { Module.qzStorage.mount(function () { _qz_web_start(); }); });
EM_JS(char*, qzDataDirectory, (), { return allocateUTF8(Module.qzStorage.dir); });
EM_JS(void, qzReportFinished, (int code), { if (Module.qzFinished) Module.qzFinished(code); });
// clang-format on

struct Page {
    web::WebOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<web::WebServices> services;
    std::shared_ptr<qz::qzMain> app;
    std::unique_ptr<web::WebLoop> loop;
    std::unique_ptr<web::WebKeyboard> keyboard;
    std::unique_ptr<robot::RobotPlayer> robot;
};

Page& page()
{
    static Page* p = new Page; // never destroyed: the tab's end is the page's end
    return *p;
}

std::string takeJsString(char* text)
{
    std::string value = text ? text : "";
    std::free(text);
    return value;
}

bool openSdl(Page& p)
{
    // Keys go to SDL only while the canvas has the focus, so the hidden input of the name field
    // gets its own keys (WebKeyboard.h).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        rt::devLog(std::string("qz: cannot start SDL: ") + SDL_GetError());
        return false;
    }
    // The canvas's CSS size is the page's (qz-page.js); the stage gets its device pixels.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    p.window = SDL_CreateWindow("qz", 0, 0, std::max(1, int(cssWidth)), std::max(1, int(cssHeight)),
        SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!p.window) {
        rt::devLog(std::string("qz: cannot open the canvas: ") + SDL_GetError());
        return false;
    }
    p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    if (!p.renderer) // without WebGL the software renderer still draws into the canvas
        p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
    if (!p.renderer) {
        rt::devLog(std::string("qz: cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    return true;
}

qz::qzSettings settingsOf(const web::WebOptions& options)
{
    qz::qzSettings settings;
    if (!options.masterUrl.empty())
        settings.masterUrl = options.masterUrl;
    if (!options.researchUrl.empty())
        settings.researchUrl = options.researchUrl;
    if (!options.analyticsUrl.empty())
        settings.analyticsUrl = options.analyticsUrl;
    settings.startLevel = options.level;
    return settings;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qz_web_start()
{
    Page& p = page();
    if (!openSdl(p))
        return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(p.renderer, &width, &height);
    p.services = std::make_unique<web::WebServices>(p.options, width, height, takeJsString(qzDataDirectory()), kAssetsDir);
    rt::Runtime& runtime = p.services->runtime();
    runtime.stage.backgroundColor = kAppBackground;
    rt::FontLibrary::setAssetsDirectory(kAssetsDir);
    p.app = std::make_shared<qz::qzMain>(runtime, settingsOf(p.options));
    p.services->stage().addChild(p.app);
    web::setProbedApp(p.app);

    p.loop = std::make_unique<web::WebLoop>(runtime, p.renderer, p.services->steppedClock());
    p.keyboard = std::make_unique<web::WebKeyboard>(p.app);
    web::WebKeyboard::current = p.keyboard.get();
    p.loop->beforeFrame = [] { page().keyboard->sync(); };
    p.loop->onKeyEvent = [](const SDL_Event& event) { page().keyboard->handleKey(event); };
    if (p.options.autoplay) {
        p.robot = std::make_unique<robot::RobotPlayer>(runtime, *p.app, p.options.seed.value_or(1),
            [](const std::string& line) { std::printf("%s\n", line.c_str()); std::fflush(stdout); });
        p.loop->afterFrame = [] { return page().robot->step(); };
    }
    p.loop->onFinished = [](int code) { qzReportFinished(code); };
    p.loop->start();
}

int main()
{
    page().options = web::parseWebOptions(takeJsString(qzPageOptions()));
    qzMountStorage();
    return 0;
}
