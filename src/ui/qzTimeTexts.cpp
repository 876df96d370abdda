/*
 * Reads a wall clock's local time as an hour or as zero-padded text: 9:05 becomes "09:05".
 */
#include "qzTimeTexts.h"

#include "runtime/Clock.h"

#include <cstdio>

namespace qz {

std::string qzTimeTexts::getFormattedTime(const rt::WallClock& clock)
{
    rt::LocalTime now = clock.localNow();
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", now.hour, now.minute);
    return buffer;
}

int qzTimeTexts::getHours(const rt::WallClock& clock) { return clock.localNow().hour; }


} // namespace qz
