// The waves round: its wave sounds by the cycle of "waves time", its end by "1 star" after the
// fade, one report and one hand-over whether skipped or not, bubbles once per pause while a finger
// moves over the water, silence and no report once it has been quit, and what it looks like.
#include "Picture.h"
#include "RoundFixture.h"

#include "rounds/qzGameWaves.h"
#include "runtime/Clip.h"
#include "ui/qzButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace {

using qztest::field;
using qztest::RoundFixture;

constexpr double kFrame = qztest::Harness::kFrameSeconds;

// The master row, with a "waves time" cell unless it is absent.
std::string master(const std::optional<std::string>& wavesTime)
{
    std::string header = "app,lang,language name,levels,statements,genders,variation,waves skip";
    std::string row = "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en,Skip";
    if (wavesTime) {
        header += ",waves time";
        row += "," + *wavesTime;
    }
    return header + "\r\n" + row + "\r\n";
}

// A waves level started as a tap on the map would.
struct Waves {
    RoundFixture f;
    explicit Waves(const std::string& oneStar = "60", const std::optional<std::string>& wavesTime = std::nullopt, qztest::HarnessOptions options = {})
        : f(RoundFixture::levels({ { "game type", "waves" }, { "color", "2C7DA0" }, { "1 star", oneStar } }), options)
    {
        f.app.server.setTable(qztest::ContentServer::kMasterPath, master(wavesTime));
        started = f.startLevel(1);
        if (started) {
            startMs = round()->gameStartTime;
            gamesBefore = f.app.state().GAME_NUM;
        }
    }
    qztest::Harness& h() { return f.app.h; }
    qz::qzGameWaves* round() { return f.round() ? f.round()->as<qz::qzGameWaves>() : nullptr; }
    // Seconds since the round set itself up.
    double elapsed() { return (h().clock().nowMs() - startMs) / 1000.0; }
    // Runs frames until the given second of the round, calling `each` after every frame.
    void runTo(double second, const std::function<void()>& each = {})
    {
        while (elapsed() < second - 1e-9) {
            h().advanceFrames(1);
            if (each)
                each();
        }
    }
    // Every sound asked for from now on, with the second of the round it was asked for in.
    struct Heard {
        std::string id;
        double volume, at;
    };
    std::function<void()> listen(std::vector<Heard>& heard)
    {
        size_t seen = h().sound().history().size();
        return [this, &heard, seen]() mutable {
            auto& history = h().sound().history();
            for (; seen < history.size(); ++seen)
                heard.push_back({ history[seen].id, history[seen].volume, elapsed() });
        };
    }
    std::vector<httplib::Params> settledRecords()
    {
        h().runUntil([&] { return h().http().activeCount() == 0; }, 300);
        return f.records();
    }
    int handOvers() { return f.app.state().GAME_NUM - gamesBefore; }

    bool started = false;
    double startMs = 0;
    int gamesBefore = 0;
};

std::vector<double> timesOf(const std::vector<Waves::Heard>& heard, const std::string& id)
{
    std::vector<double> times;
    for (auto& sound : heard)
        if (sound.id == id)
            times.push_back(sound.at);
    return times;
}

TEST(Waves, WaveSoundsComeAtHalfACycleAndThenEveryCycleOfWavesTime)
{
    struct Case {
        std::optional<std::string> wavesTime;
        std::vector<double> expected;
    };
    const std::vector<double> fifteen { 0.8, 7.5, 15, 22.5, 30, 45, 60 };
    for (const Case& c : { Case { std::nullopt, fifteen }, Case { "0", fifteen }, Case { "-4", fifteen }, Case { "soon", fifteen },
             Case { "8", { 0.8, 4, 8, 12, 16, 24, 32, 40, 48, 56 } } }) {
        SCOPED_TRACE(c.wavesTime.value_or("<absent>"));
        Waves w("200", c.wavesTime);
        ASSERT_TRUE(w.started);
        std::vector<Waves::Heard> heard;
        w.runTo(61, w.listen(heard));
        std::vector<double> times = timesOf(heard, "wave");
        ASSERT_EQ(times.size(), c.expected.size()) << ::testing::PrintToString(times);
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.expected[i], 2.5 * kFrame) << "wave sound " << i;
        for (auto& sound : heard)
            if (sound.id == "wave") {
                EXPECT_GE(sound.volume, 0.5);
                EXPECT_LT(sound.volume, 1.0);
            }
        auto* w1 = w.round()->waves->partAs<rt::Clip>("w1");
        ASSERT_NE(w1, nullptr);
        EXPECT_TRUE(w1->isPlaying()) << "the waves roll without end";
    }
}

