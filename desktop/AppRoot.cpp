/*
 * Builds the app's root from the launcher's options and ties the keyboard hooks to it.
 * createAppRoot sets the stage colour, the font directory and the settings first, then moves the
 * settings into a new qzMain.
 */
#include "AppRoot.h"
#include "DemoServerSetup.h"

#include "app/qzMain.h"
#include "runtime/Runtime.h"
#include "runtime/Storage.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace desktop {

namespace {
constexpr uint32_t kAppBackground = 0x389968;
}

rt::DisplayObjectPtr createAppRoot(rt::Runtime& runtime, const Options& options, const DemoServer* demo)
{
    runtime.stage.backgroundColor = kAppBackground;
    rt::FontLibrary::setAssetsDirectory(runtime.assetsDir);
    qz::qzSettings settings;
    applyDemoServer(settings, options, demo);
    settings.startLevel = options.level;
    return std::make_shared<qz::qzMain>(runtime, std::move(settings));
}

void connectKeyboard(KeyboardHooks& keyboard, const rt::DisplayObjectPtr& root)
{
    // The hooks hold the root weakly, so they don't keep the app alive. Once it is gone, or if it
    // is no qzMain, the cast gives null and the key is dropped.
    std::weak_ptr<rt::DisplayObject> weakRoot = root;
    keyboard.onTextInput = [weakRoot](const std::string& text) {
        if (auto main = std::dynamic_pointer_cast<qz::qzMain>(weakRoot.lock()))
            main->onTextInput(text);
    };
    keyboard.onBackspace = [weakRoot] {
        if (auto main = std::dynamic_pointer_cast<qz::qzMain>(weakRoot.lock()))
            main->onBackspace();
    };
}

} // namespace desktop
