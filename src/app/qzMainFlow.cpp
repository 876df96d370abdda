// The level flow of qzMain: from the level chosen on the map, through its tips and its round, to
// the stored result, the unlocking of the next level, the tips after it, the assessment feedback,
// the daily limit and the way back to the map.
#include "app/qzMain.h"

#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "content/qzContentLoader.h"
#include "rounds/qzGame.h"
#include "rounds/qzGameAssessment.h"
#include "rounds/qzGameBlocks.h"
#include "rounds/qzAgeGenderView.h"
#include "rounds/qzGameAssessQuiz.h"
#include "rounds/qzGameSelectPositive.h"
#include "rounds/qzGameSelectToolbox.h"
#include "rounds/qzGameWaves.h"
#include "runtime/Scheduler.h"
#include "runtime/Utf8.h"
#include "state/qzAppState.h"
#include "ui/qzMessage.h"


namespace qz {

namespace {

constexpr uint32_t kTipBeforeColor = 0xD0E076;
constexpr uint32_t kNoStarsColor = 0xF05822;
constexpr uint32_t kTipAfterColor = 0xE5B031;
constexpr uint32_t kAssessmentColor = 0xDDDDDD;

// A typed name as it is stored: without control characters, at most 40 code points.
std::string cleanTypedName(const std::string& name)
{
    std::string out;
    size_t kept = 0;
    for (char32_t c : rt::decodeUtf8(name)) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            continue;
        if (kept++ == qzAgeGenderView::kMaxNameLength)
            break;
        rt::appendUtf8(out, c);
    }
    return out;
}

bool isTipPresent(const std::string& cell) { return !cell.empty() && cell != kEmptyCell; }

bool holdsText(const std::string& cell) { return !cell.empty() && cell != kEmptyCell && cell != kNullCell; }

} // namespace

// --- Starting a level ----------------------------------------------------------------------

void qzMain::levelChosen(int level)
{
    // The tutorial comes before its level (createLevel): its art is made while the dot pulses,
    // not for as long as the map stands, where its full-screen rasters would be most of the
    // map's memory.
    if (cellNumber(getAppText("tutorial level", true)) == level)
        prepareTutorialArt();
    else if (levelView(level).gameType == "waves")
        qzGameWaves::prepareArt(*this); // the largest art of any round
}

void qzMain::gameTap(int level)
{
    removeMap();
    m_appState->CURRENT_LEVEL = level;
    createLevel();
}

void qzMain::createLevel(bool skipTutorial)
{
    qzAppState& s = *m_appState;
    const double tutorialLevel = cellNumber(getAppText("tutorial level", true));
    if (USE_GATEWAY && !m_loader->isLevelLoaded(s.CURRENT_LEVEL)) {
        CREATE_LEVEL = true;
        m_loader->requestLevel(s.CURRENT_LEVEL);
        return;
    }
    if (!skipTutorial && tutorialLevel == s.CURRENT_LEVEL) {
        createTutorial(true);
        return;
    }
    // A level started without the map (a preview of one level) has its round's art made here.
    if (levelView(s.CURRENT_LEVEL).gameType == "waves")
        qzGameWaves::prepareArt(*this);
    std::string tip = getLevelData(s.CURRENT_LEVEL, "tip before");
    if (isTipPresent(tip))
        createMessage(tip, [this] { createGame(); }, kTipBeforeColor, getAppText("b tip"));
    else
        createGame();
}

std::shared_ptr<qzGame> qzMain::makeGame(const std::string& gameType)
{
    if (gameType == "blocks")
        return std::make_shared<qzGameBlocks>(*this);
    if (gameType == "assessment")
        return std::make_shared<qzGameAssessment>(*this);
    if (gameType == "quiz")
        return std::make_shared<qzGameAssessQuiz>(*this);
    if (gameType == "waves")
        return std::make_shared<qzGameWaves>(*this);
    return std::make_shared<qzGame>(*this);
}

