/*
 * Runs a questionnaire as a loop of timed steps: prepare sets up the level once, createBlock shows
 * a statement, createOptions lays the answers under it, and a tap scores and leads on to the next
 * statement. The scheduler links these steps, so they rely on fields left by earlier ones, chiefly
 * quiz, options and isPositive. The first tap raises lockTouch and nextStatement lowers it, so a
 * statement takes one answer. The loop ends once the number of answers reaches gameGoal.
 */
#include "qzGameAssessQuiz.h"

#include "art/qzQuizItem.h"
#include "art/qzQuizRow.h"
#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "runtime/TouchEvent.h"
#include "state/qzAppState.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

std::string trimmed(const std::string& text)
{
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    return a == std::string::npos ? "" : text.substr(a, b - a + 1);
}

bool holdsText(const std::string& cell) { return !trimmed(cell).empty() && cell != kNullCell && cell != kEmptyCell; }

} // namespace

int qzGameAssessQuiz::optionCount(const qzContent& content, int level)
{
    const double asked = cellNumber(content.getLevelData(level, "as num options"));
    // The cap is tested before the cast, so a huge number never reaches int(), where it would
    // overflow. A count of 4.7 becomes 4, and 9 becomes 6.
    if (std::isfinite(asked) && asked >= kFewestOptions)
        return asked >= kMostOptions ? kMostOptions : int(asked);
    // Counting stops at the first gap: with labels 1, 2 and 4 filled, the result is 2.
    int labelled = 0;
    while (labelled < kMostOptions && holdsText(content.getLevelData(level, "as opt " + std::to_string(labelled + 1))))
        ++labelled;
    return std::max(kFewestOptions, labelled);
}

void qzGameAssessQuiz::prepare()
{
    qzAppState& state = main.appState();
    realScale = main.realScale();
    gameGoal = std::max(1, state.CURRENT_LEVEL_BLOCKS_GOAL); // a goal of no statement could never end
    addLevelColourBackground();
    options = optionCount(main.loadedContent(), state.CURRENT_LEVEL);
    // The cell is compared as text with the count in use, so a 9 cut down to 6 gets logged.
    if (levelData("as num options") != std::to_string(options))
        main.logC("Quiz: level " + std::to_string(state.CURRENT_LEVEL) + " asks for \"" + levelData("as num options") + "\" options; it offers "
            + std::to_string(options) + ".");
    std::string question = levelData("as question");
    if (state.isRTL)
        question = qzUtils::toRTL(question);
    createMessage("", question, false, 0x000000);
    gameOn = true;
    scheduler().delayedCall(weakSelf(), 0.1, [this] { createBlock(); });
    gameStartTime = nowMs();
    main.moveMenuButtonToTop();
}

void qzGameAssessQuiz::createBlock()
{
    if (!gameOn)
        return;
    blockTouches = 0;
    blockErrors = 0;
    createBlockTime = nowMs();
    qzAppState& state = main.appState();
    std::string text = main.getThought();
    // The record keeps the statement as written; the field shows it in display order.
    currentStatementText = text;
    if (state.isRTL)
        text = qzUtils::toRTL(text);
    // Kept for score, which signs the answer by it.
    isPositive = state.CURRENT_IS_POSITIVE;

    quiz = art::makeQzQuizRow(main.artLibrary());
    quiz->name = "quiz";
    quiz->scaleX = quiz->scaleY = s();
    quiz->x = W() / 2;
    // The row hangs below the question's measured text, so drawText must exist by now and a longer
    // question pushes the row down.
    quiz->y = drawText->y + drawText->textHeight() + 1.3 * gutter * s();
    if (auto* statement = quiz->partAs<rt::TextField>("statement")) {
        statement->setText(text);
        statement->setFieldHeight(statement->textHeight() + 10);
    }
    quiz->alpha = 0;
    addChild(quiz);
    scheduler().tween(quiz, 0.5).to(rt::TweenProp::Alpha, 1);
    // After an answer the old options are gone at about 0.5 s, when this row is created; the wait
    // keeps the new ones, which reuse the same names, clear of them.
    scheduler().delayedCall(weakSelf(), 0.2, [this] { createOptions(); });
}

