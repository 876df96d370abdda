/*
 * Runs one frame; both steps finish before their results are combined, so neither is skipped.
 */
#include "Runtime.h"

#include "Http.h"
#include "Scheduler.h"

namespace rt {

bool runFrame(Runtime& runtime, double dtSeconds)
{
    bool httpDone = runtime.http.poll();
    bool ran = runtime.scheduler.tick(dtSeconds);
    return httpDone || ran;
}

} // namespace rt
