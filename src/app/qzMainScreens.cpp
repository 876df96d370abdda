// The screen stack of qzMain: the map decision, the onboarding page, the tutorial, the menu button
// and the opening and closing of the menus, messages and the loading overlay. Every screen is a
// direct child of the main object; the last child is on top, and only the menu button is moved.
#include "app/qzMain.h"

#include "art/bMenuArt.h"
#include "art/qzOnboardArt.h"
#include "art/qzTutorialArt.h"
#include "content/CellNumber.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "rounds/qzGameSelectMood.h"
#include "runtime/Clip.h"
#include "runtime/Clock.h"
#include "runtime/Scheduler.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/bMenu.h"
#include "ui/qzLoading.h"
#include "ui/qzMenu.h"
#include "ui/qzMessage.h"
#include "ui/qzOnboard.h"
#include "ui/qzTutorial.h"
#include "ui/qzUtils.h"

#include <cmath>
#include <exception>

namespace qz {

namespace {

void removeNamed(rt::DisplayObject& parent, const char* name)
{
    if (rt::DisplayObject* child = parent.childByName(name))
        parent.removeChild(child);
}

// A page whose origin is its centre, on the stage's centre at the real scale, its background
// stretched to the stage.
void placeFullScreenPage(rt::DisplayObject& page, rt::DisplayObject* bg, double W, double H, double s)
{
    page.x = W / 2;
    page.y = H / 2;
    page.scaleX = page.scaleY = s;
    if (bg) {
        bg->setWidth(W / s);
        bg->setHeight(H / s);
    }
}

// The art of a full-screen page, placed as it will be shown, rasterised before it shows.
void preparePage(const rt::Stage& stage, const std::shared_ptr<rt::Clip>& clip, double s)
{
    auto page = rt::make<rt::DisplayObject>();
    rt::DisplayObject* bg = clip->part("bg");
    page->addChild(clip);
    placeFullScreenPage(*page, bg, stage.stageWidth(), stage.stageHeight(), s);
    stage.prepareArt(*page);
}

} // namespace

// --- Messages and the loading overlay ------------------------------------------------------

static_assert(qzMain::kMessageColor == qzMessage::kDefaultColor);

qzMessage* qzMain::createMessage(const std::string& text, std::function<void()> followUp, uint32_t color,
    const std::string& buttonLabel, bool keepText)
{
    bool rtl = m_appState && m_appState->isRTL && !keepText;
    auto message = std::make_shared<qzMessage>(*this, rtl ? qzUtils::toRTL(text) : text, std::move(followUp), color, buttonLabel);
    addChild(message);
    return message.get();
}

void qzMain::createLoading(const std::string& text)
{
    // One overlay at a time: a fetch that starts while another one's overlay is up (a retry, a
    // reload) replaces it, so that doneLoading never leaves one behind.
    doneLoading();
    auto loading = std::make_shared<qzLoading>(*this, text);
    loading->name = "loading";
    addChild(loading);
}

void qzMain::doneLoading() { removeNamed(*this, "loading"); }

// --- The map decision ----------------------------------------------------------------------

void qzMain::createMap()
{
    removeMap();
    removeAllGames();
    qzAppState& s = *m_appState;
    if (!s.VIEWED_ONBOARD && getAppText("show onboard", true) == "yes") {
        createOnboard();
        return;
    }
    if (isShowMoodGame() && createMoodGame())
        return;
    try {
        addMap();
    } catch (const std::exception& e) {
        // Nothing of a half-built map stays; the menu button below still opens the menu (another
        // language, the tutorial), which is all the screen can offer then.
        removeMap();
        logC(std::string("Map creation error: ") + e.what());
    }
    createMenuButton();
    playSound("hay", 0.3);
}

std::shared_ptr<qzMap> qzMain::buildMap() { return std::make_shared<qzMap>(*this, content.levels); }

void qzMain::addMap()
{
    std::shared_ptr<qzMap> map = buildMap();
    map->name = "map";
    addChild(map);
}

qzMap* qzMain::map() const
{
    rt::DisplayObject* shown = childByName("map");
    return shown ? shown->as<qzMap>() : nullptr;
}

void qzMain::focusMap()
{
    if (qzMap* shown = map())
        shown->focusMap();
}

void qzMain::showToolBox()
{
    int level = findToolboxLevel();
    if (qzMap* shown = map(); shown && level > 0)
        shown->mapScarollTo(level);
}

void qzMain::removeMap() { removeNamed(*this, "map"); }

void qzMain::removeAllGames()
{
    std::vector<rt::DisplayObject*> games;
    for (auto& child : children())
        if (child->as<qzGame>())
            games.push_back(child.get());
    for (rt::DisplayObject* round : games)
        removeChild(round);
}

bool qzMain::getTimeSinceMood() const
{
    double moodTime = m_appState->moodTime();
    if (!(moodTime > 1))
        return true;
    const double gap = cellNumber(getAppText("mood hour gap", true));
    // No gap at all (or a negative one) would bring the check-in back after every level and the
    // map would never be reached: the check-in comes once a start then.
    if (gap <= 0)
        return !m_moodAnsweredThisRun;
    double hours = (double(m_rt.wallClock.epochMs()) - moodTime) / 60000 / 60;
    // A gap that is not a number never passes.
    return hours > gap;
}

bool qzMain::isShowMoodGame() const
{
    std::string show = getAppText("show mood", true);
    return getTimeSinceMood() && (show == "1" || show == "yes");
}

bool qzMain::createMoodGame()
{
    trackView("Mood game");
    auto round = std::make_shared<qzGameSelectMood>(*this);
    game = round;
    present(round, 1);
    moveMenuButtonToTop();
    removeMenu();
    return true;
}

void qzMain::present(const rt::DisplayObjectPtr& screen, double fadeSeconds)
{
    screen->alpha = 0;
    addChild(screen);
    scheduler().tween(screen, fadeSeconds).to(rt::TweenProp::Alpha, 1);
}

// --- Onboarding and tutorial ---------------------------------------------------------------

void qzMain::createOnboard()
{
    trackView("OnBoard");
    logC("Create OnBoard");
    auto onboard = std::make_shared<qzOnboard>(*this);
    placeFullScreenPage(*onboard, onboard->bg(), m_rt.stage.stageWidth(), m_rt.stage.stageHeight(), getRealScale());
    present(onboard, 0.5);
    // It counts as viewed from the moment it is shown, so a closed app does not show it again.
    m_appState->markOnboardViewed();
}

void qzMain::prepareOnboardArt() { preparePage(m_rt.stage, art::makeQzOnboard(artLibrary()), getRealScale()); }

void qzMain::prepareTutorialArt()
{
    preparePage(m_rt.stage, art::makeQzTutorialFor(artLibrary(), m_appState && m_appState->isRTL), getRealScale());
}

void qzMain::removeOnboard()
{
    if (rt::DisplayObject* onboard = childByName("onboard")) {
        removeChild(onboard);
        trackEvent("Onboard", "Finish", "time", std::trunc(getRunningTime()));
    }
    createMap();
}

void qzMain::createTutorial(bool startLevel)
{
    trackView("Tutorial");
    logC("Create Tutorial");
    removeNamed(*this, "tutorial");
    auto tutorial = std::make_shared<qzTutorial>(*this);
    placeFullScreenPage(*tutorial, tutorial->bg(), m_rt.stage.stageWidth(), m_rt.stage.stageHeight(), getRealScale());
    present(tutorial, 0.5);
    m_appState->DO_CREATE_GAME = startLevel;
}

void qzMain::removeTutorial()
{
    rt::DisplayObject* tutorial = childByName("tutorial");
    if (!tutorial)
        return;
    removeChild(tutorial);
    trackEvent("Tutorial", "Finish", "time", std::trunc(getRunningTime()));
    if (m_appState->DO_CREATE_GAME)
        createLevel(true);
}

// --- The menu button and the menus ---------------------------------------------------------

bMenu* qzMain::menuButton() const
{
    rt::DisplayObject* button = childByName("bMenu");
    return button ? button->as<bMenu>() : nullptr;
}

void qzMain::createMenuButton()
{
    if (bMenu* existing = menuButton()) {
        moveToTop(existing);
        return;
    }
    auto button = std::make_shared<bMenu>(*this);
    buttonScale = getRealScale();
    button->scaleX = button->scaleY = buttonScale;
    buttonSize = button->height();
    button->x = 0;
    button->y = 0;
    button->gotoFrame("off");
    button->bg().alpha = 0.01;
    button->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { menuClick(); });
    addChild(button);
}