void qzGameAssessQuiz::createOptions()
{
    const int n = options;
    if (n <= 0 || !quiz)
        return;
    // Takes off a margin of 20 at both sides and a gap of 20 between options. With a width of 640,
    // scale 1 and four options, 540 remains, so each is 135 wide; the centres start at 87.5 and
    // the last right edge falls at 620.
    const double available = W() - 2 * 20 * s() - (n - 1) * 20 * s();
    const double w = available / n;
    const double top = quiz->y + quiz->height() + 1.3 * gutter * s();
    const bool rtl = main.appState().isRTL;
    for (int k = 1; k <= n; ++k) {
        auto item = art::makeQzQuizItem(main.artLibrary());
        item->name = "itm_" + std::to_string(k);
        std::string label = levelData("as opt " + std::to_string(k));
        if (label == kNullCell || label == kEmptyCell)
            label.clear();
        if (auto* txt = item->partAs<rt::TextField>("txt"))
            txt->setText(rtl ? qzUtils::toRTL(label, 12) : label);
        std::string picture = trimmed(levelData("as opt " + std::to_string(k) + " icon"));
        auto* num = item->partAs<rt::TextField>("num");
        if (picture.empty() || picture == kNullCell || picture == kEmptyCell) {
            item->gotoFrame(1);
            if (num)
                num->setText(std::to_string(k));
        } else {
            if (!item->gotoFrame(picture))
                main.logC("Quiz: level " + std::to_string(main.appState().CURRENT_LEVEL) + " names the picture \"" + picture
                    + "\", which the options do not have.");
            if (num)
                num->setText("");
        }
        item->setWidth(w);
        item->scaleY = item->scaleX;
        item->x = 20 * s() + (k - 1) * (w + 20 * s()) + w / 2;
        item->y = top;
        item->alpha = 0;
        item->touchChildren = false;
        item->touchable = false;
        addChild(item);
        rt::DisplayObject* raw = item.get();
        scheduler().tween(item, 0.4).delay(0.5 + 0.1 * (k - 1)).to(rt::TweenProp::Alpha, 1).onComplete([this, raw] {
            // Taps count only once the option is fully there, and not after an answer.
            raw->touchable = !lockTouch;
        });
        item->addTouchListener(rt::TouchType::Tap, [this, k](rt::TouchEvent&) { optionTap(k); });
    }
}

void qzGameAssessQuiz::optionTap(int number)
{
    if (lockTouch || !gameOn)
        return;
    lockTouch = true;
    for (int k = 1; k <= options; ++k) {
        rt::DisplayObject* item = childByName("itm_" + std::to_string(k));
        if (!item)
            continue;
        item->touchable = false;
        auto target = item->shared_from_this();
        // Option 1 can be tapped after 0.9 s, while option 4 fades in until 1.2 s. Its running
        // fade must end here, or it would compete with the fade-out.
        scheduler().killTweensOf(item);
        std::weak_ptr<rt::DisplayObject> weak = target;
        // The chosen option lingers 0.4 s while the others vanish at once.
        scheduler().tween(target, 0.1).delay(k == number ? 0.4 : 0).to(rt::TweenProp::Alpha, 0).onComplete([weak] {
            if (auto o = weak.lock())
                o->removeFromParent();
        });
    }
    if (quiz)
        scheduler().tween(quiz, 0.4).delay(0.1).to(rt::TweenProp::Alpha, 0).onComplete([this] { nextStatement(); });
    score(number);
}

void qzGameAssessQuiz::score(int number)
{
    // Option 3 adds 3 for a positive statement and takes 3 away for a negative one.
    const int change = isPositive ? number : -number;
    assessment_score += change;
    trackAssessmentFactor = change;
    gameCorrectBlocks += 1;
    gameProgress += 1 / gameGoal;
    addCorrectRect();
    main.playSound("approach", 0.6);
    // Must run before the next createBlock, which restarts the clock this time is measured from.
    main.appState().addBlockClearTime(getBlockClearTime());
    trackBlock("quiz");
    checkLevelWin();
}

void qzGameAssessQuiz::nextStatement()
{
    if (quiz)
        quiz->removeFromParent();
    quiz.reset();
    lockTouch = false;
    // With a goal of 4, the fourth answer brings no new row.
    if (gameCorrectBlocks < gameGoal)
        createBlock();
}

} // namespace qz