TEST(Waves, EndsOneSecondBeforeItsOneStarLimitAndHandsOverAfterTheFade)
{
    struct Case {
        const char* oneStar;
        double end; // second of the report
    };
    // A level without a usable length plays one minute, like the usual one.
    for (const Case& c : { Case { "60", 59 }, Case { "12", 11 }, Case { "", 59 }, Case { "calm", 59 }, Case { "0", 59 }, Case { "1e400", 59 } }) {
        SCOPED_TRACE(c.oneStar);
        Waves w(c.oneStar);
        ASSERT_TRUE(w.started);
        auto& round = *w.round();
        w.runTo(c.end - 2 * kFrame);
        EXPECT_TRUE(round.bSkip->visible);
        EXPECT_TRUE(round.waves->touchable);
        w.runTo(c.end + 2 * kFrame);
        EXPECT_FALSE(round.bSkip->visible) << "the end has begun";
        EXPECT_LT(round.waves->alpha, 1) << "the water fades";
        w.runTo(c.end + 1 - 2 * kFrame);
        EXPECT_TRUE(round.gameOn) << "handed over before the fade ended";
        EXPECT_EQ(w.handOvers(), 0);
        w.runTo(c.end + 1 + 2 * kFrame);
        EXPECT_FALSE(round.gameOn);
        EXPECT_EQ(w.handOvers(), 1);
        EXPECT_NE(round.childByName("winview"), nullptr) << "the result view follows";
        EXPECT_FALSE(round.is_skipped);
        if (std::string(c.oneStar) == "60") {
            EXPECT_EQ(round.starsWonInThisGame, 3) << "watched to the end: every limit above 0 s";
        }

        auto records = w.settledRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(field(records[0], "game_type"), "waves");
        EXPECT_EQ(field(records[0], "num_errors"), "0");
        EXPECT_EQ(field(records[0], "block_num"), "0");
        EXPECT_EQ(field(records[0], "state_positive"), "false");
        EXPECT_EQ(field(records[0], "state_text"), round.mc->txt);
        EXPECT_FALSE(round.mc->txt.empty()) << "a statement was shown";
    }
}

TEST(Waves, SkippingThenLettingTheScheduledEndComeReportsAndHandsOverOnce)
{
    Waves w("20");
    ASSERT_TRUE(w.started);
    auto& round = *w.round();
    w.runTo(3);
    rt::Point skipAt = *w.h().centreOf("main/game/bSkip");
    ASSERT_TRUE(w.h().tap("main/game/bSkip"));
    const double skippedAt = w.elapsed();
    w.h().tap(skipAt); // again, where the button was
    EXPECT_TRUE(round.is_skipped);
    EXPECT_FALSE(round.bSkip->visible);
    w.runTo(skippedAt + 1 - 2 * kFrame);
    EXPECT_EQ(w.handOvers(), 0) << "the fade comes first";
    w.runTo(skippedAt + 1 + 2 * kFrame);
    EXPECT_EQ(w.handOvers(), 1);
    w.runTo(25); // past the scheduled end at 19 s and its fade
    EXPECT_EQ(w.handOvers(), 1);
    int views = 0;
    for (auto& child : round.children())
        views += child->name == "winview" ? 1 : 0;
    EXPECT_EQ(views, 1);
    EXPECT_EQ(round.starsWonInThisGame, 1) << "skipped: one star";
    EXPECT_EQ(w.f.app.state().getLevelStars(1).stars, 1) << "stored as shown, though the time would give three";

    auto records = w.settledRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(field(records[0], "game_type"), "waves");
    EXPECT_EQ(field(records[0], "num_errors"), "1");
}

