#pragma once
// The one place where the launcher creates the app. Everything above it (window, services, frame
// loop) is the same for every app that runs on the runtime.
#include "DemoServer.h"
#include "KeyboardHooks.h"
#include "Options.h"

#include "runtime/DisplayObject.h"

namespace rt {
struct Runtime;
}

namespace desktop {

// The app's root object (qzMain), added to the stage by the launcher, with its addresses pointed
// at the demo server as the options say (see applyDemoServer).
rt::DisplayObjectPtr createAppRoot(rt::Runtime& runtime, const Options& options, const DemoServer* demo);
// Routes typed text to the app: the debug console's password and editable fields.
void connectKeyboard(KeyboardHooks& keyboard, const rt::DisplayObjectPtr& root);

} // namespace desktop
