// Text inside artwork: fields that centre their lines in a box, and single-line labels that sit
// in the middle of a round shape, drawn where the eye expects them whatever the text.
#include "SoftwareTarget.h"

#include "art/ArtText.h"
#include "art/TextPanel.h"
#include "runtime/Stage.h"

#include <gtest/gtest.h>

namespace art {
namespace {

using rt::test::SoftwareTarget;

// The first and last rows of the stage with a light pixel: the ink of the drawn text.
std::pair<int, int> inkRows(rt::Stage& stage)
{
    // Ink is found by its red channel alone, so this works for light text on a dark stage, which
    // is what its callers draw with the default colours.
    SoftwareTarget target(stage.stageWidth(), stage.stageHeight());
    target.render(stage);
    // Both stay -1 when nothing light was drawn. Callers must check first before using the pair,
    // or they would compute with -1.
    int first = -1, last = -1;
    for (int y = 0; y < stage.stageHeight(); ++y)
        for (int x = 0; x < stage.stageWidth(); ++x)
            if (target.pixel(x, y).r > 128) {
                // Rows are scanned from the top, so first is set once, while last is overwritten
                // by each further row that has ink.
                if (first < 0)
                    first = y;
                last = y;
                // One light pixel settles the row. This leaves only the inner loop, and the scan
                // goes on with the next row.
                break;
            }
    return { first, last };
}

TEST(ArtText, MiddleFieldsCentreOneLineAndSeveralInTheirBox)
{
    struct Case {
        const char* text;
        double boxHeight;
    };
    const Case cases[] = {
        { "One short line", 200 },
        { "A longer statement that wraps over more than one line of the box", 200 },
        { "A statement so long that its lines are taller than the small box it was given", 40 }, // overflows evenly
    };
    // Used as the vertical middle of the box, not its top: the field is placed half a box height
    // above it. A height of 200 spans 10 to 210, and a height of 40 spans 90 to 130, so the
    // expected middle is the same in each case.
    constexpr double kBoxTop = 110;
    for (const auto& [text, kBoxHeight] : cases) {
        SCOPED_TRACE(text);
        rt::Stage stage(320, 260);
        auto field = makeMiddleText({ .size = 28, .multiline = true }, 10, kBoxTop - kBoxHeight / 2, 300, kBoxHeight);
        field->setText(text);
        stage.addChild(field);
        auto [first, last] = inkRows(stage);
        ASSERT_GE(first, 0) << "no text drawn";
        double inkMiddle = (first + last) / 2.0;
        // The tolerance leaves room for letter shapes, since ascenders and descenders don't reach
        // equally far from the middle of a line.
        EXPECT_NEAR(inkMiddle, kBoxTop, 10) << first << ".." << last;
        // Matters most for the 40 high box, where the lines spill over both edges: the bounds must
        // cover the drawn ink, not just the box that was asked for.
        rt::Rect bounds = field->boundsIn(nullptr);
        EXPECT_LE(bounds.y, first);
        EXPECT_GE(bounds.bottom(), last) << "touches and layouts see where the text is drawn";
    }
}

TEST(ArtText, PanelsFollowTheirFieldsText)
{
    rt::Stage stage(320, 300);
    stage.backgroundColor = 0x000000;
    auto holder = rt::make<rt::DisplayObject>();
    // Black text on a black stage means that a white pixel can only come from the panel.
    auto field = makeText({ .size = 24, .color = 0x000000, .multiline = true }, 40, 30, 240);
    // Without a shadow drop, the pixels just below the panel show the bare stage, which the lower
    // edge checks rely on.
    auto panel = rt::make<TextPanel>(field, PanelStyle { .padding = 10, .shadowDrop = 0 });
    // The panel is added before the field so that it is drawn behind the text.
    holder->addChild(panel);
    holder->addChild(field);
    stage.addChild(holder);
    SoftwareTarget target(320, 300);

    field->setText("One line");
    double oneLine = holder->height();
    target.render(stage);
    // The field starts at y 30 and the padding is 10, so the panel should begin at 20. Row 24 lies
    // in that strip.
    EXPECT_EQ(target.pixel(160, 24), rt::rgbaFromHex(0xFFFFFF)) << "the panel reaches above the text";
    EXPECT_EQ(target.pixel(160, 150), rt::rgbaFromHex(0x000000)) << "and ends below one line";

    field->setText("A statement long enough to take three lines of this narrow field");
    ASSERT_GE(field->numLines(), 3);
    // Measured before the next render, so the size must follow setText by itself. The padding is
    // in both heights and cancels out: three lines add two line heights.
    EXPECT_NEAR(holder->height(), oneLine + (field->numLines() - 1) * field->lineHeight(), 1e-6);
    target.render(stage);
    // Field top, text height, the gutter above and below the text, then the panel's padding. The
    // probes sit 3 pixels either side of this edge, clear of rounding and smoothing.
    double bottom = 30 + field->textHeight() + 2 * rt::TextField::kGutter + 10;
    EXPECT_EQ(target.pixel(160, int(bottom) - 3), rt::rgbaFromHex(0xFFFFFF)) << "grown to the new last line";
    EXPECT_EQ(target.pixel(160, int(bottom) + 3), rt::rgbaFromHex(0x000000));
}

TEST(ArtText, CentredLabelsSitOnTheirCentre)
{
    // Digits and capitals have no descenders, so their ink would sit too high if only the line box
    // were centred.
    for (const char* text : { "7", "12", "PLAY" }) {
        for (double size : { 30.0, 44.0 }) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            rt::Stage stage(200, 120);
            auto label = makeCentredLabel({ .size = size }, 100, 60, 180);
            label->setText(text);
            stage.addChild(label);
            auto [first, last] = inkRows(stage);
            ASSERT_GE(first, 0);
            // The tolerance grows with the type: 3.6 pixels at size 30 and 5.28 at size 44.
            EXPECT_NEAR((first + last) / 2.0, 60, size * 0.12) << first << ".." << last;
        }
    }
}

} // namespace
} // namespace art
