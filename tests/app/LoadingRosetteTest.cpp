// The loading overlay's rosette keeps clear of its text at every moment of a whole turn (one
// second out, one second back), on small and large stages and with a message of several lines.
// With QZ_SCREENSHOT_DIR set, the moments are also saved there as PNG files to look at.
#include "AppFixture.h"

#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "ui/qzLoading.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using qztest::AppFixture;
using qztest::HarnessOptions;

struct Rows {
    double top, bottom;
};

// The rows of the message's lines and of the notice's lines in stage pixels.
std::pair<Rows, Rows> textRows(const rt::TextField& field, int messageLines, int noticeLines)
{
    const double first = field.y + rt::TextField::kGutter;
    const double line = field.lineHeight();
    return { { first, first + messageLines * line }, { first + (field.numLines() - noticeLines) * line, first + field.numLines() * line } };
}

// The rows a ring of dots covers on the stage: each dot's centre and radius as drawn (a bounding
// box of the turned ring would be larger than the dots are).
Rows rowsOfDots(const rt::Shape& ring)
{
    Rows rows { 1e9, -1e9 };
    const double scale = ring.localToGlobal({ 1, 0 }).x - ring.localToGlobal({ 0, 0 }).x;
    for (const auto& fill : ring.fills()) {
        rt::Point centre = ring.localToGlobal({ fill.box.x + fill.box.width / 2, fill.box.y + fill.box.height / 2 });
        double radius = fill.box.height / 2 * std::abs(scale);
        rows.top = std::min(rows.top, centre.y - radius);
        rows.bottom = std::max(rows.bottom, centre.y + radius);
    }
    return rows;
}

int linesAlone(const rt::TextField& like, const std::string& text)
{
    rt::TextField field;
    field.setFont(like.font());
    field.setSize(like.size());
    field.setMultiline(true);
    field.setWordWrap(true);
    field.setFieldWidth(like.fieldWidth());
    field.setText(text);
    return field.numLines();
}

TEST(LoadingRosette, StaysClearOfTheMessageAndTheNoticeOverAWholeTurn)
{
    struct Case {
        int width, height;
        std::string message; // empty: the overlay of a content load
    };
    const std::vector<Case> cases {
        { 360, 640, "" },
        { 540, 960, "" },
        { 1080, 1920, "" },
        { 320, 480, "" }, // short for its width: little room between the lines
        { 360, 640, "Fetching the levels and statements of your language, please wait" },
    };
    const char* shotsDir = std::getenv("QZ_SCREENSHOT_DIR");
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + (c.message.empty() ? "" : "-long");
        SCOPED_TRACE(name);
        HarnessOptions options;
        options.width = c.width;
        options.height = c.height;
        AppFixture app(options);
        app.start();
        ASSERT_TRUE(app.loadContent());
        app.main->createLoading();
        auto* loading = dynamic_cast<qz::qzLoading*>(app.main->childByName("loading"));
        ASSERT_NE(loading, nullptr);
        if (!c.message.empty())
            loading->drawMessage(c.message);
        const rt::TextField& field = *loading->textField();
        const std::string shown = field.text();
        const std::string notice = app.settings.loadingNotice;
        const std::string message = shown.substr(0, shown.find('\n'));
        const int messageLines = linesAlone(field, message);
        if (!c.message.empty()) {
            ASSERT_GE(messageLines, 2) << "the long message is meant to wrap";
        }
        auto [messageRows, noticeRows] = textRows(field, messageLines, linesAlone(field, notice));

        double highest = 1e9, lowest = -1e9;
        for (int frame = 0; frame <= 120; frame += 4) {
            double top = 1e9, bottom = -1e9;
            for (auto& child : loading->children())
                if (auto* ring = dynamic_cast<rt::Shape*>(child.get()); ring && child->name == "qzLoadingCirc") {
                    Rows dots = rowsOfDots(*ring);
                    top = std::min(top, dots.top);
                    bottom = std::max(bottom, dots.bottom);
                }
            EXPECT_GE(top, messageRows.bottom) << "frame " << frame << ": over the message";
            EXPECT_LE(bottom, noticeRows.top) << "frame " << frame << ": over the notice";
            highest = std::min(highest, top);
            lowest = std::max(lowest, bottom);
            if (shotsDir && frame % 20 == 0)
                app.h.screenshot(std::string(shotsDir) + "/loading-" + name + "-" + std::to_string(frame) + ".png");
            app.h.advanceFrames(4);
        }
        // Not shrunk to nothing: at its largest the rosette is still a good part of the stage.
        EXPECT_GT(lowest - highest, c.width * 0.2);
    }
}

} // namespace
