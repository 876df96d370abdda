/*
 * Turns the host's list of entry names into a column of tappable items and carries out what a
 * tapped name stands for. The first time the menu is put on the stage it creates, places and
 * labels the entries, each with a tap listener that leads back here. The entry name is the key
 * throughout: it finds the child, picks the look and label, and selects the action. Actions run
 * through the host, and several of them remove this menu, so the tap code keeps the menu and the
 * item alive until it returns.
 */
#include "qzMenu.h"

#include "runtime/Runtime.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "state/qzAppState.h"
#include "ui/bMenu.h"
#include "ui/bMenuItem.h"
#include "ui/qzMenuColumn.h"
#include "ui/qzScreenHost.h"

#include <algorithm>

namespace qz {

namespace {

constexpr double kTitleHeight = 90; // design units kept free for the button's title

} // namespace

qzMenu::qzMenu(qzScreenHost& m, bMenu* button)
    : qzScreen(m, "menu")
{
    if (button)
        m_button = button->shared_from_this();
}

// Guarded so that adding the same menu to a stage again does not create a second set of entries.
void qzMenu::onAddedToStage()
{
    if (!m_built)
        build();
}

void qzMenu::build()
{
    m_built = true;
    const rt::Stage& stage = main.runtime().stage;
    const double s = qzScreenHost::realScaleFor(stage.stageWidth());
    bMenuH = kTitleHeight * s;
    const double h = main.menuButtonSize() > 0 ? main.menuButtonSize() : kTitleHeight * s;
    auto button = m_button.lock();
    const double buttonX = button ? button->x : 0, buttonY = button ? button->y : 0;
    const auto& names = main.menuEntries();
    // Entries shrink only when they do not fit. With 12 entries, a button height of 90, 90
    // reserved and a stage 960 high, 12 * 90 + 90 = 1170 is too much, so each gets (960 - 90) / 12
    // = 72.5.
    qzMenuColumn column = qzMenuColumn::fit(int(names.size()), h, stage.stageHeight(), bMenuH);
    for (size_t i = 0; i < names.size(); ++i) {
        auto item = std::make_shared<bMenuItem>(main, names[i]);
        // Each entry lies beneath the ones above it, so while it unrolls it comes out from under
        // them instead of being drawn squashed over them.
        addChildAtBottom(item);
        column.unroll(*item, int(i), buttonX, buttonY, stage.stageWidth(), scheduler());
        present(*item);
        bMenuItem* raw = item.get();
        item->addTouchListener(rt::TouchType::Tap, [this, raw](rt::TouchEvent&) { onTap(*raw); });
    }
}

std::vector<bMenuItem*> qzMenu::entries() const
{
    std::vector<bMenuItem*> out;
    // Building puts each new entry at the bottom, so the names A, B, C are stored as C, B, A;
    // walking backwards restores menu order.
    for (auto it = children().rbegin(); it != children().rend(); ++it)
        if (auto* item = (*it)->as<bMenuItem>())
            out.push_back(item);
    return out;
}

bMenuItem* qzMenu::entry(const std::string& entryName) const
{
    rt::DisplayObject* child = childByName(entryName);
    return child ? child->as<bMenuItem>() : nullptr;
}

// The size becomes an int before 1 is taken off, so an empty menu gives -1, raised to 0, rather
// than a huge unsigned number. Eight entries give 0.1 * 7 = 0.7 seconds; the labels' fade comes on
// top.
double qzMenu::unrollSeconds() const { return qzMenuColumn::unrollSeconds(std::max(0, int(main.menuEntries().size()) - 1)); }

void qzMenu::present(bMenuItem& item)
{
    qzAppState& s = main.appState();
    const std::string& id = item.name;
    std::string look = id;
    std::string label;
    // The entry keeps this name even while sound is off; only the look changes, and the look's
    // name doubles as the key of its text.
    if (id == "b sound on") {
        look = s.SOUND_ON ? "b sound on" : "b sound off";
        label = main.getAppText(look);
    } else if (id == "b push on") {
        label = main.getAppText(s.PUSH_NOTIFICATIONS_ON ? "b push on" : "b push off");
    } else if (id == "b map") {
        label = main.getAppText(s.IN_GAME ? "b map game" : "b map main");
    } else if (id == "b lang") {
        look = "b lang on";
        const std::string language = bMenuItem::inDisplayOrder(main.getAppText("language name", true));
        label = s.isRTL ? language + " " + main.getAppText("b lang") : main.getAppText("b lang") + " " + language;
    } else if (id == "b gender") {
        const std::string gender = main.getAppText("gender name " + std::to_string(s.currentGender));
        const std::string age = shortestNumberText(s.USER_AGE);
        // Right to left, each value stands left of its caption, as in "30 :Age" against "Age: 30".
        label = s.isRTL ? gender + " :" + main.getAppText("b gender") + " | " + age + " :" + main.getAppText("b age")
                        : main.getAppText("b gender") + ": " + gender + " | " + main.getAppText("b age") + ": " + age;
    } else if (id == "b debug") {
        look = bMenuItem::kGenericLook;
        label = bMenuItem::inDisplayOrder(main.getAppText("b debug", true));
    } else if (id == "b toolbox") {
        label = main.getAppText("b toolbox");
        const size_t kept = s.toolboxStatements().size();
        if (kept > 0) {
            const std::string count = "(" + std::to_string(kept) + ")";
            // In display order the count stands where a right-to-left reader ends the line.
            label = s.isRTL ? count + " " + label : label + " " + count;
        }
    } else {
        label = main.getAppText(id);
    }
    item.showLook(look);
    item.setLabel(label, s.isRTL);
}

void qzMenu::onTap(bMenuItem& item)
{
    // Most entries close the menu, which may be the last owner of this object.
    auto keep = shared_from_this();
    auto keepItem = item.shared_from_this();
    qzScreenHost& m = main;
    qzAppState& s = m.appState();
    const std::string id = item.name;
    m.playSound("touch", 0.5);
    m.trackEvent("Menu", "Button", id);
    // A tap during a running flash starts no second one, but its action below still runs.
    if (!tinting) {
        tinting = true;
        std::weak_ptr<const void> alive = weakSelf();
        item.flash(scheduler(), [this, alive] {
            // The flash may end after the menu is gone, so the flag is touched only if the menu
            // still exists.
            if (alive.lock())
                tinting = false;
        });
    }

    if (id == "b sound on") {
        toggleSound(item);
    } else if (id == "b push on") {
        bool on = m.setPushNotificationsOnDevice(!s.PUSH_NOTIFICATIONS_ON);
        // The label follows the state the call returns, not the one requested.
        item.setLabel(m.getAppText(on ? "b push on" : "b push off"), s.isRTL);
    } else if (id == "b debug") {
        m.showDebug();
    } else if (id == "b lang") {
        // The button stays open: the language menu takes the main menu's place under it.
        m.removeMenu();
        m.createLangMenu();
    } else if (id == "b map") {
        if (s.IN_GAME)
            m.eQuitGame(m.currentRound());
        else
            m.focusMap();
        m.removeMenuPre();
    } else {
        // The menu closes before the action here, whereas the map entry acts first. A name matched
        // by no branch is passed on as a link.
        m.removeMenuPre();
        if (id == "b gender")
            m.createGenderMenu();
        else if (id == "b toolbox")
            m.showToolBox();
        else if (id == "b tutorial")
            m.createTutorial();
        else if (id == "b survey")
            m.gotoSurvey();
        else if (id == "b send")
            m.gotoSendToFriend();
        else if (id == "b rate")
            m.gotoRateApp();
        else
            m.gotoLink(id);
    }
}

void qzMenu::toggleSound(bMenuItem& item)
{
    qzAppState& s = main.appState();
    s.SOUND_ON = !s.SOUND_ON;
    main.runtime().sound.setMuted(!s.SOUND_ON);
    const char* look = s.SOUND_ON ? "b sound on" : "b sound off";
    item.showLook(look);
    item.setLabel(main.getAppText(look), s.isRTL);
    s.updateMuteState();
    // Comes last because it may close the menu.
    countSoundTap();
}

void qzMenu::countSoundTap()
{
    // With a threshold of 10, the eleventh tap is the first to get past this line.
    if (++soundTaps <= main.unlockTaps())
        return;
    qzAppState& s = main.appState();
    main.logC("Every level unlocked from the menu.");
    // Taking the larger value means progress is never lowered.
    s.UNLOCKED_LEVEL = std::max(s.UNLOCKED_LEVEL, s.TOTAL_LEVELS);
    qzScreenHost& m = main;
    // The map is shown under the menu: it closes first, or its backdrop would hide the map.
    m.removeMenuPre();
    m.proceedToMap();
}

} // namespace qz
