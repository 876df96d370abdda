#pragma once
// The local time of day as the screens and reminders show and use it.
#include <string>

namespace rt {
class WallClock;
}

namespace qz {

class qzTimeTexts {
public:
    // "HH:MM", local time.
    static std::string getFormattedTime(const rt::WallClock& clock);
    static int getHours(const rt::WallClock& clock);
};

} // namespace qz
