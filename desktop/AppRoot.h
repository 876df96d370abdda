#pragma once
// The one place where the launcher creates the app. Everything above it (window, services, frame
// loop) is the same for every app that runs on the runtime.
#include "Options.h"

#include "runtime/DisplayObject.h"

namespace rt {
struct Runtime;
}

namespace desktop {

// The app's root object, added to the stage by the launcher.
rt::DisplayObjectPtr createAppRoot(rt::Runtime& runtime, const Options& options);

} // namespace desktop
