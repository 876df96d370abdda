#pragma once
// Stateless helpers the screens share: right-to-left display order, colour blends and tints, the
// tint palette, fades, the in-place shuffle, local time texts and the full-screen message text.
#include "runtime/Device.h"
#include "runtime/DisplayObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Scheduler;
class TextField;
class WallClock;
} // namespace rt

namespace qz {

class qzUtils {
public:
    static constexpr std::array<uint32_t, 10> kTints { 0xD3A75D, 0xA95FB2, 0xC12025, 0xB3C70E, 0xFDE000,
        0xDD87C9, 0xEF5E27, 0xFEBA01, 0x576B10, 0x0F9CB9 };

    // The text in display order for a left-to-right field, broken into lines of fewer than `width`
    // characters (a longer single word stands alone), lines joined by '\n'. Characters are counted
    // and reversed as whole code points, so characters outside the basic plane stay intact.
    static std::string toRTL(const std::string& text, int width = 30);
    // Puts a right-to-left text into a wrapping field: toRTL's lines, at most `width` characters
    // long and shorter where the field is too narrow for them. A field that wrapped a reversed
    // line itself would show that line's words last-first.
    static void setRTLText(rt::TextField& field, const std::string& text, int width = 30);

    static uint32_t getBetweenColourByPercent(double p = 0.5, uint32_t from = 0xFFFFFF, uint32_t to = 0x000000);
    // Relative luminance of a colour (0 black .. 1 white), as contrast ratios count it.
    static double luminance(uint32_t rgb);
    // Light enough that light text on it, or it behind light text, needs a dark companion.
    static bool isLightColour(uint32_t rgb) { return luminance(rgb) > 0.4; }
    static void setTint(rt::DisplayObject& object, uint32_t color, double amount);
    static void removeTint(rt::DisplayObject& object);
    static std::vector<uint32_t> getTintsArray(rt::Random& random, int count = 1, int index = 0);
    static uint32_t getRandomTint(rt::Random& random);
    static uint32_t getSpecificTint(rt::Random& random, int index = 1);

    static void fadeOut(rt::Scheduler& scheduler, const rt::DisplayObjectPtr& object, double delay, double duration = 0.3,
        std::function<void()> done = {});
    static void fadeIn(rt::Scheduler& scheduler, const rt::DisplayObjectPtr& object, double delay, double duration = 0.5,
        std::function<void()> done = {});

    // Swaps every position with one drawn from the whole list (not only the rest of it).
    template <class T> static std::vector<T>& arrayShuffle(rt::Random& random, std::vector<T>& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
            std::swap(list[i], list[size_t(random.nextInt(int(list.size())))]);
        return list;
    }

    // The large centred text of the full-screen message and loading screens, named "txt": it wraps
    // within the stage width less 50 units a side at `scale`.
    static std::shared_ptr<rt::TextField> screenTextField(double stageWidth, double scale);

    static std::string getFormattedTime(const rt::WallClock& clock);
    static int getHours(const rt::WallClock& clock);
};

} // namespace qz
