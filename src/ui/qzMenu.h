#pragma once
// The main menu: a column of full-width entries under the menu button, one per name in qzMain's
// menuButtons, unrolled over the button's grown background. An entry shows the look and label
// that its name gives it (with the few entries whose label follows the user's state), and a tap
// flashes it and does what its name says: a switch stays in the menu, everything else closes it
// first. Entries are children named after their entry names ("menu/b map").
//
// The menu is built anew each time it opens, so its count of taps on the sound entry (the hidden
// unlock of every level) and its flashing flag start afresh.
#include "ui/qzScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace qz {

class bMenu;
class bMenuItem;

class qzMenu : public qzScreen {
public:
    qzMenu(qzScreenHost& main, bMenu* button);

    void onAddedToStage() override;

    // The entries in menu order; and the one of an entry name (null when the menu has none).
    std::vector<bMenuItem*> entries() const;
    bMenuItem* entry(const std::string& entryName) const;
    // Seconds from the menu's addition until its last entry has unrolled.
    double unrollSeconds() const;

    double bMenuH = 0; // stage height kept free for the button's title: 90 design units
    bool tinting = false; // an entry is flashing
    int soundTaps = 0;

private:
    void build();
    // The entry's look and label from its name and the user's state at this moment.
    void present(bMenuItem& entry);
    void onTap(bMenuItem& entry);
    // The taps on the sound entry; past the build's threshold every level is unlocked.
    void toggleSound(bMenuItem& entry);
    void countSoundTap();

    std::weak_ptr<rt::DisplayObject> m_button;
    bool m_built = false;
};

} // namespace qz
