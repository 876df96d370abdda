// qzMain: where the menus lead that is not a round or the level flow: the language menu and the
// intake view from the menu. The map's scrolling (focusMap, showToolBox) is in qzMainScreens.cpp.
#include "app/qzMain.h"

#include "runtime/Scheduler.h"
#include "ui/bMenu.h"
#include "ui/qzMenuLang.h"

namespace qz {

void qzMain::createLangMenu()
{
    removeLangMenu();
    bMenu* button = menuButton();
    auto menu = std::make_shared<qzMenuLang>(*this, button);
    trackView("Language Menu");
    addChild(menu);
    if (!button)
        return;
    // A closing roll started by the main menu's entry would otherwise end the grow halfway.
    scheduler().killTweensOf(&button->bg());
    growMenuButton("lang menu title");
}

void qzMain::createGenderMenu()
{
    removeLangMenu();
    createAgeGenderView();
}

} // namespace qz
