/*
 * Plays the app from the first screen to the last level by sending it touches and text, the way a
 * trainee would. step is called again and again: it notes progress, then either sends the next
 * planned touch or looks at the screen and plans new ones. act picks the top-most screen, and the
 * methods for rounds, intake view, map and menu decide what to tap. noteRound and finishLevel keep
 * the record of each level, from which actOnMap makes the final result. An exit code in m_exit,
 * from fail or from the map, ends the run.
 */
#include "RobotPlayer.h"

#include "app/qzMain.h"
#include "rounds/qzBlock.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "rounds/qzAgeGenderView.h"
#include "rounds/qzGameWaves.h"
#include "runtime/Clip.h"
#include "runtime/Clock.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"
#include "state/qzAppState.h"
#include "runtime/Scheduler.h"
#include "ui/bMenu.h"
#include "ui/bMenuItem.h"
#include "ui/qzButton.h"
#include "ui/qzMenu.h"
#include "ui/qzMessage.h"
#include "ui/qzTutorial.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unistd.h>
#include <sstream>

namespace robot {

// Tells whether an object can be tapped now: it is on the stage, and it and all its parents are
// visible and fully faded in. Null gives false, so the result of a search by path can be passed on
// unchecked.
bool settled(const rt::DisplayObject* o)
{
    if (!o || !o->onStage())
        return false;
    for (const rt::DisplayObject* p = o; p; p = p->parent())
        if (!p->visible || p->alpha < 0.999)
            return false;
    return true;
}

namespace {

constexpr int kTouchId = 7;

rt::Point centreOf(const rt::DisplayObject& o)
{
    rt::Rect r = o.boundsIn(nullptr);
    rt::Point c { r.x + r.width / 2, r.y + r.height / 2 };
    // The box is in the parent's coordinates, so it is the parent that converts its centre to the
    // stage.
    return o.parent() ? o.parent()->localToGlobal(c) : c;
}


std::string kindName(qz::qzGame::Kind kind)
{
    using Kind = qz::qzGame::Kind;
    switch (kind) {
    case Kind::Blocks: return "blocks";
    case Kind::Assessment: return "assessment";
    case Kind::Quiz: return "quiz";
    case Kind::Waves: return "waves";
    default: return "plain block";
    }
}

std::string fixed(double value, int decimals)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

// The process's resident memory, from /proc (0 where there is none).
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first number is the total size and the second the resident part, both in pages, hence
    // the page size below.
    if (!(statm >> pages >> resident))
        return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

RobotPlayer::RobotPlayer(rt::Runtime& runtime, qz::qzMain& main, uint64_t seed, std::function<void(const std::string&)> print)
    : m_rt(runtime)
    , m_main(main)
    , m_random(seed)
    , m_print(std::move(print))
{
}

// --- Touches -------------------------------------------------------------------------------

bool RobotPlayer::tapAt(const rt::Point& p)
{
    // Each entry of the plan is what happens in one step. The empty one leaves the finger down for
    // a step between press and release.
    m_plan.push_back({ { Touch::Down, p.x, p.y } });
    m_plan.push_back({});
    m_plan.push_back({ { Touch::Up, p.x, p.y } });
    // The wait is counted after the plan has run out, to give the app time to react before the
    // next decision.
    m_waitFrames = 12;
    return true;
}

bool RobotPlayer::tap(rt::DisplayObject* object)
{
    if (!settled(object))
        return false;
    return tapAt(centreOf(*object));
}

void RobotPlayer::drag(const rt::Point& from, const rt::Point& to, int frames, int holdFrames)
{
    // The finger moves in equal parts: from y 300 to 900 in 6 frames it passes 400, 500 and so on,
    // and the last move lands exactly on the end. frames must be at least 1 for the finger to
    // travel before it lifts.
    m_plan.push_back({ { Touch::Down, from.x, from.y } });
    for (int i = 1; i <= frames; ++i)
        m_plan.push_back({ { Touch::Move, from.x + (to.x - from.x) * i / frames, from.y + (to.y - from.y) * i / frames } });
    // Holding still at the end lets the speed of the drag drop before the release.
    for (int i = 0; i < holdFrames; ++i)
        m_plan.push_back({ { Touch::Move, to.x, to.y } });
    m_plan.push_back({ { Touch::Up, to.x, to.y } });
    m_waitFrames = 6;
}

void RobotPlayer::runPlan()
{
    // The wait only runs down once no touch is left, so it always follows the last release.
    if (m_plan.empty()) {
        --m_waitFrames;
        return;
    }
    const double now = m_rt.clock.nowMs();
    for (const Touch& t : m_plan.front()) {
        rt::Point p { t.x, t.y };
        if (t.kind == Touch::Down)
            m_rt.input.touchBegin(kTouchId, p, now);
        else if (t.kind == Touch::Move)
            m_rt.input.touchMove(kTouchId, p, now);
        else
            m_rt.input.touchEnd(kTouchId, p, now);
    }
    // One entry goes per call, even an empty one.
    m_plan.erase(m_plan.begin());
}

// --- The run -------------------------------------------------------------------------------

std::optional<int> RobotPlayer::step()
{
    // Once the run has ended, further calls give the same code and touch nothing.
    if (m_exit)
        return m_exit;
    const double now = m_rt.clock.nowMs();
    // This has to come before the test of patience, which reads the time it sets.
    noteProgress(now);
    if ((now - m_lastProgressMs) / 1000 > patienceSeconds)
        return fail("nothing moved on for " + fixed(patienceSeconds, 0) + " s of app time");
    if (busy())
        runPlan();
    else
        act();
    return m_exit;
}

std::string RobotPlayer::progressMark() const
{
    // Puts into one string what changes when the run gets further: the screens, levels, passes,
    // menu entries, intake steps and the state of a round. Something left out of it does not count
    // as progress, so a new kind of screen with steps of its own needs a part here.
    std::string mark = screenDescription() + "|levels " + std::to_string(m_done.size()) + "|pass " + std::to_string(m_roundsDone) + "|menu "
        + std::to_string(m_menuEntry) + (m_toured ? " toured" : "") + "|intake " + std::to_string(m_typedName) + std::to_string(m_pendingName)
        + std::to_string(m_setAge);
    for (auto& child : m_main.children()) {
        if (!child->visible)
            continue;
        if (auto* round = child->as<qz::qzGame>()) {
            mark += "|round " + std::to_string(int(round->kind())) + " level " + std::to_string(m_main.appState().CURRENT_LEVEL) + " cards "
                + std::to_string(round->gameCorrectBlocks) + (round->gameOn ? " on" : " off") + (round->childByName("winview") ? " result" : "")
                + (round->childByName("relevancyRow") ? " relevancy" : "") + (isLastRound(*round) ? " chosen" : "");
        } else if (auto* tutorial = child->as<qz::qzTutorial>()) {
            mark += "|tutorial page " + std::to_string(tutorial->page());
        }
    }
    return mark;
}

void RobotPlayer::noteProgress(double nowMs)
{
    // All marks ever seen are kept, not just the last one. Two screens that keep giving way to
    // each other are therefore no progress, and patience runs out.
    if (m_marksSeen.insert(progressMark()).second)
        m_lastProgressMs = nowMs;
    // A waves round has nothing to do until its end, which its "1 star" sets.
    auto round = m_main.game.lock();
    if (!round || round->kind() != qz::qzGame::Kind::Waves || round->parent() != &m_main)
        return;
    // The end is worked out once for each round; doing it at every step would push it away for
    // ever.
    if (m_wavesRound.lock() != std::static_pointer_cast<const void>(round)) {
        m_wavesRound = std::static_pointer_cast<const void>(round);
        double length = qz::qzGameWaves::lengthSeconds(m_main.getLevelData(m_main.appState().CURRENT_LEVEL, "1 star"));
        if (!std::isfinite(length))
            length = qz::qzGameWaves::kDefaultLengthSeconds;
        m_wavesUntilMs = nowMs + length * 1000;
    }
    // Until then each step counts as progress, so patience starts to run only when the waves
    // should be over.
    if (nowMs < m_wavesUntilMs)
        m_lastProgressMs = nowMs;
}

int RobotPlayer::stopEarly()
{
    if (m_exit)
        return *m_exit;
    // fail sets the exit code in any case, so there is a value to take.
    return *fail("the frames ran out");
}

std::optional<int> RobotPlayer::fail(const std::string& why)
{
    // A failure can come before the content is loaded, when there is no state to ask.
    const int total = m_main.hasAppState() ? m_main.appState().TOTAL_LEVELS : 0;
    // The order of the cases matters. A level in play is named first; with 3 levels and the next
    // one being 4, all were played and the fault lies with the content as a whole; a total of 0
    // means nothing was loaded.
    std::string where = m_run ? "level " + std::to_string(m_run->level) + " (" + m_run->gameType + ") could not be finished"
        : total > 0 && m_nextLevel > total ? "the content could not be played through"
        : total == 0                       ? "stopped before level 1, the content is not loaded"
                                           : "stopped before level " + std::to_string(m_nextLevel);
    m_print("robot: " + where + ": " + why + "; on screen: " + screenDescription());
    m_exit = 1;
    return m_exit;
}

std::string RobotPlayer::unfinishedLevels() const
{
    const int total = m_main.appState().TOTAL_LEVELS;
    const qz::qzMap* map = m_main.map();
    std::string missing;
    int count = 0;
    for (int level = 1; level <= total; ++level) {
        // Several passes may put the same level into m_done more than once; one entry is enough.
        bool finished = std::any_of(m_done.begin(), m_done.end(), [&](const LevelRun& run) { return run.level == level; });
        // A level the map hides (a relevancy group nobody chose) is not for this trainee.
        if (finished || (map && !map->isShown(level)))
            continue;
        missing += (count++ ? ", " : "") + std::to_string(level);
    }
    if (count == 0)
        return {};
    return "finished " + std::to_string(m_done.size()) + " of " + std::to_string(total) + " levels; not finished: " + missing;
}

std::string RobotPlayer::screenDescription() const
{
    std::string out;
    for (auto& child : m_main.children()) {
        if (!child->visible)
            continue;
        if (!out.empty())
            out += ", ";
        out += child->name.empty() ? "(unnamed)" : child->name;
        if (auto* message = child->as<qz::qzMessage>())
            out += " \"" + message->text().substr(0, 60) + "\"";
        // Only the rounds that count cards towards a goal get the numbers.
        if (auto* round = child->as<qz::qzGame>(); round && !round->isSelectionGame() && round->kind() != qz::qzGame::Kind::Mood
            && round->kind() != qz::qzGame::Kind::AgeGender)
            out += " (" + kindName(round->kind()) + " round, " + std::to_string(round->gameCorrectBlocks) + " of "
                + std::to_string(int(round->gameGoal)) + " cards)";
    }
    return out.empty() ? "nothing" : out;
}

bool RobotPlayer::act()
{
    // The top-most screen that wants something is answered first.
    const auto& children = m_main.children();
    // Later children lie on top, so the walk goes backwards. The first screen it knows decides the
    // result, even when it is not ready and gives false: what lies beneath must not be touched
    // meanwhile. Screens it does not know are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        rt::DisplayObject& screen = **it;
        if (!screen.visible || screen.name == "bMenu")
            continue;
        if (auto* message = screen.as<qz::qzMessage>())
            return tap(message->button());
        if (screen.name == "loading")
            return false;
        if (screen.name == "onboard")
            return tap(screen.findPath("page/b_next/button"));
        if (screen.name == "tutorial")
            return tap(screen.findPath("pages/b_next/button"));
        if (screen.name == "intake")
            return actOnIntake(screen);
        if (auto* round = screen.as<qz::qzGame>())
            return actOnRound(*round);
        if (screen.name == "map")
            return actOnMap();
    }
    return false;
}

// --- Rounds --------------------------------------------------------------------------------

void RobotPlayer::noteRound(qz::qzGame& round)
{
    using Kind = qz::qzGame::Kind;
    const Kind kind = round.kind();
    // These two rounds ask about the user and belong to no level's record.
    if (kind == Kind::Mood || kind == Kind::AgeGender)
        return;
    const qz::qzAppState& state = m_main.appState();
    if (!m_run || m_run->level != state.CURRENT_LEVEL) {
        // A game may go from one level to the next without showing the map, so the old level is
        // closed here as well as in actOnMap.
        if (m_run)
            finishLevel();
        LevelRun run;
        run.level = state.CURRENT_LEVEL;
        run.gameType = m_main.getLevelData(run.level, "game type");
        // A value in square brackets stands for a missing cell, like the "[null]" the app shows,
        // so both it and an empty one are named "regular".
        if (run.gameType.empty() || run.gameType[0] == '[')
            run.gameType = "regular";
        run.startMs = m_rt.clock.nowMs();
        m_run = run;
        m_lastCard.reset();
        m_lastErrors = 0;
    }
    // A selection round starts the record of its level but adds no cards or errors.
    if (round.isSelectionGame())
        return;
    // The errors are counted by card, so those of the last card are added when a new one appears.
    // With 2 errors on the first card and 1 on the second, 2 are added here and finishLevel adds
    // the 1. This must happen before m_lastErrors is overwritten below.
    if (round.mc && round.mc != m_lastCard.lock()) {
        m_run->errors += m_lastErrors;
        m_lastCard = round.mc;
    }
    m_lastErrors = round.blockErrors;
    // The highest count is kept, so a lower one seen later in the same level does not take cards
    // away.
    m_run->cards = std::max(m_run->cards, round.gameCorrectBlocks);
}

bool RobotPlayer::actOnRound(qz::qzGame& round)
{
    using Kind = qz::qzGame::Kind;
    noteRound(round);
    // The result is answered before the kind of round is looked at, because the round is still
    // there beneath it.
    if (round.childByName("winview"))
        return answerResult(round);
    const bool newRound = !isLastRound(round);
    switch (round.kind()) {
    case Kind::Mood: {
        if (!newRound)
            return false;
        // A face is tapped once every face has arrived.
        auto* row = round.findPath("emojis");
        // The face is drawn before the checks, so each step spent waiting uses up a random number
        // too. Moving this line changes what a given seed plays.
        int mood = int(m_random() % 5) + 1;
        for (int k = 1; k <= 5; ++k)
            if (row && !settled(row->findPath("e" + std::to_string(k))))
                return false;
        if (!row || !tap(row->findPath("e" + std::to_string(mood))))
            return false;
        // The round is marked only when the tap was planned; until then the next step tries again.
        m_lastRound = round.weak_from_this();
        return true;
    }
    case Kind::Assessment:
        return playAssessment(round);
    case Kind::Quiz:
        return playQuiz(round);
    case Kind::Toolbox:
    case Kind::Memory:
        return playSelection(round);
    case Kind::Waves:
        // A trainee watches the waves to their end (noteProgress allows for their length).
        return false;
    default:
        return playCard(round);
    }
}

bool RobotPlayer::isLastRound(const qz::qzGame& round) const
{
    auto last = m_lastRound.lock();
    // Both sides are addresses of the DisplayObject part, since a round's own address need not be
    // the same. The lock makes sure that a new round at the address of a deleted one is not taken
    // for it.
    return last && last.get() == static_cast<const void*>(static_cast<const rt::DisplayObject*>(&round));
}

bool RobotPlayer::playCard(qz::qzGame& round)
{
    qz::qzBlock* card = round.mc.get();
    // settled answers false for a missing card, so motion is read only when there is one. A card
    // still moving would be caught in the wrong place.
    if (!round.gameOn || !settled(card) || (card->motion && !card->motion->isDead()))
        return false;
    if (card->origTxt.empty()) {
        fail("the level has no statement to show");
        return false;
    }
    const double H = m_rt.stage.stageHeight();
    rt::Point from = centreOf(*card);
    // The aim is a whole stage height away. With a height of 800 and a card at 400, a positive
    // card goes to 1200 and a negative one to -400, well beyond the edge in either case.
    rt::Point to { from.x, card->isPositive ? from.y + H : from.y - H };
    drag(from, to, 6);
    return true;
}

bool RobotPlayer::playAssessment(qz::qzGame& round)
{
    qz::qzBlock* card = round.mc.get();
    if (!round.gameOn || !settled(card) || (card->motion && !card->motion->isDead()))
        return false;
    // Left and right stand here twice, so each comes up two times in five and the centre once.
    static const char* const controls[] = { "b_left", "b_center", "b_right", "b_right", "b_left" };
    return tap(round.findPath(controls[m_random() % 5]));
}

bool RobotPlayer::playQuiz(qz::qzGame& round)
{
    if (!round.gameOn)
        return false;
    std::vector<rt::DisplayObject*> options;
    for (auto& child : round.children())
        if (child->name.rfind("itm_", 0) == 0 && child->touchable && settled(child.get()))
            options.push_back(child.get());
    if (options.empty())
        return false;
    return tap(options[m_random() % options.size()]);
}

bool RobotPlayer::playSelection(qz::qzGame& round)
{
    // A round already chosen in stays on screen for a while, and a second tap must not follow.
    if (!round.gameOn || isLastRound(round))
        return false;
    std::vector<qz::qzBlock*> cards;
    for (auto& card : round.blocks) {
        if (!settled(card.get()))
            return false; // still fading in
        cards.push_back(card.get());
    }
    if (cards.empty())
        return false;
    // The toolbox keeps a statement (not "none"); the memory game finds the card it saw.
    qz::qzBlock* choice = cards.front();
    // The first card that fits is taken. If none does, the choice remains the first card, so the
    // round still moves on.
    for (qz::qzBlock* card : cards)
        if (round.kind() == qz::qzGame::Kind::Memory ? card->isCorrectPositive : !card->isNone) {
            choice = card;
            break;
        }
    m_lastRound = round.weak_from_this();
    return tap(choice);
}

bool RobotPlayer::answerResult(qz::qzGame& round)
{
    // A trainee finds each level relevant.
    if (rt::DisplayObject* row = round.childByName("relevancyRow"))
        return tap(row->findPath("b_yes"));
    return tap(round.findPath("winview/b_ok"));
}

bool RobotPlayer::actOnIntake(rt::DisplayObject& screen)
{
    auto* intake = screen.as<qz::qzAgeGenderView>();
    if (!intake || !settled(intake))
        return false;
    // The view is filled in over several steps: touch the name, type it, hold the plus button,
    // choose a gender. The flags remember which are done, and the typing waits until the touch has
    // run its course and the field can take text.
    if (rt::TextField* name = intake->fullname(); name && name->visible && !m_typedName) {
        m_typedName = true;
        // The field is touched first (its placeholder goes); the name is typed at the next step.
        m_pendingName = tap(name);
        return m_pendingName;
    }
    if (m_pendingName) {
        m_pendingName = false;
        m_main.onTextInput("Robin");
        return true;
    }
    if (!m_setAge) {
        m_setAge = true;
        rt::DisplayObject* plus = screen.findPath("view/b2/button");
        if (!settled(plus))
            return false;
        rt::Point p = centreOf(*plus);
        // Held for a little over a third of a second: a few steps up.
        m_plan.push_back({ { Touch::Down, p.x, p.y } });
        for (int i = 0; i < 22; ++i)
            m_plan.push_back({});
        m_plan.push_back({ { Touch::Up, p.x, p.y } });
        m_waitFrames = 6;
        return true;
    }
    // With the other steps done, each further visit taps one of the three at random until the view
    // goes away.
    static const char* const genders[] = { "view/b_male/button", "view/b_female/button", "view/b_other/button" };
    return tap(screen.findPath(genders[m_random() % 3]));
}

// --- The map -------------------------------------------------------------------------------

bool RobotPlayer::actOnMap()
{
    // The order of the steps below counts: close the level just played, check the table, skip
    // hidden levels, start another pass, tour the menu, sum up, and only then go for the next dot.
    qz::qzMap* map = m_main.map();
    if (!map)
        return false;
    const qz::qzAppState& state = m_main.appState();
    // Back on the map with no game running, the level in play is over and its stars can be read.
    if (m_run && !state.IN_GAME)
        finishLevel();
    // Rows the reader joined into one (a double quote never closed) are levels nobody can play.
    if (const int rows = m_main.content.levelTableRows; rows > state.TOTAL_LEVELS) {
        fail("the level table has " + std::to_string(rows) + " rows but the app reads " + std::to_string(state.TOTAL_LEVELS)
            + (state.TOTAL_LEVELS == 1 ? " level" : " levels") + " from it: a double quote in it is never closed, and the rows after it are one cell");
        return false;
    }
    while (m_nextLevel <= state.TOTAL_LEVELS && !map->isShown(m_nextLevel))
        ++m_nextLevel; // a hidden level is not played
    // The pass is counted only when no level is left, as the first half guards the second. With 3
    // passes the count reaches 1 and 2 and starts over; at 3 it is no longer below the limit and
    // the run goes on to its end.
    if (m_nextLevel > state.TOTAL_LEVELS && ++m_roundsDone < rounds) {
        m_print("robot: pass " + std::to_string(m_roundsDone) + " of " + std::to_string(rounds) + " done, resident memory "
            + fixed(residentMegabytes(), 1) + " MB");
        m_nextLevel = 1;
        return true;
    }
    // The tour takes many steps and gives true as long as it needs more, which holds back the
    // summing up.
    if (m_nextLevel > state.TOTAL_LEVELS && !m_toured && tourTheMenu())
        return true;
    if (m_nextLevel > state.TOTAL_LEVELS) {
        if (rounds > 1)
            m_print("robot: pass " + std::to_string(rounds) + " of " + std::to_string(rounds) + " done, resident memory "
                + fixed(residentMegabytes(), 1) + " MB");
        // The sums run over the levels of all passes.
        int cards = 0, errors = 0, stars = 0;
        double seconds = 0;
        for (auto& run : m_done) {
            cards += run.cards;
            errors += run.errors;
            stars += run.stars;
        }
        seconds = m_rt.clock.nowMs() / 1000;
        m_print("robot: finished " + std::to_string(m_done.size()) + " levels: " + std::to_string(cards) + " cards, " + std::to_string(errors)
            + " errors, " + std::to_string(stars) + " stars, " + fixed(seconds, 1) + " s of app time");
        // Reaching the end is not enough for an exit code of 0: each level the map shows must have
        // been finished as well.
        if (std::string missing = unfinishedLevels(); !missing.empty()) {
            fail(missing);
            return false;
        }
        m_exit = 0;
        return true;
    }
    // While the map moves, the place of the dot would be out of date by the time of the tap.
    if (map->isDragging() || map->isGliding())
        return false;
    // Waiting would not unlock the level, so the run ends at once with a clear reason.
    if (!map->isPlayable(m_nextLevel)) {
        fail("level " + std::to_string(m_nextLevel) + " is still locked on the map");
        return false;
    }
    rt::Clip* segment = map->segment(m_nextLevel);
    rt::DisplayObject* dot = segment ? segment->part("dot") : nullptr;
    if (!dot)
        return false;
    const double H = m_rt.stage.stageHeight(), W = m_rt.stage.stageWidth();
    rt::Point p = centreOf(*dot);
    // The map rests with its column covering the screen, which leaves the first and the last
    // dot about a seventh of the height from the screen's edge: near enough to tap.
    if (p.y < 0.08 * H || p.y > 0.92 * H) {
        // Off the screen: scroll it into view with a slow drag that comes to rest.
        double by = std::clamp(H / 2 - p.y, -0.6 * H, 0.6 * H);
        // The drag is centred on the stage and at most 0.6 of its height long. With a height of
        // 1000 and a dot at -300, 800 is cut to 600 and the finger goes from 200 to 800. A dot
        // further away takes more drags, one for each visit.
        drag({ W / 2, H / 2 - by / 2 }, { W / 2, H / 2 + by / 2 }, 20, 3);
        // Replaces the shorter wait that drag has just set, so it must come after that call.
        m_waitFrames = 30;
        return true;
    }
    // The first tap makes the level current, the second starts it.
    tapAt(p);
    // Longer than the wait tapAt sets, so that the map can react to the first tap before the
    // second is planned.
    m_waitFrames = 40;
    return true;
}

bool RobotPlayer::tourTheMenu()
{
    // Opens the menu entries one by one. True means the tour needs more steps, even if this one
    // only waited; false lets actOnMap go on, because the tour is over or there is no menu button.
    qz::bMenu* button = m_main.menuButton();
    if (!button)
        return false;
    if (button->isAnimating)
        return true; // wait for the button's growing or shrinking
    rt::DisplayObject* menu = m_main.childByName("menu");
    // The language menu (the language entry) and the switches leave a menu open: the button
    // closes it (from the language menu it opens the main menu, which the next tap closes).
    // The button is tapped at its corner: while a menu is open its backdrop covers the stage.
    const rt::Point corner { m_main.buttonSize / 2, m_main.buttonSize / 2 };
    // The second half closes the main menu after the last entry, so that the tour ends with no
    // menu open.
    if (m_main.childByName("submenu") || (menu && m_menuEntry >= m_main.menuButtons.size()))
        return tapAt(corner);
    // Reached only with all menus closed, so the map is free again.
    if (m_menuEntry >= m_main.menuButtons.size()) {
        m_toured = true;
        m_print("robot: opened " + std::to_string(m_main.menuButtons.size()) + " menu entries");
        return false;
    }
    if (!menu)
        return tapAt(corner);
    auto* entries = menu->as<qz::qzMenu>();
    // The entry is looked up afresh each time, as the menu may have been closed and opened since
    // the last one.
    qz::bMenuItem* entry = entries ? entries->entry(m_main.menuButtons[m_menuEntry]) : nullptr;
    if (!entry) {
        ++m_menuEntry; // an entry the menu does not show
        return true;
    }
    // Every entry has unrolled and stands still.
    for (qz::bMenuItem* e : entries->entries())
        if (!settled(e) || m_rt.scheduler.isTweening(e))
            return true;
    // Counted before the tap, so the tour returns to the entry after this one and does not open
    // the same one twice.
    ++m_menuEntry;
    if (!tap(entry))
        return true;
    // What an entry opens (a message, the tutorial, the intake view) is answered like any screen.
    m_waitFrames = 60;
    return true;
}

void RobotPlayer::finishLevel()
{
    if (!m_run)
        return;
    LevelRun run = *m_run;
    // The record is cleared at once, so a second call for the same level does nothing.
    m_run.reset();
    // No further card came to have these errors added in noteRound, so they are added here.
    run.errors += m_lastErrors;
    m_lastErrors = 0;
    m_lastCard.reset();
    const qz::qzAppState& state = m_main.appState();
    // The stars are those the app has stored for the level, not a count of the robot's own.
    qz::LevelStars stored = state.getLevelStars(run.level);
    run.stars = stored.stars;
    double seconds = (m_rt.clock.nowMs() - run.startMs) / 1000;
    std::string line = "level " + std::to_string(run.level) + "  " + run.gameType + "  cards " + std::to_string(run.cards) + "  errors "
        + std::to_string(run.errors) + "  stars " + std::to_string(run.stars) + "  " + fixed(seconds, 1) + " s";
    if (m_main.isAssessmentLevel(run.level))
        line += "  assessment " + std::to_string(stored.assessment) + " (score " + std::to_string(state.LAST_ASSESSMENT_SCORE) + ")";
    m_print(line);
    m_done.push_back(run);
    // Finishing level 3 makes 4 the next one. The larger number is kept, so an earlier level
    // played again does not send the robot back.
    m_nextLevel = std::max(m_nextLevel, run.level + 1);
}

} // namespace robot
