// Recording touches for --record and playing them back for --play: what the input adapter
// delivered comes back from the file through the player as the same touches at the same times.
#include "TouchPlayer.h"
#include "TouchRecorder.h"
#include "TouchScript.h"

#include "Box.h"

#include "runtime/Clock.h"
#include "runtime/Input.h"
#include "runtime/Stage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using desktop::TouchKind;
using desktop::TouchSample;

namespace {

namespace fs = std::filesystem;

struct Seen {
    rt::TouchType type;
    int touchId;
    double x, y, timeMs;
    bool operator==(const Seen&) const = default;
};

// A stage with a box on it, and what reaches the box and, by bubbling, the stage.
struct TouchStage {
    std::shared_ptr<rt::Stage> stage = rt::make<rt::Stage>(320, 480);
    rt::InputAdapter input { *stage };
    std::vector<Seen> seen;

    TouchStage()
    {
        stage->addChild(qztest::box("card", 0, 0, 100, 100));
        for (auto type : { rt::TouchType::Begin, rt::TouchType::Move, rt::TouchType::End })
            stage->addTouchListener(type, [this](rt::TouchEvent& e) { seen.push_back({ e.type, e.touchId, e.stagePoint.x, e.stagePoint.y, e.timeMs }); });
    }
};

class TouchRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = fs::temp_directory_path() / ("qz-touches-" + std::to_string(::getpid()) + ".jsonl");
    }
    void TearDown() override { fs::remove(path); }
    std::string fileText() const
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path path;
};

} // namespace

TEST_F(TouchRecordingTest, RecordsOneTouchPointInTimeOrderAsReplayableLines)
{
    TouchStage window;
    desktop::TouchRecorder recorder;
    ASSERT_EQ(recorder.open(path.string()), "");
    recorder.attach(*window.stage);
    recorder.start(100); // the first frame's clock time

    window.input.touchBegin(0, { 10, 20 }, 95); // before the first frame: counts as its start
    window.input.touchMove(0, { 12.346, 20 }, 166.6667);
    window.input.touchBegin(1, { 300, 300 }, 170); // a second finger is not recorded
    window.input.touchMove(1, { 301, 300 }, 180);
    window.input.touchEnd(1, { 301, 300 }, 190);
    window.input.touchEnd(0, { 15, 22 }, 200);
    window.input.touchMove(0, { 16, 22 }, 205); // not down: the adapter delivers nothing
    window.input.touchBegin(0, { 200, 50 }, 300); // on the stage, outside the box
    window.input.touchBegin(0, { 60, 60 }, 310); // the end of the last one was lost
    window.input.touchEnd(0, { 60, 60 }, 320);
    recorder.detach();
    window.input.touchBegin(0, { 1, 1 }, 400); // after detaching: not recorded

    EXPECT_EQ(fileText(),
        "{\"t\": 0, \"kind\": \"down\", \"x\": 10, \"y\": 20}\n"
        "{\"t\": 66.67, \"kind\": \"move\", \"x\": 12.35, \"y\": 20}\n"
        "{\"t\": 100, \"kind\": \"up\", \"x\": 15, \"y\": 22}\n"
        "{\"t\": 200, \"kind\": \"down\", \"x\": 200, \"y\": 50}\n"
        "{\"t\": 200, \"kind\": \"up\", \"x\": 200, \"y\": 50}\n"
        "{\"t\": 210, \"kind\": \"down\", \"x\": 60, \"y\": 60}\n"
        "{\"t\": 220, \"kind\": \"up\", \"x\": 60, \"y\": 60}\n");
    auto script = desktop::loadTouchScript(path.string());
    ASSERT_TRUE(script.samples) << script.error;
    EXPECT_EQ(script.samples->size(), 7u);
}

TEST_F(TouchRecordingTest, ARecordingPlaysBackAsTheSameTouchesAtTheSameTimes)
{
    TouchStage person;
    desktop::TouchRecorder recorder;
    ASSERT_EQ(recorder.open(path.string()), "");
    recorder.attach(*person.stage);
    recorder.start(1000);
    // A drag of the box by the mouse, and a tap beside it.
    person.input.touchBegin(0, { 50, 50 }, 1010);
    for (int i = 1; i <= 5; ++i)
        person.input.touchMove(0, { 50 + 10.0 * i, 50 + 4.0 * i }, 1010 + 16.0 * i);
    person.input.touchEnd(0, { 100, 70 }, 1100);
    person.input.touchBegin(0, { 250, 400 }, 1500);
    person.input.touchEnd(0, { 250, 400 }, 1533);
    recorder.detach();

    auto script = desktop::loadTouchScript(path.string());
    ASSERT_TRUE(script.samples) << script.error;
    desktop::TouchPlayer player(*script.samples);
    TouchStage replay;
    // The replay's first frame comes at another clock time; times keep their distance to it.
    const double firstFrameMs = 20000;
    player.start(firstFrameMs);
    std::vector<size_t> seenByFrame;
    for (int frame = 0; !player.finished() && frame < 200; ++frame) {
        player.deliverDue(firstFrameMs + frame * 1000.0 / 60, replay.input);
        seenByFrame.push_back(replay.seen.size());
    }
    ASSERT_TRUE(player.finished());
    ASSERT_EQ(replay.seen.size(), person.seen.size());
    for (size_t i = 0; i < person.seen.size(); ++i) {
        Seen expected = person.seen[i];
        expected.timeMs += firstFrameMs - 1000;
        EXPECT_EQ(replay.seen[i].type, expected.type) << i;
        EXPECT_EQ(replay.seen[i].touchId, desktop::TouchPlayer::kTouchId) << i;
        EXPECT_DOUBLE_EQ(replay.seen[i].x, expected.x) << i;
        EXPECT_DOUBLE_EQ(replay.seen[i].y, expected.y) << i;
        EXPECT_NEAR(replay.seen[i].timeMs, expected.timeMs, 0.005) << i;
    }
    // Each touch went in during the frame whose span holds its time: the down at t = 10 in the
    // frame at 16.7 ms, the tap's down at t = 500 in the frame at exactly 500 ms (frame 30), its
    // up at t = 533 in frame 32 (533.3 ms), not before.
    EXPECT_EQ(seenByFrame[0], 0u);
    EXPECT_EQ(seenByFrame[1], 1u);
    EXPECT_EQ(seenByFrame[29], person.seen.size() - 2);
    EXPECT_EQ(seenByFrame[30], person.seen.size() - 1);
    EXPECT_EQ(seenByFrame[31], person.seen.size() - 1);
    EXPECT_EQ(seenByFrame[32], person.seen.size());
}

TEST_F(TouchRecordingTest, NothingIsDeliveredBeforeTheFirstFrame)
{
    desktop::TouchPlayer player({ { 0, TouchKind::Down, 5, 5 }, { 10, TouchKind::Up, 5, 5 } });
    TouchStage replay;
    EXPECT_FALSE(player.deliverDue(1e9, replay.input));
    player.start(0);
    EXPECT_TRUE(player.deliverDue(0, replay.input));
    EXPECT_EQ(replay.seen.size(), 1u);
    EXPECT_FALSE(player.finished());
}

TEST(TouchRecorderOpen, AFileThatCannotBeWrittenSaysSo)
{
    desktop::TouchRecorder recorder;
    EXPECT_EQ(recorder.open("/nonexistent-dir/out.jsonl"), "/nonexistent-dir/out.jsonl: cannot be written");
    EXPECT_FALSE(recorder.isOpen());
}
