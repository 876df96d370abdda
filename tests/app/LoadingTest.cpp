// The loading overlay and the push button as a person sees and touches them.
#include "AppFixture.h"
#include "Picture.h"

#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/Sound.h"
#include "runtime/TextField.h"
#include "ui/qzButton.h"
#include "ui/qzLoading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qztest::AppFixture;
using qztest::FakeDevice;
using qztest::HarnessOptions;
using qztest::Picture;

// Null both when no child has that name and when the child is of another type, so tests use it to
// check that the overlay is gone as well as to reach it. Look it up again after createLoading or
// doneLoading instead of keeping an earlier pointer.
qz::qzLoading* overlay(AppFixture& app) { return dynamic_cast<qz::qzLoading*>(app.main->childByName("loading")); }

// Returns shared pointers in child order. They keep the circles alive after the overlay has let go
// of them, and the index of a circle in the result is the i that its final scale, tint and start
// delay depend on.
std::vector<std::shared_ptr<rt::DisplayObject>> circlesOf(rt::DisplayObject& loading)
{
    std::vector<std::shared_ptr<rt::DisplayObject>> circles;
    for (auto& child : loading.children())
        if (child->name == "qzLoadingCirc")
            circles.push_back(child);
    return circles;
}

// An overlay over a loaded app, which no arriving table takes away.
qz::qzLoading* overlayThatStays(AppFixture& app)
{
    app.start();
    // A failed load gives null instead of a test failure here, so each caller asserts on the
    // result before using it.
    if (!app.loadContent())
        return nullptr;
    app.main->createLoading();
    return overlay(app);
}

// --- Loading overlay -----------------------------------------------------------------------

TEST(Loading, CoversTheStageInGreenWithTheUpperCaseMessageALittleBelowTheMiddle)
{
    AppFixture app;
    app.start();
    qz::qzLoading* loading = overlay(app);
    ASSERT_NE(loading, nullptr) << app.h.describeTree();
    rt::TextField* text = loading->textField();
    ASSERT_NE(text, nullptr);
    // Only the message is put in upper case; the notice after the ten line breaks keeps the
    // letters of the settings.
    EXPECT_EQ(text->text(), "FETCHING DATA..." + std::string(10, '\n') + app.settings.loadingNotice);
    EXPECT_EQ(loading->color(), 0x389968u);

    const int W = app.h.stage().stageWidth(), H = app.h.stage().stageHeight();
    // Lengths are designed for a stage 640 wide. On a stage 360 wide s is 0.5625, so the shift of
    // 100 units below comes to 56.25 pixels.
    const double s = W / 640.0;
    Picture picture(app.h);
    ASSERT_TRUE(picture.ok());
    for (auto [x, y] : { std::pair { 0, 0 }, { W - 1, 0 }, { 0, H - 1 }, { W - 1, H - 1 } })
        EXPECT_EQ(picture.rgb(x, y), 0x389968u) << "at " << x << "," << y;

    // The first line's letters: dark, centred across the stage, and below the top of a text block
    // that was itself moved 100 design units down from the middle.
    EXPECT_NEAR(text->y, (H - text->textHeight()) / 2 + 100 * s, 1e-9);
    // The top is rounded down and the bottom up so that partly covered pixel rows count as part of
    // the line: a line from 250.4 to 270.7 is searched from row 250 to row 271.
    int lineTop = int(text->y), lineBottom = int(std::ceil(text->y + text->lineHeight()));
    Picture::Box firstLine = picture.darkBox(lineTop, lineBottom);
    ASSERT_FALSE(firstLine.empty()) << "no dark letters between rows " << lineTop << " and " << lineBottom;
    EXPECT_NEAR(firstLine.centreX(), W / 2.0, 3);
    EXPECT_GT(firstLine.right - firstLine.left, 60) << "a whole line of letters";
    EXPECT_TRUE(picture.darkBox(0, lineTop).empty()) << "nothing dark above the message";
    // Ten line breaks: nine empty lines, then the notice at the bottom of the block.
    int noticeTop = int(text->y + 10 * text->lineHeight());
    // The two rows left out at each end keep rounding and soft letter edges of the neighbouring
    // lines from counting as dark pixels in the gap.
    EXPECT_TRUE(picture.darkBox(lineBottom + 2, noticeTop - 2).empty());
    EXPECT_FALSE(picture.darkBox(noticeTop, int(text->y + text->textHeight()) + 2).empty());
}

