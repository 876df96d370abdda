#pragma once
// The waves round: a short relaxation. Waves roll at the bottom of the screen in the level's
// colour, one helpful statement rests in white in the middle, wave sounds come at intervals and a
// finger moved over the waves makes bubbles. The round lasts as long as the level's "1 star" limit
// and ends by itself; the skip button ends it early. Either way it reports once (type "waves") and
// hands over to qzMain once. Its card cannot be moved: none of the block gestures apply.
#include "rounds/qzGame.h"

#include <memory>
#include <string>

namespace rt {
class Clip;
struct TouchEvent;
} // namespace rt

namespace qz {

class qzButton;

class qzGameWaves : public qzGame {
public:
    // Seconds of one wave cycle when the app text "waves time" gives no positive number.
    static constexpr double kDefaultCycleSeconds = 15;
    // Shorter cycles would turn the water into a rattle of wave sounds; content asking for them
    // gets this.
    static constexpr double kShortestCycleSeconds = 1;
    // Length of a level whose "1 star" is no usable number of seconds.
    static constexpr double kDefaultLengthSeconds = 60;
    static constexpr double kFadeSeconds = 1;

    explicit qzGameWaves(qzScreenHost& main) : qzGame(main) { }
    Kind kind() const override { return Kind::Waves; }

    void prepare() override;
    void onRemovedFromStage() override;

    // Seconds per wave cycle from the app text "waves time".
    static double cycleSeconds(const std::string& wavesTime);
    // Seconds from the start to the end of the round for a "1 star" cell; NaN when the cell is
    // no usable length.
    static double lengthSeconds(const std::string& oneStar);
    // The water is the largest art of any round: rasterised ahead from the moment the level is
    // chosen, while what comes before the round shows (RasterAhead.h).
    static void prepareArt(qzScreenHost& host);

    std::shared_ptr<rt::Clip> waves;
    std::shared_ptr<qzButton> bSkip;
    std::shared_ptr<qzBlock> lastBlock;
    bool is_skipped = false;
    bool waiting = false; // a bubble was just made; the next one waits

private:
    void createWaves();
    void createStatement();
    void createSkipButton();
    void scheduleEnd();
    void playWaves(double cycle);
    void waveSound();
    void bubble(const rt::TouchEvent& touch);
    void skip();
    void finish(const std::string& reason);
    void handOver();

    bool m_ending = false; // the report is made; only the hand-over is left
    bool m_left = false; // the round has left the stage
    int m_lastW1Frame = 0;
};

} // namespace qz
