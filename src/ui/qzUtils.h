#pragma once
// The helpers the screens share, under one name: right-to-left text (qzRightToLeft), colours
// and tints (qzColours), time texts (qzTimeTexts), and, here, fades, the in-place shuffle and the
// full-screen message text. Code that needs only one of the kinds includes that header alone.
#include "runtime/Device.h"
#include "runtime/DisplayObject.h"
#include "ui/qzColours.h"
#include "ui/qzRightToLeft.h"
#include "ui/qzTimeTexts.h"

#include <functional>
#include <memory>
#include <vector>

namespace rt {
class Scheduler;
class TextField;
} // namespace rt

namespace qz {

class qzUtils : public qzRightToLeft, public qzColours, public qzTimeTexts {
public:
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
};

} // namespace qz
