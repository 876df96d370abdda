/*
 * Wraps the button's artwork clip as its one child and passes part look-ups and frame changes on
 * to it.
 */
#include "bMenu.h"

#include "art/bMenuArt.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "ui/qzScreenHost.h"

namespace qz {

bMenu::bMenu(qzScreenHost& main)
    : rt::DisplayObject("bMenu")
    , m_clip(art::makeBMenu(main.artLibrary()))
{
    m_clip->name = "clip";
    addChild(m_clip);
    // Touches on its parts are touches on the button.
    touchChildren = false;
}

// Dereferenced unchecked, so the artwork must have a part named "bg".
rt::DisplayObject& bMenu::bg() const { return *m_clip->part("bg"); }

rt::TextField* bMenu::txt() const { return m_clip->partAs<rt::TextField>("txt"); }

void bMenu::gotoFrame(const char* label) { m_clip->gotoFrame(label); }

} // namespace qz
