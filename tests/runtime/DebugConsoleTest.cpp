// The on-screen debug console: hidden until its password is typed, every line also in the
// developer log, a bounded history and nothing done while hidden.
#include "LogCapture.h"
#include "runtime/Canvas.h"
#include "runtime/DebugConsole.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

// The arguments after the password are the position, the box size in the console's own units and
// the scale, so 350 x 150 at scale 2 covers 700 x 300.
std::shared_ptr<DebugConsole> console() { return make<DebugConsole>("qzdb", 20, 50, 350, 150, 2); }

TEST(DebugConsoleTest, HiddenUntilThePasswordIsTypedAsTheLatestLetters)
{
    struct Case {
        const char* why;
        std::vector<std::string> typed;
        bool shown;
    };
    // The pieces go to typed() in order, and a match may span two of them, as in "hello qz" and
    // "db". One piece may also hold the password twice: the two toggles cancel out, so a check
    // made only at the end of a piece would wrongly leave the console shown.
    const Case cases[] = {
        { "nothing typed", {}, false },
        { "one key at a time", { "q", "z", "d", "b" }, true },
        { "after other letters", { "hello qz", "db" }, true },
        { "any case", { "QzDB" }, true },
        { "a letter in between breaks it", { "qz", "x", "db" }, false },
        { "typed twice toggles back", { "qzdb", "qzdb" }, false },
        { "typed twice in one piece", { "qzdbqzdb" }, false },
        { "a partial password", { "qzd" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto con = console();
        for (auto& t : c.typed)
            con->typed(t);
        EXPECT_EQ(con->shown(), c.shown);
        EXPECT_EQ(con->visible, c.shown);
    }
    auto open = make<DebugConsole>("", 0, 0, 100, 100, 1);
    open->typed("");
    open->typed("anything");
    EXPECT_FALSE(open->shown()) << "an empty password never matches";
}

TEST(DebugConsoleTest, LinesGoToTheDeveloperLogAndTheNewestFitOnScreen)
{
    qztest::LogCapture developerLog;
    auto con = console();
    con->show();
    // Forty lines are more than the box can hold, so the log must receive them all while the text
    // field keeps only the newest.
    for (int i = 0; i < 40; ++i)
        con->log("line " + std::to_string(i));

    ASSERT_EQ(developerLog.lines.size(), 40u);
    EXPECT_EQ(developerLog.lines.front(), "line 0");
    EXPECT_EQ(developerLog.lines.back(), "line 39");
    TextField& text = con->textField();
    EXPECT_NE(text.text().find("line 39"), std::string::npos);
    EXPECT_EQ(text.text().find("line 0\n"), std::string::npos) << "old lines scroll off the top";
    EXPECT_GT(text.numLines(), 3);
    // The text has to stay 8 units short of the box height; the wrapping test below asks the same
    // of the width.
    EXPECT_LE(text.textHeight(), 150 - 8.0);
    // Stage placement: the position as given, the box drawn at the scale.
    EXPECT_EQ(con->x, 20);
    EXPECT_EQ(con->y, 50);
    // Size is measured in the parent's units: 350 * 2 = 700 and 150 * 2 = 300.
    EXPECT_DOUBLE_EQ(con->width(), 700);
    EXPECT_DOUBLE_EQ(con->height(), 300);
}

TEST(DebugConsoleTest, HistoryIsBoundedAndHiddenConsoleDoesNoTextWork)
{
    auto con = console();
    // The version serves as a change counter for the text field: if it is the same after logging,
    // the hidden console did not touch its text.
    uint64_t version = con->textField().version();
    // With 25 entries more than the limit, entries 0 to 24 drop out. The oldest one left is 25 and
    // the newest is kMaxHistory + 24.
    for (size_t i = 0; i < DebugConsole::kMaxHistory + 25; ++i)
        con->log("entry " + std::to_string(i));
    EXPECT_EQ(con->history().size(), DebugConsole::kMaxHistory);
    EXPECT_EQ(con->history().front(), "entry 25");
    EXPECT_EQ(con->history().back(), "entry " + std::to_string(DebugConsole::kMaxHistory + 24));
    EXPECT_EQ(con->textField().version(), version) << "hidden, the text field is left alone";

    // Shown by setting `visible`, as the app may: the text is brought up to date when drawn.
    con->visible = true;
    // Discards all drawing, because only what draw() does to the console's own text is of interest
    // here.
    struct NullCanvas : Canvas {
        void fillTriangles(const Vertex*, size_t) override { }
        void drawText(const TextField&, const Matrix&, const ColorTransform&) override { }
        void drawSvg(const SvgImage&, const Matrix&, const ColorTransform&) override { }
    } canvas;
    con->draw(canvas, {}, {});
    EXPECT_NE(con->textField().text().find(con->history().back()), std::string::npos);
    uint64_t drawn = con->textField().version();
    con->draw(canvas, {}, {});
    EXPECT_EQ(con->textField().version(), drawn) << "no new line, no new layout";
}

TEST(DebugConsoleTest, TheBoxKeepsInsideTheStageAndItsLinesWrapToIt)
{
    // The app's console: at (20, 50), 350 x 150 design pixels, at 1.8 times the stage's scale.
    struct Case {
        int stageWidth, stageHeight;
        bool shrinks; // the asked-for box would not fit
    };
    // For example, a 540 wide stage has the scale 540 / 640 * 1.8 = 1.51875. Keeping 20 free on
    // both sides leaves 500, which is about 329 units of the box and less than the 350 asked for.
    // On the 2000 wide stage the scale is 1 and 350 fits easily.
    for (Case c : { Case { 540, 960, true }, Case { 360, 640, true }, Case { 640, 1136, true }, Case { 1080, 1920, true },
             Case { 2000, 1000, false } }) {
        SCOPED_TRACE(std::to_string(c.stageWidth) + "x" + std::to_string(c.stageHeight));
        auto stage = make<Stage>(c.stageWidth, c.stageHeight);
        double scale = c.stageWidth < 2000 ? c.stageWidth / 640.0 * 1.8 : 1;
        auto con = make<DebugConsole>("qzdb", 20, 50, 350, 150, scale);
        stage->addChild(con);
        con->show();
        con->log("A long line of the developer log that names a table address: https://example.org/levels.csv?gid=1&single=true");
        // Measured in the stage's space, so the console's position and scale are both included.
        Rect bounds = con->boundsIn(stage.get());
        EXPECT_GE(bounds.x, 0);
        EXPECT_LE(bounds.right(), c.stageWidth - 20 + 1e-9) << "as much room on the right as on the left";
        EXPECT_LE(bounds.bottom(), c.stageHeight);
        // The console must shrink exactly when the asked-for width does not fit, so a box that is
        // narrower without need fails as well.
        EXPECT_EQ(con->boxWidth() < 350, c.shrinks);
        EXPECT_DOUBLE_EQ(con->boxHeight(), 150) << "tall enough everywhere";
        TextField& text = con->textField();
        EXPECT_LE(text.textWidth(), con->boxWidth() - 8) << "the lines wrap inside the box";
        EXPECT_GT(text.numLines(), 1);
    }
}

TEST(DebugConsoleTest, AStageThatChangesSizeRefitsTheBoxWhenDrawn)
{
    auto stage = make<Stage>(2000, 1000);
    auto con = make<DebugConsole>("qzdb", 20, 50, 350, 150, 2);
    stage->addChild(con);
    con->show();
    // On the wide stage 350 * 2 = 700 fits, so the box starts at its full width.
    EXPECT_DOUBLE_EQ(con->boxWidth(), 350);
    // Nothing tells the console about the new size here; the draw() below is what has to notice it
    // and fit the box again.
    stage->resize(540, 960);
    struct NullCanvas : Canvas {
        void fillTriangles(const Vertex*, size_t) override { }
        void drawText(const TextField&, const Matrix&, const ColorTransform&) override { }
        void drawSvg(const SvgImage&, const Matrix&, const ColorTransform&) override { }
    } canvas;
    con->draw(canvas, {}, {});
    // The stage's 540 less 20 on either side leaves 500, which is 250 units at scale 2. The right
    // edge is then at 20 + 500 = 520.
    EXPECT_DOUBLE_EQ(con->boxWidth(), (540 - 40) / 2.0);
    EXPECT_LE(con->boundsIn(stage.get()).right(), 520 + 1e-9);
}

} // namespace
} // namespace rt