void qzMain::moveMenuButtonToTop()
{
    if (bMenu* button = menuButton())
        moveToTop(button);
}

void qzMain::growMenuButton(const std::string& titleKey)
{
    bMenu* button = menuButton();
    button->gotoFrame("on");
    if (rt::TextField* title = button->txt())
        title->setText(getAppText(titleKey));
    button->startAnimating();
    // The background covers the stage, in the button's own units, centred on the stage.
    const double W = m_rt.stage.stageWidth() / buttonScale, H = m_rt.stage.stageHeight() / buttonScale;
    rt::DisplayObject& bg = button->bg();
    auto weakButton = std::weak_ptr<rt::DisplayObject>(button->shared_from_this());
    scheduler()
        .tween(bg.shared_from_this(), 0.5)
        .to(rt::TweenProp::Alpha, 1)
        .to(rt::TweenProp::X, W / 2)
        .to(rt::TweenProp::Y, H / 2)
        .to(rt::TweenProp::Width, W)
        .to(rt::TweenProp::Height, H)
        .onComplete([weakButton] {
            if (auto b = weakButton.lock())
                b->as<bMenu>()->doneAnimating();
        });
}

void qzMain::menuClick()
{
    removeLangMenu();
    bMenu* button = menuButton();
    if (!button || button->isAnimating)
        return;
    if (!childByName("menu")) {
        trackEvent("Menu", "Tap", "tap");
        playSound("touch", 0.5);
        scheduler().delayedCall(weak_from_this(), 0.5, [this] { createMenu(); });
        growMenuButton("menu title");
        prepareTutorialArt(); // the menu offers it
    } else {
        removeMenuPre();
    }
}

