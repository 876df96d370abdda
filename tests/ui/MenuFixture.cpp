/*
 * Brings the app on the demo content to its map and then works its menus by touch. The master
 * table is kept as text, so replacements add up and go to the server as a whole; they must be made
 * before the load that should read them. showMap() has to succeed before openMenu(), and
 * openMenu() before tapEntry(), since menus and entries are looked up by name among the objects
 * shown.
 */
#include "MenuFixture.h"

#include "runtime/DebugConsole.h"

#include <algorithm>

namespace qztest {

namespace {

std::string replacedText(std::string table, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty: it would match without end.
    for (size_t at = table.find(from); at != std::string::npos; at = table.find(from, at + to.size()))
        table.replace(at, from.size(), to);
    return table;
}

} // namespace

MenuFixture::MenuFixture(HarnessOptions options)
    : round("", std::move(options))
{
    round.useDemoContent();
    m_master = RoundFixture::demoTable("master.csv");
}

void MenuFixture::replaceMasterText(const std::string& from, const std::string& to)
{
    m_master = replacedText(m_master, from, to);
    round.app.server.setTable(ContentServer::kMasterPath, m_master);
}

size_t MenuFixture::loads() const
{
    if (!round.app.main || !round.app.main->debugConsole())
        return 0;
    const auto& lines = round.app.main->debugConsole()->history();
    // Only a history line that equals this text in full counts as a load.
    return size_t(std::count(lines.begin(), lines.end(), "All Data loaded."));
}

bool MenuFixture::waitForLoads(size_t times, int maxFrames)
{
    return h().runUntil([&] { return loads() >= times; }, maxFrames);
}

bool MenuFixture::showMap()
{
    round.app.start();
    if (!waitForLoads(1))
        return false;
    qz::qzAppState& s = state();
    s.VIEWED_ONBOARD = true;
    // As if the check-in had just been answered: the map comes without it.
    s.updateUserMood(s.CURRENT_MOOD);
    // Leaves the onboarding page the way its button does, into the map decision.
    main().removeOnboard();
    h().advanceSeconds(0.2);
    return h().find("main/map") != nullptr && main().menuButton() != nullptr;
}

bool MenuFixture::openMenu()
{
    // The button's corner: while a menu is open its backdrop covers the stage under the menu.
    const double corner = main().buttonSize / 2;
    h().tap(rt::Point { corner, corner });
    h().advanceSeconds(0.55);
    qz::qzMenu* opened = menu();
    if (!opened)
        return false;
    // The menu gives its own unroll time; the extra 0.05 s carries the last entry past its end.
    h().advanceSeconds(opened->unrollSeconds() + 0.05);
    return true;
}

bool MenuFixture::tapEntry(const std::string& entryName, bool inLanguageMenu)
{
    return h().tap(std::string(inLanguageMenu ? "main/submenu/" : "main/menu/") + entryName);
}

qz::qzMenu* MenuFixture::menu() const
{
    rt::DisplayObject* found = round.app.h.find("main/menu");
    return found ? found->as<qz::qzMenu>() : nullptr;
}

qz::qzMenuLang* MenuFixture::languageMenu() const
{
    rt::DisplayObject* found = round.app.h.find("main/submenu");
    return found ? found->as<qz::qzMenuLang>() : nullptr;
}

} // namespace qztest
