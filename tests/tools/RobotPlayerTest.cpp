// The robot player on content of its own in the harness: it plays odd but playable content
// through, and it stops with a non-zero exit that names the level and the screen when the content
// cannot be played (a table that never loads, a level with no way on, a level table that a quote
// collapsed), within its patience of app time. Frames wait for the HTTP answers in flight, as the
// launcher's headless frames do, so nothing here depends on the machine's speed.
#include "AppFixture.h"

#include "robot/RobotPlayer.h"
#include "runtime/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using qztest::AppFixture;
using qztest::ContentServer;

std::string master(const std::string& moodGap = "4")
{
    return "app,lang,language name,levels,statements,genders,variation,show mood,mood hour gap,user default age,b ok,b tip\r\n"
           "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en,yes,"
        + moodGap + ",30,OK,Go\r\n";
}

const char* const kLevelHeader = "level name,num correct,game type,is assessment,color,Topic 1,Assess topic,1 star,2 star,3 star,tip before,"
                                 "as num options,as question,as opt 1,as opt 2,as opt 3\r\n";

std::string plainLevel(const std::string& name) { return name + ",2,blocks,no,D3A75D,work,,60,40,25,,,,,,\r\n"; }

std::string quizLevel(const std::string& name, const std::string& options)
{
    return name + ",2,quiz,no,4FB0C6,work,,60,40,25,," + options + ",How true?,no,some,yes\r\n";
}

struct Outcome {
    int exit = -1;
    std::vector<std::string> lines;
    double appSeconds = 0;
    std::string all() const
    {
        std::string text;
        for (auto& line : lines)
            text += line + "\n";
        return text;
    }
};

// Starts the app and lets the robot play until it ends, or until `limitSeconds` of app time.
Outcome playWithRobot(AppFixture& app, double limitSeconds = 1800)
{
    Outcome out;
    app.start();
    robot::RobotPlayer player(app.h.runtime(), *app.main, 7, [&](const std::string& line) { out.lines.push_back(line); });
    rt::HttpClient& http = app.h.http();
    std::vector<rt::WaitDescriptor> none;
    const int frames = int(limitSeconds * 60);
    for (int frame = 0; frame < frames; ++frame) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (http.activeCount() > 0 && std::chrono::steady_clock::now() < deadline)
            if (!http.poll())
                http.wait(none, 20);
        app.h.advanceFrames(1);
        if (std::optional<int> code = player.step()) {
            out.exit = *code;
            break;
        }
    }
    out.appSeconds = app.h.clock().nowMs() / 1000;
    return out;
}

bool mentions(const Outcome& o, const std::string& part) { return o.all().find(part) != std::string::npos; }

// Quizzes whose option count is unusable or huge, and a mood gap of no time, are played through.
TEST(RobotPlayer, PlaysQuizzesWithoutAndWithAMillionOptionsAndAMoodGapOfMinusOne)
{
    AppFixture app;
    app.server.setTable(ContentServer::kMasterPath, master("-1"));
    app.server.setTable(ContentServer::kLevelsPath,
        std::string(kLevelHeader) + plainLevel("First") + quizLevel("No options", "0") + quizLevel("Many options", "1000000") + plainLevel("Last"));
    Outcome o = playWithRobot(app);
    EXPECT_EQ(o.exit, 0) << o.all();
    EXPECT_TRUE(mentions(o, "robot: finished 4 levels")) << o.all();
    EXPECT_TRUE(mentions(o, "level 2  quiz  cards 2")) << o.all();
    EXPECT_TRUE(mentions(o, "level 3  quiz  cards 2")) << o.all();
    EXPECT_EQ(app.state().getLevelStars(4).stars > 0, true) << o.all();
}

// Each way the content cannot be played ends the robot with exit 1, a line that names where it
// stopped and what was on the screen, within its patience (120 s) of app time after the last
// step that moved on.
TEST(RobotPlayer, StopsNonZeroNamingWhatStoppedItWithinItsPatience)
{
    struct Case {
        const char* what;
        std::string levels; // served at /levels; empty: the address answers 404
        std::vector<std::string> told; // parts of the robot's last line
        double atLeastSeconds, withinSeconds; // of app time, from the start
    };
    const std::string header = kLevelHeader;
    const std::vector<Case> cases {
        { "a level table that never loads", "",
            { "robot: stopped before level 1, the content is not loaded: nothing moved on for 120 s of app time",
                "on screen: message \"Oops, seems like a data loading error" },
            120, 125 },
        // A misspelt game type on an assessment level plays the plain round over its assessment
        // cards, which no gesture finishes.
        { "a dead-end level", header + plainLevel("First") + "Check,3,quizz,yes,4FB0C6,work,mood,60,40,25,,,,,,\r\n",
            { "robot: level 2 (quizz) could not be finished: nothing moved on for 120 s of app time", "on screen: game (plain block round, 0 of 3 cards)" },
            120, 150 },
        // An unclosed quote in row 3 joins every later row into one, and leaves the text ending
        // inside a quoted cell, as a body cut short does: the request fails, with its retry.
        { "a collapsed level table", header + plainLevel("First") + "\"Second,2,blocks,no,D3A75D,work,,60,40,25,,,,,,\r\n" + plainLevel("Third")
                + plainLevel("Fourth"),
            { "robot: stopped before level 1, the content is not loaded: nothing moved on for 120 s of app time",
                "on screen: message \"Oops, seems like a data loading error" },
            120, 125 },
        // Two stray quotes: the text ends outside quotes, but the rows between them are one.
        { "a level table two quotes collapsed", header + plainLevel("First") + "\"Second,2,blocks,no,D3A75D,work,,60,40,25,,,,,,\r\n" + plainLevel("Third")
                + "\"" + plainLevel("Fourth"),
            { "the level table has 4 rows but the app reads 2 levels from it: a double quote in it is never closed", "on screen: map" }, 0, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture app;
        app.server.setTable(ContentServer::kMasterPath, master());
        if (!c.levels.empty())
            app.server.setTable(ContentServer::kLevelsPath, c.levels);
        else
            app.server.setTable(ContentServer::kMasterPath,
                "app,lang,language name,levels,statements,genders,variation\r\n"
                "org.qz.test,en,English,{server}/no-such-table?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en\r\n");
        Outcome o = playWithRobot(app, c.withinSeconds + 600);
        EXPECT_EQ(o.exit, 1) << o.all();
        ASSERT_FALSE(o.lines.empty());
        for (auto& part : c.told)
            EXPECT_NE(o.lines.back().find(part), std::string::npos) << "missing \"" << part << "\" in:\n" << o.all();
        EXPECT_GE(o.appSeconds, c.atLeastSeconds) << o.all();
        EXPECT_LT(o.appSeconds, c.withinSeconds) << o.all();
    }
}

} // namespace
