#pragma once
// The language menu: one entry per language of the content (the user state's supported_languages,
// in order), in the main menu's column under the menu button. The current language's entry shows
// the "b lang on" look, the others "b lang off"; each is labelled with the language's own name.
// A tap flashes the entry and, when the flash is over, changes the language, which reloads all
// content in it. Entries are children named after their language codes ("submenu/he").
#include "ui/qzScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace qz {

class bMenu;
class bMenuItem;

class qzMenuLang : public qzScreen {
public:
    qzMenuLang(qzScreenHost& main, bMenu* button);

    void onAddedToStage() override;

    std::vector<bMenuItem*> entries() const;
    bMenuItem* entry(const std::string& code) const;
    double unrollSeconds() const;

    double bMenuH = 0; // stage height kept free above the column: the menu button's

private:
    void build();
    void onTap(bMenuItem& entry);

    std::weak_ptr<rt::DisplayObject> m_button;
    bool m_built = false;
};

} // namespace qz
