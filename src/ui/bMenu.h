#pragma once
// The menu button in the top-left corner: closed it is a small sign on a faint disc; while a menu
// is open its background covers the stage behind the menu and it shows the menu's title. The
// main object grows and shrinks it; taps are ignored while it animates.
#include "runtime/DisplayObject.h"

#include <memory>

namespace rt {
class Clip;
class TextField;
} // namespace rt

namespace qz {

class qzScreenHost;

class bMenu : public rt::DisplayObject {
public:
    explicit bMenu(qzScreenHost& main);

    bool isAnimating = false;
    void startAnimating() { isAnimating = true; }
    void doneAnimating() { isAnimating = false; }

    rt::Clip& clip() { return *m_clip; }
    rt::DisplayObject& bg() const;
    rt::TextField* txt() const;
    // "off" (closed) or "on" (a menu is open).
    void gotoFrame(const char* label);

private:
    std::shared_ptr<rt::Clip> m_clip;
};

} // namespace qz
