// qzMain: what the app does as its content loads (the loader, content/qzContentLoader, tells it):
// the loading overlay, the failure message and its retry, the user state that follows the chosen
// master row, and the first screen once everything is there.
#include "qzMain.h"

#include "content/qzContentLoader.h"
#include "state/qzAppState.h"
#include "ui/qzMessage.h"

#include <exception>
#include <utility>

namespace qz {

ContentContext qzMain::contentContext() const
{
    return { m_appState->currentLang, m_appState->defaultLang, m_appState->USER_VARIATOR, seed };
}

void qzMain::contentLog(const std::string& line) { logC(line); }

void qzMain::contentLoading(bool shown)
{
    if (shown)
        createLoading();
    else
        doneLoading();
}

void qzMain::contentMasterRead(const LanguageList& languages, bool rowFound)
{
    qzAppState& s = *m_appState;
    s.supported_languages = languages;
    // The gateway chooses the variation itself and names none.
    if (rowFound && !USE_GATEWAY)
        s.VARIATION_NAME = content.variationName;
    checkLanguageType();
    if (!rowFound)
        return;
    if (!USE_GATEWAY)
        logC("Content: variation " + content.variationName + " in " + s.currentLang + (s.isRTL ? ", right to left." : "."));
    setupAppVariables();
    initRatings();
}

void qzMain::contentLanguageFellBack(const std::string& language)
{
    m_appState->currentLang = language;
    // The toolbox read at start is the device language's: from now on the default language's
    // file is the one written, so it is read first, or its statements would be overwritten.
    m_appState->reorganise();
}

void qzMain::contentLevelsRead(int totalLevels)
{
    m_appState->TOTAL_LEVELS = totalLevels;
    if (totalLevels != 0)
        m_appState->fitToLevels(totalLevels);
}

void qzMain::contentFailed(ContentStep step, const std::string& text, bool offerKeptTables)
{
    if (step == ContentStep::Level) {
        // Only a level that waits for its data has a screen to show for it: the map is gone, and
        // without a message the screen would stay blank. Its retry asks for the level again.
        if (CREATE_LEVEL)
            createMessage(text, [this] { createLevel(); }, kMessageColor, "OK", true);
        return;
    }
    qzMessage* message = createMessage(text, [this] { m_loader->getData(); }, kMessageColor, "OK", true);
    if (offerKeptTables && hasKeptTables())
        message->addButton("b_offline", offlineButtonLabel(), [this] { startOffline(); });
}

void qzMain::contentLevelArrived(int)
{
    if (!CREATE_LEVEL)
        return;
    CREATE_LEVEL = false;
    // Started with what the answer gave, even when it named another level: asking again would
    // only bring the same answer without end.
    m_loader->markLevelAnswered(m_appState->CURRENT_LEVEL);
    createLevel();
}

void qzMain::contentLoaded(const KeptTables* kept)
{
    logC("All Data loaded.");
    if (kept)
        logC("Playing offline with the content kept in " + qzKeptTables::fileName(kept->language) + ".");
    else if (!USE_GATEWAY)
        keepLoadedTables();
    createMap();
    m_appState->createUserID();
    // Read through getAppText, so that the gateway's spelling of the key counts too.
    std::string menu = getAppText("menu buttons", true);
    if (menu != kMissingText && menu.size() > 8)
        menuButtons = splitAtCommas(menu);
    try {
        sendDailyNotification();
    } catch (const std::exception& e) {
        // Loading counts as finished all the same.
        logC(std::string("Send daily notification error: ") + e.what());
    }
    // A preview starts its level once, at the first load.
    if (m_settings.startLevel > 0) {
        int level = std::exchange(m_settings.startLevel, 0);
        if (level <= m_appState->TOTAL_LEVELS) {
            gameTap(level);
        } else {
            logC("The content has " + std::to_string(m_appState->TOTAL_LEVELS) + " levels; level " + std::to_string(level) + " is not started.");
            if (onStartLevelPastTheEnd)
                onStartLevelPastTheEnd(level, m_appState->TOTAL_LEVELS);
        }
    }
}

} // namespace qz