void qzMain::createGame(int level)
{
    qzAppState& s = *m_appState;
    if (level <= 0)
        level = s.CURRENT_LEVEL;
    trackView("Level " + std::to_string(level));
    s.LAST_LEVEL = level;
    s.IN_GAME = true;
    m_levelResult = {};
    m_levelStars = 0;
    createLevelStatements();
    std::shared_ptr<qzGame> round = makeGame(levelView(level).gameType);
    game = round;
    present(round, 1);
    // A level started before any map was shown (a preview of one level) gets its button too.
    createMenuButton();
    removeMenu();
}

bool qzMain::isAssessmentLevel() const { return m_appState && isAssessmentLevel(m_appState->CURRENT_LEVEL); }

bool qzMain::isAssessmentLevel(int level) const
{
    return levelView(level).assessment;
}

// --- The end of a round --------------------------------------------------------------------

void qzMain::endGame(qzGame& round, const RoundResult& result)
{
    if (round.isSelectionGame()) {
        // The choice after a won level: its crown joins the result of the round before it.
        m_levelResult.crown = result.crown;
        showResult(round);
        return;
    }
    qzAppState& s = *m_appState;
    m_levelResult = result;
    s.countGame();
    if (isAssessmentLevel()) {
        proceedToMap(game.lock().get());
        return;
    }
    const std::string endType = levelView(s.CURRENT_LEVEL).endGame;
    if (endType == "mem") {
        createSelectionGame(std::make_shared<qzGameSelectPositive>(*this), "Memory Game ");
        return;
    }
    if (endType == "toolbox") {
        createSelectionGame(std::make_shared<qzGameSelectToolbox>(*this), "Toolbox Game ");
        return;
    }
    if (endType != "no" && holdsText(endType))
        // Content names something that follows no known round: the result view keeps the level
        // finishable instead of leaving the round on screen for ever.
        logC("endGame: level " + std::to_string(s.CURRENT_LEVEL) + " has an unknown \"end game\" \"" + endType + "\"; the result view follows.");
    showResult(round);
}

void qzMain::showResult(qzGame& round)
{
    m_levelStars = getStars(m_levelResult);
    recordResult(m_levelStars);
    round.createWinCrown(m_levelResult, m_levelStars);
}

void qzMain::createSelectionGame(std::shared_ptr<qzGame> round, const std::string& viewName)
{
    trackView(viewName + std::to_string(m_appState->CURRENT_LEVEL));
    game = round;
    addChild(round);
    moveMenuButtonToTop();
}

void qzMain::setAssessmentScore(int score, double seconds)
{
    qzAppState& s = *m_appState;
    // In doubles, so a range's bottom near the end of int's range cannot wrap the difference.
    int stored = wholePart(double(score) - double(wholePart(levelView(s.CURRENT_LEVEL).rangeFirst)));
    s.updateLevelScore(s.CURRENT_LEVEL, wholePart(seconds), 0, 0, stored);
    s.updateAssessmentScore(score);
}

int qzMain::getStars(const RoundResult& result) const
{
    if (result.skipped)
        return 1;
    // Whole seconds, as the time is stored.
    return levelView(m_appState->CURRENT_LEVEL).starsFor(wholePart(result.seconds));
}

void qzMain::endSelectGame(qzGame& round) { updatePostGame(&round); }

void qzMain::recordResult(int stars)
{
    qzAppState& s = *m_appState;
    s.updateLevelScore(s.CURRENT_LEVEL, wholePart(m_levelResult.seconds), stars, m_levelResult.crown ? 1 : 0);
    if (s.UNLOCKED_LEVEL <= s.CURRENT_LEVEL && stars > 0)
        unlockNextLevel();
    trackEvent("Stars", "won", "Level " + std::to_string(s.CURRENT_LEVEL), stars);
    updateLastLevel(stars);
}

