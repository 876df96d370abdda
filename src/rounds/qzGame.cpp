/*
 * Runs a round of statement cards from preparation to the win, and supplies the background,
 * message and per-card report. Being added to the stage triggers prepare(), which settles the goal
 * and the chance of a positive card before it builds the background and the first card. A correct
 * card goes through onCorrectApproach() or onCorrectReject() into countCorrectCard(), which
 * advances count, progress and tint, and then checkLevelWin() compares the count with the goal.
 * Reaching the goal clears gameOn, which stops new cards and further counting, and onGameOver()
 * follows after a delay.
 */
#include "qzGame.h"

#include "art/qzIconAccept.h"
#include "art/qzIconReject.h"
#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "engagement/qzBlockRecord.h"
#include "rounds/qzBlock.h"
#include "runtime/AsciiCase.h"
#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"
#include "state/qzAppState.h"
#include "ui/RoundResult.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>
#include <cctype>

namespace qz {

namespace {

constexpr uint32_t kMessageRing = 0x2F2933;

// Places an object so that the middle of its bounds lies on a point of its parent.
void centreOn(rt::DisplayObject& object, double cx, double cy)
{
    // The object is moved by the gap between its present middle and the target, so art drawn off
    // its own origin is centred too. With a middle at 30 and cx at 100, x grows by 70. Scale has
    // to be set beforehand, since it changes the bounds.
    rt::Rect b = object.boundsIn(nullptr);
    object.x += cx - (b.x + b.width / 2);
    object.y += cy - (b.y + b.height / 2);
}

} // namespace

qzGame::qzGame(qzScreenHost& m, std::string name)
    : qzScreen(m, std::move(name))
{
}

qzGame::~qzGame() = default;

double qzGame::W() const { return main.runtime().stage.stageWidth(); }
double qzGame::H() const { return main.runtime().stage.stageHeight(); }
double qzGame::nowMs() const { return main.runtime().clock.nowMs(); }
bool qzGame::isAssessmentLevel() const { return main.isAssessmentLevel(); }
std::string qzGame::levelData(const std::string& column) const
{
    return main.getLevelData(main.appState().CURRENT_LEVEL, column);
}

void qzGame::onAddedToStage()
{
    // The round prepares itself once, when it is first shown.
    if (m_prepared)
        return;
    // Set before prepare() runs, so being added to the stage again never builds a second
    // background and card.
    m_prepared = true;
    prepare();
}

// --- Preparation ---------------------------------------------------------------------------

void qzGame::prepare()
{
    qzAppState& state = main.appState();
    gameGoal = state.CURRENT_LEVEL_BLOCKS_GOAL;
    if (state.IS_TOOLBOX_LEVEL) {
        double kept = double(state.toolboxStatements().size());
        // A toolbox round can't ask for more cards than there are kept statements: a goal of 10
        // with 4 kept becomes 4. With none kept it becomes 0, which the next check raises to 1.
        gameGoal = std::min(gameGoal, kept);
    }
    // A goal of no card (a missing or zero "num correct") would divide the progress by zero.
    if (gameGoal < 1) {
        main.logC("Level " + std::to_string(state.CURRENT_LEVEL) + ": \"num correct\" gives no goal; the round asks for one card.");
        gameGoal = 1;
    }
    state.resetGameEndStatements();

    double ratio = cellNumber(levelData("positive ratio"));
    if (ratio == 0 || ratio == 1) {
        // Exactly 0 or 1 is taken as it stands, so the mood factor can't mix the other kind into
        // such a level.
        positiveChance = ratio;
    } else {
        // A missing ratio, or one of 10 and above, counts as 0.5. A ratio of 0.6 with a mood
        // factor of 1.2 gives a chance of 0.72.
        double base = (!std::isnan(ratio) && ratio < 10) ? ratio : 0.5;
        positiveChance = base * getMoodFactor();
    }
    state.positiveChance = positiveChance;

    realScale = main.realScale();
    addBackground();
    createButtons();
    createBlock();
    gameStartTime = nowMs();
}

double qzGame::getMoodFactor() const
{
    // The setting is a comma-separated list with one factor per mood, so mood 2 reads the second
    // entry. A list shorter than five, a mood outside 1 to 5 or an entry that is no number gives
    // 1, which leaves the ratio unchanged.
    std::vector<std::string> parts = splitAtCommas(main.getAppText("mood factor", true));
    int mood = main.appState().CURRENT_MOOD;
    if (parts.size() < 5 || mood < 1 || mood > 5)
        return 1;
    double factor = cellNumber(parts[size_t(mood - 1)]);
    return std::isnan(factor) ? 1 : factor;
}

void qzGame::addBackground()
{
    addRects();
    addFlatBackground(default_bg_color);
    // The colour walks from the start colour to the win colour as the goal comes closer.
    tintTween = scheduler().tweenHandle(bgshape, 1);
    // Paused because the tween serves as a colour scale, not an animation: countCorrectCard() sets
    // its progress from the score.
    tintTween->tint(win_bg_color, 1).ease(rt::Ease::Linear).paused(true);
    tintTween->setProgress(gameProgress);
    addIcons();
}

void qzGame::addFlatBackground(uint32_t colour, double scale)
{
    // Dividing by the scale makes the shape cover the stage when its parent is drawn at that
    // scale: a 1000 unit stage at scale 2 needs a width of 500.
    bgshape = std::make_shared<rt::Shape>("bg");
    // Taller than the stage, so a card thrown over an edge never uncovers what lies beneath.
    bgshape->rect(0, 0, W() / scale, (H() + 400) / scale, colour);
    addChildAtBottom(bgshape);
}

void qzGame::addLevelColourBackground()
{
    win_bg_color = main.getLevelColor(main.appState().CURRENT_LEVEL);
    addFlatBackground(win_bg_color);
}

void qzGame::addIcons()
{
    bool wanted = rt::lowerAscii(main.getAppText("show icons", true)) == "yes";
    if (!wanted || isSelectionGame() || isAssessmentLevel())
        return;
    const art::ArtLibrary& library = main.artLibrary();
    struct Icon {
        std::shared_ptr<rt::DisplayObject> clip;
        const char* name;
        double y;
    };
    for (Icon icon : { Icon { art::makeQzIconAccept(library), "icon1", 4 * H() / 5 }, Icon { art::makeQzIconReject(library), "icon2", H() / 5 } }) {
        icon.clip->name = icon.name;
        icon.clip->scaleX = icon.clip->scaleY = 0.6 * s();
        addChild(icon.clip);
        // Centred only after scaling and adding, as both affect the measured bounds. On a stage
        // 1000 high the accept icon's middle is at 800 and the reject icon's at 200.
        centreOn(*icon.clip, W() / 2, icon.y);
        icon.clip->alpha = 0;
        scheduler().tween(icon.clip, 0.8).to(rt::TweenProp::Alpha, 1);
    }
}

// --- Cards ---------------------------------------------------------------------------------

void qzGame::createBlock()
{
    if (!gameOn)
        return;
    blockTouches = 0;
    blockErrors = 0;
    createBlockTime = nowMs();

    // A draw below the chance asks for a positive statement. If the goal is 5 and four cards were
    // all rejected, positiveBlocks is still empty and the fifth is forced positive.
    isPositive = main.runtime().random.next() < positiveChance;
    // A round never ends without one helpful statement pulled in.
    if (gameCorrectBlocks >= gameGoal - 1 && positiveBlocks.empty())
        isPositive = true;
    std::string text = main.getThought(isPositive);
    // The asked-for kind may have run out, and assessment statements bring their own polarity.
    isPositive = main.appState().CURRENT_IS_POSITIVE;

    auto card = std::make_shared<qzBlock>(main, text, isPositive, this);
    resetBlockPosition(card);
    addChild(card);
    listenToCard(card);
    mc = card;
    blocks.push_back(card);
    bounds = { 20 * s(), -kThrowOvershoot * s(), W() - 20 * s(), H() + kThrowOvershoot * s() };
}

void qzGame::listenToCard(const std::shared_ptr<qzBlock>& card)
{
    // The handlers are stored on the card itself, so a strong pointer in them would form a cycle
    // and keep the card alive.
    std::weak_ptr<qzBlock> weak = card;
    card->addTouchListener(rt::TouchType::Begin, [this, weak](rt::TouchEvent& e) {
        if (auto c = weak.lock())
            mouseDownHandler(c, e);
    });
    // Release: the touch ends on the card, or leaves it.
    for (auto type : { rt::TouchType::End, rt::TouchType::RollOut })
        card->addTouchListener(type, [this, weak](rt::TouchEvent& e) {
            // A release counts only for the current card while it is held, so a finger sliding off
            // an older card does nothing.
            if (auto c = weak.lock(); c && c == mc && m_holding)
                mouseUpHandler(e);
        });
}

void qzGame::resetBlockPosition(const std::shared_ptr<qzBlock>& card)
{
    card->x = W() / 2 - card->cardWidth() / 2;
    card->y = H() / 2 - card->cardHeight() / 2;
    card->alpha = 0;
    scheduler().tween(card, 0.5).delay(0.5).to(rt::TweenProp::Alpha, 1).onStart([this] { showBlock(); });
}

void qzGame::showBlock() { main.playSound("bubble", 0.25); }

void qzGame::remove(const std::shared_ptr<qzBlock>& card)
{
    // A null or already detached card is ignored, so removing twice is harmless.
    if (card && card->parent())
        card->removeFromParent();
}

// --- Counting ------------------------------------------------------------------------------

double qzGame::getBlockClearTime() const { return (nowMs() - createBlockTime) / 1000.0; }

void qzGame::onCorrectApproach(const std::shared_ptr<qzBlock>& card)
{
    if (!gameOn || !card)
        return;
    // Recorded before checkLevelWin(), and only for approached cards; a rejected one leaves
    // positiveBlocks as it was, which createBlock() relies on.
    positiveBlocks.push_back(card->origTxt);
    main.appState().addGameEndStatement(card->origTxt);
    countCorrectCard(*card, "approach", 1, "Approach");
    checkLevelWin();
}

void qzGame::onCorrectReject()
{
    if (!gameOn || !mc)
        return;
    countCorrectCard(*mc, "reject", 1, "Reject");
    checkLevelWin();
}

void qzGame::countCorrectCard(const qzBlock& card, const std::string& sound, double volume, const std::string& action)
{
    gameCorrectBlocks += 1;
    // prepare() keeps the goal at 1 or more, so this can't divide by zero. A goal of 4 adds 0.25 a
    // card; the tint is capped at 1 because rounding may carry the sum slightly past it.
    gameProgress += 1 / gameGoal;
    tintTween->setProgress(std::min(gameProgress, 1.0));
    addCorrectRect();
    main.playSound(sound, volume);
    double clear = getBlockClearTime();
    main.appState().addBlockClearTime(clear);
    main.trackEvent("Block", action, card.origTxt, std::trunc(clear));
}

void qzGame::addCorrectRect()
{
    // The squares share the stage width, so a full goal makes one row along the bottom. With a
    // width of 600 and a goal of 5, the second is 120 wide, stands at x 120 and has alpha 0.3.
    const double q = W() / gameGoal;
    const int n = gameCorrectBlocks;
    auto square = std::make_shared<rt::Shape>("correct_rect_" + std::to_string(n));
    // Each square is lighter than the last; the one that completes the goal is invisible.
    square->rect(0, 0, q, q, 0x000000, std::max(0.0, 0.5 - 0.5 * n / gameGoal));
    square->x = q * (n - 1);
    square->y = H();
    addChild(square);
    scheduler().tween(square, 0.5).to(rt::TweenProp::Y, H() - q).ease(rt::Ease::QuintOut);
}

void qzGame::checkLevelWin()
{
    if (gameCorrectBlocks < gameGoal)
        return;
    gameOn = false;
    main.playSound("clearall", 0.6);
    gameEndTime = nowMs();
    gameTotalTime = (gameEndTime - gameStartTime) / 1000.0;
    if (isAssessmentLevel())
        main.setAssessmentScore(assessment_score, gameTotalTime);
    winAnimation();
    // The wait grows with the number of squares that winAnimation() sends down one after another:
    // five cards give 1 second.
    scheduler().delayedCall(weakSelf(), gameCorrectBlocks * 0.2, [this] { onGameOver(); });
}

void qzGame::winAnimation()
{
    for (const char* name : { "icon1", "icon2" })
        if (rt::DisplayObject* icon = childByName(name))
            scheduler().tween(icon->shared_from_this(), 0.5).to(rt::TweenProp::Alpha, 0);
    double delay = 0.2;
    for (auto& child : children()) {
        // Squares are found by the name prefix that addCorrectRect() gives them, so the two must
        // change together.
        if (child->name.find("correct_rect") == std::string::npos)
            continue;
        scheduler().tween(child, 0.5).delay(delay).to(rt::TweenProp::Y, child->y + child->height());
        delay += 0.1;
    }
}

void qzGame::onGameOver() { main.endGame(*this, RoundResult { .seconds = gameTotalTime }); }

// --- The round's message -------------------------------------------------------------------

void qzGame::createMessage(const std::string& key, const std::string& text, bool relevancyQuestion, uint32_t colour)
{
    auto field = std::make_shared<rt::TextField>();
    field->name = relevancyQuestion ? "relevancyText" : "drawText";
    field->setFont(rt::TextField::kMessageFont);
    field->setSize(32 * s());
    field->setColor(colour);
    // Light text over the level's own colour (orange, yellow...) reads only with a dark ring.
    if (qzUtils::isLightColour(colour))
        field->setOutline(kMessageRing, 1.5 * s());
    field->setAlign(rt::TextAlign::Center);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setFieldWidth(W() - 100 * s());
    field->setText(text.empty() ? main.getAppText(key) : text);
    double textHeight = field->textHeight();
    field->setFieldHeight(textHeight + 50 * s());
    field->x = 50 * s();
    field->y = (H() - textHeight) / 2 - 250 * s();
    // Touches pass through the text to whatever lies under it.
    field->touchable = false;
    field->alpha = 0;
    addChild(field);
    scheduler().tween(field, 0.5).to(rt::TweenProp::Alpha, 1).ease(rt::Ease::ExpoOut);
    (relevancyQuestion ? relevancyText : drawText) = field;
    main.moveMenuButtonToTop();
}

void qzGame::updateMessage(const std::string& key, const std::string& text)
{
    std::string shown = text.empty() ? main.getAppText(key) : text;
    if (!drawText) {
        createMessage(key, shown);
        return;
    }
    // removeMessage() only fades the field and keeps the pointer, so the same field is reused
    // here. The running fade must be killed first, or it would go on pulling alpha towards 0.
    if (drawText->alpha < 1) {
        scheduler().killTweensOf(drawText.get());
        scheduler().tween(drawText, 0.5).to(rt::TweenProp::Alpha, 1);
    }
    drawText->setText(shown);
}

void qzGame::removeMessage()
{
    if (drawText)
        scheduler().tween(drawText, 0.8).to(rt::TweenProp::Alpha, 0);
}

// --- The per-card report -------------------------------------------------------------------

void qzGame::trackBlock(std::string type, const std::string& extra)
{
    // The order of these checks decides the type. A memory round on an assessment level is already
    // "assessment" by the time the memory check looks for "level", and so stays that way, while
    // toolbox and mood rounds override whatever came before.
    if (isAssessmentLevel() && type != "quiz")
        type = "assessment";
    if (kind() == Kind::Toolbox)
        type = "toolbox";
    if (kind() == Kind::Memory && type == "level")
        type = "memory";
    if (kind() == Kind::Mood)
        type = "mood";
    // A skipped card reports exactly one error, whatever was counted before.
    if (extra == "skip")
        blockErrors = 1;

    BlockReport report;
    report.blockNum = gameCorrectBlocks;
    // The statement as written in the sheet, in reading order: a card's display text of a
    // right-to-left statement is reversed and broken into lines, which no researcher can match.
    report.stateText = type == "quiz" ? currentStatementText : (mc ? mc->origTxt : "");
    report.statePositive = isPositive ? "true" : "false";
    // Memory rounds use the polarity column for whether the answer was right.
    if (kind() == Kind::Memory && type == "memory")
        report.statePositive = m_crown ? "correct" : "error";
    report.numErrors = blockErrors;
    report.numTouches = blockTouches;
    report.timeRespond = firstResponseTime;
    report.timeClear = getBlockClearTime();
    report.throwVelocity = blockVelocity;
    report.ongoingAssessScore = std::to_string(assessment_score);
    report.assessChange = (isAssessmentLevel() || type == "quiz") ? trackAssessmentFactor : 0;
    report.gameType = type;
    report.relevancy = relevancy;
    main.trackQZBlock(report);
}

} // namespace qz