// Follows the circles through one full cycle of 120 frames, 60 out and 60 back, and then checks
// that the cycle goes on. The frame counts add up from one step to the next, so a change to one of
// them moves every later check.
TEST(Loading, TheRosetteOfEightCirclesPulsesAndTurnsForEver)
{
    AppFixture app;
    qz::qzLoading* loading = overlayThatStays(app);
    ASSERT_NE(loading, nullptr);
    auto circles = circlesOf(*loading);
    ASSERT_EQ(circles.size(), 8u);
    const double W = app.h.stage().stageWidth(), H = app.h.stage().stageHeight();
    // No frame has run since the overlay was made, so these are the exact start values, the same
    // for all eight circles.
    for (auto& c : circles) {
        EXPECT_EQ(c->x, W / 2);
        EXPECT_EQ(c->y, H / 2);
        EXPECT_EQ(c->scaleX, 0.1);
        EXPECT_EQ(c->rotation, 45);
        EXPECT_GT(loading->childIndex(c.get()), loading->childIndex(loading->textField())) << "drawn above the text";
    }

    Picture before(app.h);
    app.h.advanceFrames(15);
    Picture after(app.h);
    EXPECT_GT(before.differingPixels(after), 100) << "the rosette moves";

    // After one second each circle has (nearly) reached its end: scale i/8, one more turn, and a
    // tint toward white of strength i/8.
    app.h.advanceFrames(45);
    // The 15 and 45 frames make up one second. Circle 4, for example, should then be at scale 0.5
    // with a red multiplier of 0.5 and a green offset of 127.5, while circle 0 has shrunk to
    // nothing. The tolerances leave room for the circles whose start delay keeps them slightly
    // short of the end.
    for (size_t i = 0; i < circles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(circles[i]->scaleX, i / 8.0, 0.01);
        EXPECT_NEAR(circles[i]->scaleY, i / 8.0, 0.01);
        EXPECT_NEAR(circles[i]->rotation, 405, 3);
        EXPECT_NEAR(circles[i]->colorTransform.redMultiplier, 1 - i / 8.0, 0.01);
        EXPECT_NEAR(circles[i]->colorTransform.greenOffset, 255 * i / 8.0, 3);
    }
    // Back and forth: in the second second they turn back, and circle 0 (no start delay) is back
    // where it started at two seconds.
    app.h.advanceFrames(59);
    // Taken at frame 119, one frame before circle 0 completes its way back, to be compared with
    // the angles at frame 120.
    std::vector<double> rotations;
    for (auto& c : circles)
        rotations.push_back(c->rotation);
    app.h.advanceFrames(1);
    EXPECT_NEAR(circles[0]->rotation, 45, 1e-6);
    EXPECT_NEAR(circles[0]->scaleX, 0.1, 1e-6);
    // Circle 0 is left out because it has just arrived at its turning point and was checked
    // exactly above. The others started later, so they must still be on the way back and their
    // angle must have dropped within this single frame.
    for (size_t i = 1; i < circles.size(); ++i)
        EXPECT_LT(circles[i]->rotation, rotations[i]) << "circle " << i << " turns back";
    // And on for as long as the overlay is up.
    app.h.advanceSeconds(5);
    for (auto& c : circles)
        EXPECT_TRUE(app.h.scheduler().isTweening(c.get()));
}

TEST(Loading, TakingTheOverlayAwayStopsTheCircles)
{
    AppFixture app;
    qz::qzLoading* loading = overlayThatStays(app);
    ASSERT_NE(loading, nullptr);
    auto circles = circlesOf(*loading); // kept alive here, so only the overlay can stop them
    // Lets the tweens get going first, so that the checks below show running tweens being stopped.
    app.h.advanceFrames(3);
    app.main->doneLoading();
    EXPECT_EQ(overlay(app), nullptr);
    for (auto& c : circles)
        EXPECT_FALSE(app.h.scheduler().isTweening(c.get()));
    // Circle 7 has the longest way to go, from 0.1 to 0.875, so a tween that was still running
    // would show most clearly in its scale.
    double scale = circles[7]->scaleX;
    app.h.advanceFrames(10);
    EXPECT_EQ(circles[7]->scaleX, scale);
}

TEST(Loading, ANewFetchReplacesTheOverlayInsteadOfStackingAnother)
{
    AppFixture app;
    qz::qzLoading* first = overlayThatStays(app);
    ASSERT_NE(first, nullptr);
    // Holding the circles themselves allows asking about their tweens after the overlay was
    // replaced; the pointer to the first overlay is not used again from here on.
    auto firstCircles = circlesOf(*first);
    app.main->createLoading();
    size_t overlays = 0;
    for (auto& child : app.main->children())
        overlays += child->name == "loading";
    EXPECT_EQ(overlays, 1u);
    EXPECT_FALSE(app.h.scheduler().isTweening(firstCircles[3].get()));
    app.main->doneLoading();
    EXPECT_EQ(overlay(app), nullptr) << "nothing left behind";
}