void qzMain::updatePostGame(qzGame* round)
{
    if (!round)
        return;
    if (!messageFollowsLevel(round, false)) {
        fadeOutGame(*round, [this](qzGame* g) { proceedToMap(g); });
        return;
    }
    // The next message fades in over the result, and the round goes once it is covered, so no
    // frame shows the round's bare background with its text fading on it.
    auto weak = std::weak_ptr<qzGame>(std::static_pointer_cast<qzGame>(round->shared_from_this()));
    proceedToMap(round, false, true);
    scheduler().delayedCall(weak_from_this(), qzMessage::kFadeInSeconds, [this, weak] {
        if (auto covered = weak.lock(); covered && covered->parent() == this)
            removeChild(covered.get());
    });
}

bool qzMain::messageFollowsLevel(const qzGame* round, bool quit) const
{
    const qzAppState& s = *m_appState;
    const bool dailyLimit = s.DAILY_LEVELS_PLAYED >= cellNumber(getAppText("levels rec limit", true));
    if (round && round->kind() == qzGame::Kind::Mood)
        return dailyLimit;
    if (isAssessmentLevel() && s.IN_GAME)
        return true;
    // As the way back to the map below decides.
    const int stars = round ? m_levelStars : 0;
    const bool noStarsTip = stars == 0 && s.CURRENT_LEVEL >= s.UNLOCKED_LEVEL && s.CURRENT_LEVEL > 1;
    if (!quit && (noStarsTip || isTipPresent(getLevelData(s.CURRENT_LEVEL, "tip after"))))
        return true;
    return dailyLimit;
}

void qzMain::fadeOutGame(qzGame& round, std::function<void(qzGame*)> then)
{
    auto target = std::static_pointer_cast<qzGame>(round.shared_from_this());
    scheduler().tween(target, 0.5).delay(0.5).to(rt::TweenProp::Alpha, 0);
    std::weak_ptr<qzGame> weak = target;
    // Owned by the root, so the way back still runs when the round has been removed meanwhile.
    scheduler().delayedCall(weak_from_this(), 1.0, [weak, then = std::move(then)] { then(weak.lock().get()); });
}

void qzMain::unlockNextLevel()
{
    qzAppState& s = *m_appState;
    // Written even when unchanged: the file then takes the number as fitted to the content.
    bool opensNext = s.TOTAL_LEVELS > s.UNLOCKED_LEVEL && s.UNLOCKED_LEVEL < s.CURRENT_LEVEL + 1;
    s.setUnlockedLevel(opensNext ? s.CURRENT_LEVEL + 1 : s.UNLOCKED_LEVEL);
}

void qzMain::updateLastLevel(int stars)
{
    qzAppState& s = *m_appState;
    int last = (stars > 0 || s.UNLOCKED_LEVEL >= s.CURRENT_LEVEL) ? s.CURRENT_LEVEL : s.CURRENT_LEVEL - 1;
    s.DAILY_LEVELS_PLAYED += 1;
    s.setLastLevel(last);
}

void qzMain::eQuitGame(qzGame* round)
{
    if (!m_appState)
        return;
    updateLastLevel(0);
    trackEvent("Quit", "Game", "Level", m_appState->CURRENT_LEVEL);
    if (round)
        fadeOutGame(*round, [this](qzGame* g) { proceedToMap(g, true); });
    else
        proceedToMap();
}

// --- The way back to the map ---------------------------------------------------------------

