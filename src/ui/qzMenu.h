#pragma once
// The main menu, opened over the menu button's grown background. Its entries come with the menus'
// own work; until then it is an empty layer that the menu button opens and closes.
#include "ui/qzScreen.h"

namespace qz {

class qzMenu : public qzScreen {
public:
    explicit qzMenu(qzMain& main) : qzScreen(main, "menu") { }
};

} // namespace qz