TEST(Loading, AnotherColourIsKeptForLaterMessages)
{
    AppFixture app;
    qz::qzLoading* loading = overlayThatStays(app);
    ASSERT_NE(loading, nullptr);
    loading->drawMessage("Almost there", 0x224488);
    EXPECT_EQ(loading->color(), 0x224488u);
    // Called without a colour, drawMessage has to keep the last one given and not fall back to the
    // green that the overlay starts with.
    loading->drawMessage("Still loading");
    EXPECT_EQ(loading->color(), 0x224488u);
    EXPECT_TRUE(loading->textField()->text().starts_with("STILL LOADING\n"));
    // The circles are fetched again because drawing a message replaces them; if the old ones
    // stayed, there would be 16 or more.
    EXPECT_EQ(circlesOf(*loading).size(), 8u) << "drawn anew, not added to";
    Picture picture(app.h);
    EXPECT_EQ(picture.rgb(1, 1), 0x224488u);
    for (auto& c : circlesOf(*loading))
        EXPECT_TRUE(app.h.scheduler().isTweening(c.get()));
}

TEST(Loading, UpperCaseFollowsTheDeviceLanguage)
{
    struct Case {
        const char* text;
        const char* locale;
        const char* shown;
    };
    // The texts are written as UTF-8 bytes. A string is split after an escape such as \xA9 when
    // the next letter is also a hex digit, because the compiler would otherwise read that letter
    // as part of the escape.
    const Case cases[] = {
        { "Fetching data...", "en-US", "FETCHING DATA..." },
        { "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", "fr-FR", "CAF\xC3\x89 CR\xC3\x88ME BR\xC3\x9BL\xC3\x89" "E" },
        { "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123", "he-IL", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123" }, // no case in Hebrew
        { "\xD0\xB4\xD0\xB5\xD0\xBD\xD1\x8C", "ru-RU", "\xD0\x94\xD0\x95\xD0\x9D\xD0\xAC" },
        { "smile \xF0\x9F\x98\x80", "en-US", "SMILE \xF0\x9F\x98\x80" }, // outside the basic plane, kept whole
        { "istanbul", "tr-TR", "\xC4\xB0STANBUL" }, // Turkish dotted capital I
        { "istanbul", "en-US", "ISTANBUL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qz::toUpperText(c.text, c.locale), c.shown);
    }
    // The locale can be left out, and plain Latin text then comes out as it does for en-US.
    EXPECT_EQ(qz::toUpperText("Fetching data..."), "FETCHING DATA...");

    // The same rule through the whole app: the device has to be set in the options before the
    // fixture is built. The overlay checked is the one shown at the start, so no content is loaded
    // here, and the i in "Fetching" must become the dotted capital.
    HarnessOptions turkish;
    turkish.device = FakeDevice::android("tr-TR");
    AppFixture app(turkish);
    app.start();
    ASSERT_NE(overlay(app), nullptr);
    EXPECT_TRUE(overlay(app)->textField()->text().starts_with("FETCH\xC4\xB0NG DATA...")) << overlay(app)->textField()->text();
}

// --- Push button ---------------------------------------------------------------------------

struct ButtonOnStage {
    // Declared before the button so that it is destroyed after it: the button is built with a
    // reference to the app's main object.
    AppFixture app;
    std::shared_ptr<qz::qzButton> button;
    int taps = 0;

    // The ASSERT macros return from the function and cannot be used in a constructor, so a failed
    // load is recorded as a failure and the construction goes on.
    explicit ButtonOnStage(const std::string& label = "Press me")
    {
        app.start();
        // Loaded first: no arriving table puts an overlay over the button.
        if (!app.loadContent())
            ADD_FAILURE() << "the content did not arrive";
        button = std::make_shared<qz::qzButton>(*app.main, label);
        button->name = "testbutton";
        button->x = 80;
        button->y = 200;
        // The listener keeps the address of this object, which therefore has to stay where it was
        // built for as long as touches are sent.
        button->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { ++taps; });
        app.main->addChild(button);
    }
    // Worked out afresh at each call, so touches still meet the button after its label, place or
    // scale has changed.
    rt::Point centre() const { return qztest::Harness::centreOf(*button); }
};

TEST(Button, PressTintsAndLowersItWithAClickAndReleaseRestoresIt)
{
    ButtonOnStage b;
    rt::Shape& bg = b.button->bg();
    rt::TextField& txt = b.button->txt();
    EXPECT_EQ(bg.y, 0);
    EXPECT_EQ(txt.y, 11);
    b.app.h.touchDown(b.centre());
    // The check for an empty history must come first and be fatal, since back() on an empty
    // container is undefined. Only the newest sound is looked at, so earlier sounds do not matter.
    ASSERT_FALSE(b.app.h.sound().history().empty());
    EXPECT_EQ(b.app.h.sound().history().back().id, "touch");
    EXPECT_EQ(b.app.h.sound().history().back().volume, 0.2);
    // After 0.2 seconds the movement has ended, which is why exact values can be compared. The
    // background goes down by 5 and the label by 7.
    b.app.h.advanceSeconds(0.2);
    EXPECT_EQ(bg.y, 5);
    EXPECT_EQ(txt.y, 18);
    // The expected values come from the tint function itself, so the test names the colour and
    // strength without repeating the arithmetic.
    rt::ColorTransform pressed = rt::ColorTransform::tint(0xEEEEEE, 1);
    EXPECT_NEAR(bg.colorTransform.redOffset, pressed.redOffset, 1e-9);
    EXPECT_NEAR(bg.colorTransform.redMultiplier, pressed.redMultiplier, 1e-9);
    Picture down(b.app.h);

    b.app.h.touchUp(b.centre());
    EXPECT_EQ(b.taps, 1) << "the owner hears the tap";
    b.app.h.advanceSeconds(0.2);
    EXPECT_EQ(bg.y, 0);
    EXPECT_EQ(txt.y, 11);
    EXPECT_TRUE(bg.colorTransform.isIdentity());
    Picture up(b.app.h);
    EXPECT_GT(down.differingPixels(up), 50) << "the pressed look shows";
}

TEST(Button, ATouchThatLeavesTheButtonReleasesItWithoutATap)
{
    ButtonOnStage b;
    b.app.h.touchDown(b.centre());
    b.app.h.advanceSeconds(0.2);
    ASSERT_EQ(b.button->bg().y, 5);
    // The finger is still down when it leaves. The button must go back to its rest position
    // because of the move alone, before the touch ends outside it.
    b.app.h.touchMove({ 300, 500 });
    b.app.h.advanceSeconds(0.2);
    EXPECT_EQ(b.button->bg().y, 0);
    EXPECT_EQ(b.button->txt().y, 11);
    b.app.h.touchUp({ 300, 500 });
    EXPECT_EQ(b.taps, 0);
}

TEST(Button, TheBackgroundFitsTheLabel)
{
    ButtonOnStage shortOne("OK");
    ButtonOnStage longOne("Let us begin the first level");
    double shortText = shortOne.button->txt().textWidth(), longText = longOne.button->txt().textWidth();
    EXPECT_GT(longText, shortText);
    // The background is 50 wider than the text and the label's field 25 wider: a text 100 wide
    // gives a background of 150 and a field of 125.
    EXPECT_NEAR(shortOne.button->bg().width(), shortText + 50, 1e-6);
    EXPECT_NEAR(longOne.button->bg().width(), longText + 50, 1e-6);
    EXPECT_NEAR(longOne.button->txt().fieldWidth(), longText + 25, 1e-6);
}

TEST(Button, ARecentredButtonKeepsItsCentreWhereverItsLabelTakesIt)
{
    struct Case {
        const char* label;
        double scale;
    };
    const Case cases[] = { { "A label much longer than the artwork", 1 }, { "OK", 1 }, { "Longer label, smaller button", 0.5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ButtonOnStage b("");
        b.button->scaleX = b.button->scaleY = c.scale;
        // The centre of the original artwork's width at this scale, not of the button as the empty
        // label has sized it. With scale 0.5 it lies a quarter of origW to the right of x.
        double placedCentre = b.button->x + qz::qzButton::origW / 2 * c.scale;
        // The second argument asks for recentring: x has to shift by half of the change in width,
        // whether the new label makes the button wider or narrower.
        b.button->setButton(c.label, true);
        EXPECT_EQ(b.button->label(), c.label);
        EXPECT_NEAR(b.centre().x, placedCentre, 0.5);
    }
}

TEST(Button, CentredOnItsParentsOrigin)
{
    ButtonOnStage b("Centre me");
    b.button->centerOnStage();
    // The position is relative to the parent's origin and not to the stage: a button 200 wide ends
    // up at x -100, half on each side of the origin.
    EXPECT_NEAR(b.button->x, -b.button->width() / 2, 1e-9);
}

} // namespace
