// Text inside artwork: fields that centre their lines in a box, and single-line labels that sit
// in the middle of a round shape, drawn where the eye expects them whatever the text.
#include "SoftwareTarget.h"

#include "art/ArtText.h"
#include "runtime/Stage.h"

#include <gtest/gtest.h>

namespace art {
namespace {

using rt::test::SoftwareTarget;

// The first and last rows of the stage with a light pixel: the ink of the drawn text.
std::pair<int, int> inkRows(rt::Stage& stage)
{
    SoftwareTarget target(stage.stageWidth(), stage.stageHeight());
    target.render(stage);
    int first = -1, last = -1;
    for (int y = 0; y < stage.stageHeight(); ++y)
        for (int x = 0; x < stage.stageWidth(); ++x)
            if (target.pixel(x, y).r > 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return { first, last };
}

TEST(ArtText, MiddleFieldsCentreOneLineAndSeveralInTheirBox)
{
    const char* texts[] = { "One short line", "A longer statement that wraps over more than one line of the box" };
    constexpr double kBoxTop = 40, kBoxHeight = 200;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        rt::Stage stage(320, 280);
        auto field = makeMiddleText({ .size = 28, .multiline = true }, 10, kBoxTop, 300, kBoxHeight);
        field->setText(text);
        stage.addChild(field);
        auto [first, last] = inkRows(stage);
        ASSERT_GE(first, 0) << "no text drawn";
        double inkMiddle = (first + last) / 2.0;
        EXPECT_NEAR(inkMiddle, kBoxTop + kBoxHeight / 2, 10) << first << ".." << last;
        rt::Rect bounds = field->boundsIn(nullptr);
        EXPECT_LE(bounds.y, first);
        EXPECT_GE(bounds.bottom(), last) << "touches and layouts see where the text is drawn";
    }
}

TEST(ArtText, CentredLabelsSitOnTheirCentre)
{
    for (const char* text : { "7", "12", "PLAY" }) {
        for (double size : { 30.0, 44.0 }) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            rt::Stage stage(200, 120);
            auto label = makeCentredLabel({ .size = size }, 100, 60, 180);
            label->setText(text);
            stage.addChild(label);
            auto [first, last] = inkRows(stage);
            ASSERT_GE(first, 0);
            EXPECT_NEAR((first + last) / 2.0, 60, size * 0.12) << first << ".." << last;
        }
    }
}

} // namespace
} // namespace art
