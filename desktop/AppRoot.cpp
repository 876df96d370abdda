#include "AppRoot.h"

#include "runtime/Runtime.h"
#include "runtime/Stage.h"

namespace desktop {

namespace {
constexpr uint32_t kAppBackground = 0x389968;
}

rt::DisplayObjectPtr createAppRoot(rt::Runtime& runtime, const Options&)
{
    // FIXME: build the app's main object here once it exists; until then an empty stage in the
    // app's colour.
    runtime.stage.backgroundColor = kAppBackground;
    return rt::make<rt::DisplayObject>("app");
}

} // namespace desktop