void qzMain::removeMenuPre()
{
    bMenu* button = menuButton();
    if (button) {
        rt::DisplayObject& bg = button->bg();
        const double size = buttonSize / buttonScale;
        auto weakButton = std::weak_ptr<rt::DisplayObject>(button->shared_from_this());
        scheduler().killTweensOf(&bg);
        scheduler()
            .tween(bg.shared_from_this(), 0.3)
            .to(rt::TweenProp::Alpha, 0.01)
            .to(rt::TweenProp::X, size / 2)
            .to(rt::TweenProp::Y, size / 2)
            .to(rt::TweenProp::Width, size)
            .to(rt::TweenProp::Height, size)
            .onComplete([weakButton] {
                if (auto b = weakButton.lock())
                    b->as<bMenu>()->doneAnimating();
            });
        playSound("touchrev", 0.5);
        removeMenu();
        button->startAnimating();
        button->gotoFrame("off");
    }
}

void qzMain::removeMenu() { removeNamed(*this, "menu"); }

void qzMain::createMenu()
{
    removeLangMenu();
    auto menu = std::make_shared<qzMenu>(*this, menuButton());
    trackView("Main Menu");
    addChild(menu);
}

void qzMain::removeLangMenu() { removeNamed(*this, "submenu"); }

} // namespace qz
