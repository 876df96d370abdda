// qzMain: the content lookups, and the user's choices that depend on the loaded content (the
// gender forms and the language).
#include "qzMain.h"

#include "runtime/AsciiCase.h"
#include "state/qzAppState.h"
#include "ui/qzUtils.h"

#include <charconv>

namespace qz {

// Looks the text up with USE_GATEWAY and reverses nothing when asStored is true: code that parses
// or compares a value, such as setupAppVariables, needs it as the content holds it.
std::string qzMain::getAppText(const std::string& key, bool asStored) const
{
    std::string text = content.appText(key, USE_GATEWAY);
    // The missing marker goes back unconverted even in a right-to-left language, because callers
    // such as offlineButtonLabel compare the result with kMissingText.
    if (text == kMissingText)
        return text;
    if (m_appState && m_appState->isRTL && !asStored)
        return qzUtils::toRTL(text);
    return text;
}

void qzMain::checkLanguageType() { m_appState->isRTL = isRightToLeftLanguage(m_appState->currentLang); }

void qzMain::setupAppVariables()
{
    qzAppState& s = *m_appState;
    s.genders = parseGenders(getAppText("genders", true));
    // The range tests come before the indexing, so a stale index is never used to read the list.
    // With two forms loaded, an index of 2, or one whose form is empty, falls back to 0.
    if (s.currentGender < 0 || size_t(s.currentGender) >= s.genders.size() || s.genders[size_t(s.currentGender)].empty())
        s.currentGender = 0;
    s.gender = s.genders[size_t(s.currentGender)];
}

void qzMain::selectGender(const std::string& id)
{
    qzAppState& s = *m_appState;
    int index = 0;
    // The index is the number after the first underscore: an id ending in "_2" gives 2. Without an
    // underscore, or when from_chars finds no number, index keeps its 0.
    size_t underscore = id.find('_');
    if (underscore != std::string::npos) {
        std::string digits = id.substr(underscore + 1);
        std::from_chars(digits.data(), digits.data() + digits.size(), index);
    }
    removeMenu();
    if (rt::DisplayObject* langMenu = childByName("submenu"))
        removeChild(langMenu);
    s.setGender(index);
}

void qzMain::selectLanguage(const std::string& code)
{
    // The button rolls back too, or its grown backdrop would hide the reloaded map.
    removeMenuPre();
    if (rt::DisplayObject* langMenu = childByName("submenu"))
        removeChild(langMenu);
    m_appState->setLanguage(code);
    reloadAppData();
    m_appState->reorganise();
}

void qzMain::createLevelStatements()
{
    qzAppState& s = *m_appState;
    std::vector<std::string> toolbox = s.toolboxStatements();
    if (s.isRTL)
        for (auto& text : toolbox)
            text = qzUtils::toRTL(text);
    LevelStatementsSetup setup = bank.createLevelStatements(content, s.CURRENT_LEVEL, toolbox, USE_GATEWAY, m_rt.random);
    s.CURRENT_LEVEL_BLOCKS_GOAL = setup.goal;
    s.IS_TOOLBOX_LEVEL = setup.isToolboxLevel;
    // An empty topic leaves the one from an earlier level in place.
    if (!setup.assessmentTopic.empty())
        s.CURRENT_ASSESSMENT_TOPIC = setup.assessmentTopic;
}

std::string qzMain::getThought(bool isPositive)
{
    qzAppState& s = *m_appState;
    bool female = s.hasGenders && rt::lowerAscii(s.gender) == "f";
    Thought thought = bank.getThought(isPositive, female, m_rt.random);
    // The state takes the sign of the thought the bank returned, not the one asked for.
    s.CURRENT_IS_POSITIVE = thought.positive;
    s.CURRENT_TOPIC = thought.topic;
    return thought.text;
}

} // namespace qz
