#pragma once
// A robot that plays the loaded content as a trainee who answers every card correctly would,
// through real touches on the screen: it goes through the onboarding, the mood check-in, the
// intake, tips, rounds, result views and messages, and starts level after level from the map up
// to the last one. It is stepped once a frame and prints one line a level and a summary.
//
// Where a choice is the trainee's own (a mood, an age, a gender, quiz and assessment answers), it
// makes a seeded one, so a run repeats exactly with the same seed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
struct Point;
struct Runtime;
} // namespace rt

namespace qz {
class qzGame;
class qzMain;
} // namespace qz

namespace robot {

// Shown, on the stage and fully faded in, itself and every ancestor: what the robot waits for
// before it touches something (the browser's test probe judges by it too).
bool settled(const rt::DisplayObject* o);

class RobotPlayer {
public:
    // `print` receives each output line (without a line end).
    RobotPlayer(rt::Runtime& runtime, qz::qzMain& main, uint64_t seed, std::function<void(const std::string&)> print);

    // Looks at the screen and acts; called once after every frame. Returns the exit code once the
    // run is over: 0 when every level was finished, 1 when one could not be.
    std::optional<int> step();
    // The frame budget ran out before the last level.
    int stopEarly();

    // Seconds of app time in which nothing moves on (no new screen, card, level or step, a retry
    // message that comes back again included) before the robot gives up.
    double patienceSeconds = 120;
    // Times the content is played through in one run (a soak); each pass ends with a line that
    // gives the process's resident memory.
    int rounds = 1;

private:
    struct LevelRun {
        int level = 0;
        std::string gameType;
        int cards = 0;
        int errors = 0;
        int stars = 0;
        double startMs = 0;
        bool finished = false;
    };

    bool act();
    bool actOnRound(qz::qzGame& round);
    bool playCard(qz::qzGame& round);
    bool playAssessment(qz::qzGame& round);
    bool playQuiz(qz::qzGame& round);
    bool playSelection(qz::qzGame& round);
    bool answerResult(qz::qzGame& round);
    bool actOnMap();
    // Once every level is finished: every main-menu entry opened once, the menu closed again.
    // Returns false once the tour is over.
    bool tourTheMenu();
    bool actOnIntake(rt::DisplayObject& intake);
    void noteRound(qz::qzGame& round);
    void finishLevel();
    bool isLastRound(const qz::qzGame& round) const;
    std::optional<int> fail(const std::string& why);
    std::string screenDescription() const;
    // What the run has reached: the screens shown and how far each is. A mark not seen before is
    // progress; one seen before (a retry message that comes back) is not.
    std::string progressMark() const;
    void noteProgress(double nowMs);
    // The levels that should have been finished and were not, once the last one is passed; an
    // empty text when none.
    std::string unfinishedLevels() const;

    // Touches: a tap, a drag that the frames then carry out, one touch at a time.
    bool tapAt(const rt::Point& p);
    bool tap(rt::DisplayObject* object);
    void drag(const rt::Point& from, const rt::Point& to, int frames, int holdFrames = 0);
    bool busy() const { return !m_plan.empty() || m_waitFrames > 0; }
    void runPlan();

    rt::Runtime& m_rt;
    qz::qzMain& m_main;
    std::mt19937_64 m_random;
    std::function<void(const std::string&)> m_print;

    struct Touch {
        enum Kind { Down, Move, Up } kind;
        double x, y;
    };
    std::vector<std::vector<Touch>> m_plan; // one entry a frame
    int m_waitFrames = 0;
    double m_lastProgressMs = 0;
    std::set<std::string> m_marksSeen;
    // A waves round runs its length without anything to do; it counts as moving on until then.
    std::weak_ptr<const void> m_wavesRound;
    double m_wavesUntilMs = 0;
    std::optional<LevelRun> m_run;
    int m_nextLevel = 1;
    int m_roundsDone = 0;
    size_t m_menuEntry = 0; // the next main-menu entry of the tour
    bool m_toured = false;
    std::vector<LevelRun> m_done;
    // Weak, so that a new object at a freed one's address is not taken for it.
    std::weak_ptr<const void> m_lastCard;
    std::weak_ptr<const void> m_lastRound; // the round whose one choice was made
    int m_lastErrors = 0;
    bool m_typedName = false;
    bool m_pendingName = false;
    bool m_setAge = false;
    double m_messageSeenMs = -1;
    std::optional<int> m_exit;
};

} // namespace robot
