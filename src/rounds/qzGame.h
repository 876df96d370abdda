#pragma once
// The playable screen of a level, and the base of every other round.
//
// As itself it is the block round: statement cards appear one at a time in the middle of the
// screen; a positive card must be pulled out at the bottom (approach), a negative one thrown out at
// the top (reject). Every card that leaves by its correct side counts towards the goal; at the goal
// the round hands its RoundResult to the main object (endGame), which usually asks it for its
// result view.
// Subclasses replace the steps marked virtual.
//
// Contents
//   qzGame.cpp          preparation, background, icons, cards, accept and reject, progress, win,
//                       the round's message, the per-card report
//   qzGameGestures.cpp  touch begin, drag sampler, release and throw, stuck check, judgement, tap
//   qzGameResult.cpp    the result view, the relevancy question, the end of the result
#include "ui/qzScreen.h"

#include "runtime/Geometry.h"
#include "runtime/Scheduler.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Shape;
class TextField;
class Tween;
struct TouchEvent;
} // namespace rt

namespace qz {

class qzBlock;
struct RoundResult;

class qzGame : public qzScreen {
public:
    // Which screen this is: cards and reports differ by it.
    enum class Kind { Block, Blocks, Assessment, Quiz, Waves, Mood, AgeGender, Toolbox, Memory };

    static constexpr uint32_t default_bg_color = 0xF05822;
    static constexpr uint32_t kWinColor = 0x009A68;

    explicit qzGame(qzScreenHost& main, std::string name = "game");
    ~qzGame() override;

    virtual Kind kind() const { return Kind::Block; }
    bool isSelectionGame() const { return kind() == Kind::Toolbox || kind() == Kind::Memory; }

    void onAddedToStage() override;

    // Replaceable steps.
    virtual void prepare();
    virtual void addRects() { }
    virtual void createButtons() { }
    virtual void createBlock();

    // The round's message.
    void createMessage(const std::string& key, const std::string& text = "", bool relevancy = false, uint32_t colour = 0xFFFFFF);
    void updateMessage(const std::string& key, const std::string& text = "");
    void removeMessage();
    void showBlock();

    // Gestures (qzGameGestures.cpp).
    void mouseDownHandler(const std::shared_ptr<qzBlock>& card, const rt::TouchEvent& touch);
    void enterFrameHandler();
    virtual void mouseUpHandler(const rt::TouchEvent& touch);
    virtual void enterFrameHandlerThrow();
    void tapHandler(const std::shared_ptr<qzBlock>& card);

    // Counting.
    void onCorrectApproach(const std::shared_ptr<qzBlock>& card);
    double getBlockClearTime() const; // seconds since the current card was created
    virtual void onSelectApproach(const std::shared_ptr<qzBlock>&) { }
    void trackBlock(std::string type = "level", const std::string& extra = "");
    void checkLevelWin();
    void addCorrectRect();

    // Result view (qzGameResult.cpp).
    // The result view of the level's result, with the stars the flow judged it worth.
    void createWinCrown(const RoundResult& result, int stars);
    void selectGameOver();
    void remove(const std::shared_ptr<qzBlock>& card);
    // The choice outcome of the selection rounds: the right card lit up and then taken off, every
    // other card taken off.
    void highlightCorrectBlock();
    void removeHighLightedBlock(const std::shared_ptr<qzBlock>& card);
    void clearAllBlocks();
    std::string getStarsMessage(int stars, int seconds) const;