TEST(Waves, AFingerMovingOverTheWaterMakesABubbleOncePerPause)
{
    Waves w;
    ASSERT_TRUE(w.started);
    auto& h = w.h();
    const double W = w.f.W(), H = w.f.H(), s = w.f.s();
    w.runTo(1.5); // the statement has shown, with its own bubble sound

    std::vector<Waves::Heard> heard;
    auto listen = w.listen(heard);
    // Over the sky: no bubbles.
    h.touchDown({ W / 4, H / 4 });
    for (int i = 0; i < 60; ++i) {
        h.touchMove({ W / 4 + (i % 20) * 3, H / 4 });
        listen();
    }
    h.touchUp({ W / 4, H / 4 });
    EXPECT_TRUE(timesOf(heard, "bubble").empty()) << "bubbles only over the water";

    // Over the water, clear of the skip button, back and forth for three seconds.
    const rt::Point start { W / 4, H - 200 * s };
    h.touchDown(start);
    listen();
    const int moves = 180;
    bool bubbleAtFinger = false;
    for (int i = 1; i <= moves; ++i) {
        rt::Point p { start.x + (i % 30) * 4 * s, start.y };
        size_t before = timesOf(heard, "bubble").size();
        h.touchMove(p);
        listen();
        if (timesOf(heard, "bubble").size() > before && !bubbleAtFinger) {
            rt::DisplayObject* drop = w.round()->childByName("bubble");
            bubbleAtFinger = drop && std::abs(drop->x - p.x) < 1 && std::abs(drop->y - p.y) < 1;
        }
    }
    // Held still: the finger no longer moves, so no more bubbles come.
    const size_t whileMoving = timesOf(heard, "bubble").size();
    h.advanceSeconds(0.5);
    listen();
    EXPECT_EQ(timesOf(heard, "bubble").size(), whileMoving);
    h.touchUp({ start.x, start.y });

    EXPECT_TRUE(bubbleAtFinger) << "a bubble rises where the finger is";
    std::vector<double> times = timesOf(heard, "bubble");
    ASSERT_GE(times.size(), 2u);
    EXPECT_LT(times.size(), size_t(moves) / 2) << "not at every movement";
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i)
        gaps.push_back(times[i] - times[i - 1]);
    for (double gap : gaps) {
        EXPECT_GE(gap, 0.05 - 1e-6);
        EXPECT_LE(gap, 0.2 + kFrame + 1e-6);
    }
    auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GE(*longest - *shortest, 3 * kFrame) << "the pause is drawn afresh each time";
    for (auto& sound : heard)
        if (sound.id == "bubble") {
            EXPECT_GE(sound.volume, 0.1);
            EXPECT_LT(sound.volume, 0.4);
        }
    h.advanceSeconds(0.6);
    EXPECT_EQ(w.round()->childByName("bubble"), nullptr) << "every bubble has faded and gone";
}

TEST(Waves, RemovingTheRoundStopsEverySoundPlaying)
{
    Waves w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(w.h().sound().hasAudioDevice()) << "the tests run with the dummy audio driver";
    w.runTo(0.8 + 2 * kFrame); // the first wave sound
    ASSERT_FALSE(w.h().sound().playingChannels().empty());
    w.f.app.main->removeChild(w.f.round());
    EXPECT_TRUE(w.h().sound().playingChannels().empty());
}

