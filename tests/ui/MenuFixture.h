#pragma once
// The app on the demo content with its map shown and the menu button ready: the onboarding page
// counted as seen and a mood check-in just answered, so the map decision shows the map. Menus are
// opened and entries tapped as a person would, by the entry names ("main/menu/b map").
//
//   MenuFixture f;
//   ASSERT_TRUE(f.showMap());
//   ASSERT_TRUE(f.openMenu());
//   ASSERT_TRUE(f.tapEntry("b sound on"));
#include "RoundFixture.h"

#include "ui/qzMenu.h"
#include "ui/qzMenuLang.h"

#include <string>

namespace qztest {

class MenuFixture {
public:
    explicit MenuFixture(HarnessOptions options = {});

    // Serves the demo master table with every occurrence of a text replaced.
    void replaceMasterText(const std::string& from, const std::string& to);
    // Starts the app, loads the content and shows the map.
    bool showMap();
    // Runs frames until all content has loaded `times` times since the start.
    bool waitForLoads(size_t times, int maxFrames = 1800);
    size_t loads() const;

    // Taps the menu button and waits until every entry has unrolled.
    bool openMenu();
    // Taps the entry of the open main menu, or of the language menu when `inLanguageMenu`.
    bool tapEntry(const std::string& entryName, bool inLanguageMenu = false);

    qz::qzMenu* menu() const;
    qz::qzMenuLang* languageMenu() const;

    Harness& h() { return round.app.h; }
    qz::qzMain& main() { return *round.app.main; }
    qz::qzAppState& state() { return round.app.state(); }

    RoundFixture round;

private:
    std::string m_master;
};

} // namespace qztest