    // State of the round, by the names the rest of the app uses.
    bool gameOn = true;
    std::shared_ptr<qzBlock> mc;
    std::vector<std::shared_ptr<qzBlock>> blocks;
    std::vector<std::string> positiveBlocks;
    bool isPositive = false;
    double gameGoal = 4;
    int gameCorrectBlocks = 0;
    double gameProgress = 0;
    double positiveChance = 0.6;
    double gameStartTime = 0, gameEndTime = 0; // clock ms
    double gameTotalTime = std::nan(""); // seconds
    double createBlockTime = std::nan(""); // clock ms
    double firstResponseTime = std::nan(""); // seconds
    int blockTouches = 0, blockErrors = 0;
    double blockVelocity = 0;
    int assessment_score = 0;
    int trackAssessmentFactor = 0;
    std::string currentStatementText;
    std::string relevancy;
    int starsWonInThisGame = 0;
    std::shared_ptr<rt::TextField> drawText;
    std::shared_ptr<rt::TextField> relevancyText;
    std::shared_ptr<rt::Shape> bgshape;
    std::shared_ptr<rt::Tween> tintTween;
    rt::Rect bounds; // throw rectangle
    rt::Rect horizBounds; // drag rectangle of assessment levels
    double gutter = 20;
    double realScale = 1;
    uint32_t win_bg_color = kWinColor;
    // The current release may still count an error.
    bool newtouch = true;

protected:
    double W() const;
    double H() const;
    double s() const { return realScale; }
    double nowMs() const;
    bool isAssessmentLevel() const;
    std::string levelData(const std::string& column) const;

    void onCorrectReject();
    // A card sorted correctly: it counts towards the goal (progress tint, progress square), its
    // sound plays, and its clear time goes to the stored average and to analytics ("Block", action).
    void countCorrectCard(const qzBlock& card, const std::string& sound, double volume, const std::string& action);
    double getMoodFactor() const;
    // Places a new card at the centre and fades it in; it can be touched at once.
    void resetBlockPosition(const std::shared_ptr<qzBlock>& card);
    // Makes the card touchable the way every round's cards are.
    void listenToCard(const std::shared_ptr<qzBlock>& card);
    void addBackground();
    // The round's background: a flat rectangle under everything, as wide as the stage and 400
    // taller, in the units of a round shown at `scale`.
    void addFlatBackground(uint32_t colour, double scale = 1);
    // The same in the current level's colour, which is then also the win colour.
    void addLevelColourBackground();
    void addIcons();
    void winAnimation();
    void onGameOver();

    // The selection rounds: their background, their offers stacked under the message, and the end
    // of the one choice.
    void prepareSelection();
    std::vector<std::shared_ptr<qzBlock>> createOfferBlocks(const std::vector<std::string>& texts);
    void endChoice(const std::shared_ptr<qzBlock>& chosen);

    // Gestures.
    // The throw rectangle reaches this far (design units) above and below the stage, so that a
    // card can leave it by either edge.
    static constexpr double kThrowOvershoot = 100;
    // A card has left over the top once its top is this many pixels inside the rectangle's top,
    // over the bottom once its bottom is kApproachLineInset pixels inside the rectangle's bottom.
    static constexpr double kRejectLineInset = 20;
    static constexpr double kApproachLineInset = 10;
    // The research record's throw velocity is the release's vertical speed in design units a
    // second, scaled by this.
    static constexpr double kReportedVelocityScale = 0.01;
    double reportedThrowVelocity(rt::Point releaseVelocity) const { return std::abs(releaseVelocity.y) / s() * kReportedVelocityScale; }
    void stopMotion(qzBlock& card);
    // The finger lets go of the card: no more dragging or sampling of its moves.
    void letGo(qzBlock& card);
    // Ends the judgement, the motion and any hold of a card that has been judged.
    void judged(const std::shared_ptr<qzBlock>& card);
    void startJudging();
    void stopJudging();
    // Throws the card from its place with a velocity, with per-axis resistances and limits.
    struct AxisFlight {
        double velocity, resistance, min, max;
    };
    void fly(const std::shared_ptr<qzBlock>& card, AxisFlight horizontal, AxisFlight vertical, bool stuckCheck);
    void checkStuck(const std::shared_ptr<qzBlock>& card);
    void glide(const std::shared_ptr<qzBlock>& card, double x, double y, double seconds);
    rt::Point releaseVelocity(const qzBlock& card, double nowMs) const;
    void endTouchFeedback(const std::shared_ptr<qzBlock>& card);

    // Result view.
    void selectRelevancy(rt::DisplayObject& button);

    rt::Scheduler::Handle m_sampler = 0;
    rt::Scheduler::Handle m_judge = 0;
    bool m_judgeArmed = false; // the current card has been let go once: it is judged from now on
    bool m_holding = false; // a finger holds mc
    bool m_prepared = false;
    bool m_answered = false; // the result view's OK or relevancy answer was taken
    bool m_crown = false; // a memory round's choice won the crown
};

} // namespace qz