void qzMain::proceedToMap(qzGame* round, bool quit, bool keepRound)
{
    qzAppState& s = *m_appState;
    int stars = round ? m_levelStars : 0;
    const bool moodCheckIn = round && round->kind() == qzGame::Kind::Mood;
    if (round && round->parent() == this && !keepRound)
        removeChild(round);

    if (moodCheckIn) {
        createLevelLimitMessage();
    } else if (isAssessmentLevel() && s.IN_GAME) {
        createAssessmentMessage();
        unlockNextLevel();
    } else {
        std::string tip = getLevelData(s.CURRENT_LEVEL, "tip after");
        bool tipPresent = isTipPresent(tip);
        if (!quit && (tipPresent || stars == 0)) {
            if (stars == 0 && s.CURRENT_LEVEL >= s.UNLOCKED_LEVEL && s.CURRENT_LEVEL > 1)
                createMessage(getAppText("no stars tip", true), [this] { createMap(); }, kNoStarsColor, getAppText("b tip nostars"));
            else if (tipPresent)
                createMessage(tip, [this] { createLevelLimitMessage(); }, kTipAfterColor, getAppText("b tip"));
            else
                createLevelLimitMessage();
        } else {
            createLevelLimitMessage();
        }
    }
    s.IN_GAME = false;
}

void qzMain::createAssessmentMessage()
{
    qzAppState& s = *m_appState;
    const int level = s.CURRENT_LEVEL;
    const int score = s.LAST_ASSESSMENT_SCORE;
    std::string key;
    const LevelView& view = levelView(level);
    if (view.scoreBands) {
        static const char* const bands[] = { "as score v low", "as score low", "as score mid", "as score high", "as score v high" };
        for (size_t i = 0; i < view.scoreBounds.size(); ++i) {
            if (!(score >= view.scoreBounds[i]))
                break;
            key = bands[i];
        }
    } else {
        key = score < 0.1 ? "asscore" + std::to_string(score) : "asscore+" + std::to_string(score);
    }
    if (!view.showFeedback)
        key = "as msg no feedback";
    qzMessage* message = createMessage(getLevelData(level, key), [this] { createMap(); }, kAssessmentColor, getAppText("b ok"));
    if (view.showFeedback)
        message->createAssessmentScale();
    scheduler().delayedCall(weak_from_this(), 1.0, [this] { playSound("as-over", 1); });
}

void qzMain::createLevelLimitMessage()
{
    qzAppState& s = *m_appState;
    double limit = cellNumber(getAppText("levels rec limit", true));
    if (s.DAILY_LEVELS_PLAYED >= limit) {
        s.DAILY_LEVELS_PLAYED = 0;
        // 000000 is black; only a cell that is no colour gives the default backdrop.
        uint32_t colour = cellColour(getAppText("levels rec tipcolor", true), qzMessage::kDefaultColor);
        createMessage(getAppText("levels rec tip", true), [this] { createMap(); }, colour, getAppText("b ok"));
    } else {
        createMap();
    }
}

// --- Mood check-in and intake -------------------------------------------------------------

void qzMain::onMoodSelect(qzGame* round, int mood)
{
    qzAppState& s = *m_appState;
    // The check-in is removed here; it must live until the way on has looked at it.
    std::shared_ptr<rt::DisplayObject> keep = round ? round->shared_from_this() : nullptr;
    s.updateUserMood(mood);
    m_moodAnsweredThisRun = true;
    if (round) {
        round->trackBlock();
        if (round->parent() == this)
            removeChild(round);
    }
    bool nameMissing = getAppText("ask user details", true).find("name") != std::string::npos && s.USER_NAME.empty();
    if (s.USER_AGE == 0 || nameMissing)
        createAgeGenderView();
    else
        proceedToMap(round);
}

void qzMain::createAgeGenderView()
{
    removeLangMenu();
    auto view = std::make_shared<qzAgeGenderView>(*this);
    view->scaleX = view->scaleY = getRealScale();
    present(view, 1);
    moveMenuButtonToTop();
    removeMenu();
}

void qzMain::onAgeGenderSelect(qzGame* view, double age, int gender, const std::string& name)
{
    m_appState->updateUserAge(age, cleanTypedName(name));
    selectGender("b_" + std::to_string(gender));
    if (view && view->parent() == this)
        removeChild(view);
    proceedToMap();
}

} // namespace qz