TEST(Waves, QuittingWhileTheWavesRollLeavesNoSoundAndNoReportLater)
{
    Waves w("20");
    ASSERT_TRUE(w.started);
    auto round = std::static_pointer_cast<qz::qzGameWaves>(w.f.round()->shared_from_this());
    w.runTo(8);
    w.f.app.main->eQuitGame(round.get());
    ASSERT_TRUE(w.h().runUntil([&] { return round->parent() == nullptr; }, 120)) << "the quit removes the round";
    EXPECT_FALSE(round->gameOn);
    std::vector<Waves::Heard> heard;
    w.runTo(40, w.listen(heard));
    EXPECT_TRUE(timesOf(heard, "wave").empty()) << "no wave sound after the round has gone";
    EXPECT_TRUE(w.settledRecords().empty()) << "no report from the scheduled end";
    EXPECT_EQ(w.handOvers(), 0);
}

// The demo's waves level at two phone sizes, two shots a second apart: written to qz-shots in the
// temporary directory to look at, and checked to be moving water under the level's sky.
class WavesScreens : public ::testing::TestWithParam<std::pair<int, int>> { };

TEST_P(WavesScreens, TheWaterMovesUnderTheLevelsColour)
{
    qztest::HarnessOptions options;
    options.width = GetParam().first;
    options.height = GetParam().second;
    RoundFixture f("", options);
    f.useDemoContent();
    ASSERT_TRUE(f.startLevel(7));
    ASSERT_NE(f.round()->as<qz::qzGameWaves>(), nullptr);
    auto& h = f.app.h;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "qz-shots";
    fs::create_directories(dir);
    const std::string size = std::to_string(options.width);

    h.advanceSeconds(3);
    EXPECT_TRUE(h.screenshot((dir / ("waves-a-" + size + ".png")).string()));
    qztest::Picture first(h);
    h.advanceSeconds(1);
    EXPECT_TRUE(h.screenshot((dir / ("waves-b-" + size + ".png")).string()));
    qztest::Picture second(h);
    ASSERT_TRUE(first.ok() && second.ok());

    const int w = first.width(), ht = first.height();
    const uint32_t sky = f.app.main->getLevelColor(7);
    int changed = 0, lighter = 0, samples = 0;
    for (int y = ht * 3 / 4; y < ht; y += 4)
        for (int x = 0; x < w; x += 4) {
            ++samples;
            changed += first.rgb(x, y) != second.rgb(x, y) ? 1 : 0;
            rt::Rgba c = first.at(x, y);
            lighter += (c.r + c.g + c.b) > int(((sky >> 16) & 0xFF) + ((sky >> 8) & 0xFF) + (sky & 0xFF)) + 30 ? 1 : 0;
        }
    EXPECT_GT(changed, samples / 10) << "the water rolls";
    EXPECT_GT(lighter, samples / 2) << "the lower quarter is water, lighter than the sky";
    EXPECT_EQ(first.rgb(w / 2, 2), sky) << "the sky is the level's colour";
    EXPECT_EQ(first.rgb(w / 2, 2), second.rgb(w / 2, 2));

    // A finger drawn over the water, to look at the bubbles it leaves.
    rt::Point from { f.W() * 0.2, f.H() - 220 * f.s() };
    h.touchDown(from);
    for (int i = 1; i <= 40; ++i)
        h.touchMove({ from.x + f.W() * 0.6 * i / 40, from.y + 60 * f.s() * std::sin(i / 6.0) });
    EXPECT_TRUE(h.screenshot((dir / ("waves-bubbles-" + size + ".png")).string()));
    h.touchUp({ from.x + f.W() * 0.6, from.y });

    // Skipped: the water fades and the result view rises with its one star.
    ASSERT_TRUE(h.tap("main/game/bSkip"));
    h.advanceSeconds(4.5);
    EXPECT_TRUE(h.screenshot((dir / ("waves-skipped-" + size + ".png")).string()));
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, WavesScreens, ::testing::Values(std::pair { 360, 640 }, std::pair { 1080, 1920 }));

} // namespace
