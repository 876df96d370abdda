#pragma once
// One entry of a menu: the entry artwork under the entry's name (the menu's entry name, or the
// language code in the language menu), tapped as a whole. It knows its looks and its label; the
// menus place it, unroll it and act on its taps.
#include "runtime/DisplayObject.h"

#include <functional>
#include <memory>
#include <string>

namespace rt {
class Clip;
class Scheduler;
class TextField;
} // namespace rt

namespace qz {

class qzScreenHost;

class bMenuItem : public rt::DisplayObject {
public:
    static constexpr const char* kGenericLook = "b generic";
    static constexpr double kFlashSeconds = 0.1;

    bMenuItem(qzScreenHost& main, std::string entryName);

    rt::Clip& clip() { return *m_clip; }
    rt::DisplayObject& bg() const;
    rt::TextField* txt() const;
    // Shows the look of that name, "b generic" when the artwork has none; returns the label shown.
    std::string showLook(const std::string& look);
    std::string look() const;
    // The label is as wide as its text plus 20. In a right-to-left language it stands at the far
    // end of a bar `barWidth` units wide, and the icon moves there too.
    void setLabel(const std::string& text, bool rightToLeft = false, double barWidth = 0);
    // Stretches the bar over `units` of the entry's own width from its left edge.
    void setBarWidth(double units);
    // A text for these left-to-right fields: one that holds right-to-left letters (a language's
    // own name, a text asked for as stored) in display order on one line, any other unchanged.
    static std::string inDisplayOrder(const std::string& text);

    // The bar's fill goes to black and back, 0.1 s each way, on top of whatever tint the bar has.
    void flash(rt::Scheduler& scheduler, std::function<void()> done);

private:
    rt::DisplayObject* icon() const;

    std::shared_ptr<rt::Clip> m_clip;
    bool m_rightToLeft = false;
    double m_barWidth = 0;
};

} // namespace qz
