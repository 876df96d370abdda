// The modal message as a person meets it: a coloured screen with the text in the middle and a
// button below, that takes every touch, closes on its button and runs its follow-up a moment later.
#include "AppFixture.h"
#include "Picture.h"

#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "ui/qzButton.h"
#include "ui/qzMessage.h"

#include <gtest/gtest.h>

namespace {

using qztest::AppFixture;
using qztest::Picture;

constexpr double kFadeInFrames = 31; // 0.5 s and one frame

// Messages are tested over a loaded app: while tables are still arriving, each step puts a new
// loading overlay on top of whatever is shown.
void startLoaded(AppFixture& app)
{
    app.start();
    // A failed assertion only leaves this helper, not the test that called it. ASSERT also needs
    // the function to return void.
    ASSERT_TRUE(app.loadContent());
}

TEST(Message, TheBackdropCoversTheStageInItsColourOrTheDefault)
{
    struct Case {
        uint32_t asked, shown;
    };
    // 0 is black like any other colour (content may ask for 000000); no colour is the default.
    const Case cases[] = { { qz::qzMain::kMessageColor, 0xD0E076 }, { 0, 0x000000 }, { 0xF05822, 0xF05822 }, { 0xE5B031, 0xE5B031 },
        { 0xDDDDDD, 0xDDDDDD } };
    // One app serves all the cases, so each message has to be removed at the end of its round
    // before the next is created.
    AppFixture app;
    startLoaded(app);
    const int W = app.h.stage().stageWidth(), H = app.h.stage().stageHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.asked);
        qz::qzMessage* message = app.main->createMessage("Take a breath.", {}, c.asked);
        EXPECT_EQ(message->color(), c.shown);
        // The pixels equal the colour exactly only once the fade is complete; until then what lies
        // beneath shines through.
        app.h.advanceFrames(kFadeInFrames);
        Picture picture(app.h);
        ASSERT_TRUE(picture.ok());
        // The four corners show that the whole stage is covered, and the fifth point, near the top
        // edge, stays clear of the centred text and the button.
        for (auto [x, y] : { std::pair { 0, 0 }, { W - 1, 0 }, { 0, H - 1 }, { W - 1, H - 1 }, { W / 2, 10 } })
            EXPECT_EQ(picture.rgb(x, y), c.shown) << "at " << x << "," << y;
        message->removeFromParent();
    }
}

TEST(Message, FadesInOverHalfASecond)
{
    AppFixture app;
    startLoaded(app);
    qz::qzMessage* message = app.main->createMessage("Hello");
    // Read before any frame has run: the message must start fully transparent, or it would flash
    // up before the fade.
    EXPECT_EQ(message->alpha, 0);
    // This is halfway, a quarter of a second in. The wide bounds leave the curve of the fade open,
    // and the 16 frames further down bring the total to 31.
    app.h.advanceFrames(15);
    EXPECT_GT(message->alpha, 0.3);
    EXPECT_LT(message->alpha, 1);
    app.h.advanceFrames(16);
    EXPECT_EQ(message->alpha, 1);
}

TEST(Message, TextSitsInTheMiddleAndTheButtonBelowIt)
{
    AppFixture app;
    startLoaded(app);
    const double W = app.h.stage().stageWidth(), H = app.h.stage().stageHeight(), s = W / 640;
    qz::qzMessage* message = app.main->createMessage("Well done. Your next level is open.");
    app.h.advanceFrames(kFadeInFrames);
    rt::TextField* text = message->textField();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->font(), "Assistant-Bold");
    // On a stage 360 wide s is 0.5625, which gives a font size of 18 and a gap of 56.25 pixels
    // above the button.
    EXPECT_EQ(text->size(), 32 * s);
    EXPECT_EQ(text->align(), rt::TextAlign::Center);
    EXPECT_NEAR(text->y + text->textHeight() / 2, H / 2, 0.5) << "vertically centred";

    // On screen: the dark letters are centred across the stage and lie in the text's band.
    Picture picture(app.h);
    ASSERT_TRUE(picture.ok());
    // The search ends at the bottom of the text so that the letters on the button do not count.
    // The added row makes up for the fraction that int cuts off.
    Picture::Box letters = picture.darkBox(0, int(text->y + text->textHeight()) + 1);
    ASSERT_FALSE(letters.empty());
    EXPECT_NEAR(letters.centreX(), W / 2, 3);
    EXPECT_GE(letters.top, int(text->y));
    EXPECT_NEAR(letters.centreY(), H / 2, text->lineHeight());

    qz::qzButton* button = message->button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->scaleX, s);
    EXPECT_NEAR(qztest::Harness::centreOf(*button).x, W / 2, 0.5) << "horizontally centred";
    // The gap is measured from the bottom of the field, whereas the centring above goes by the
    // height of the text itself.
    EXPECT_NEAR(button->y, text->y + text->fieldHeight() + 100 * s, 1e-9);
    EXPECT_GT(button->y, letters.bottom);
    EXPECT_EQ(button->label(), "OK");
}

TEST(Message, ALongerTextPushesTheButtonDown)
{
    AppFixture app;
    startLoaded(app);
    const double H = app.h.stage().stageHeight();
    qz::qzMessage* shortOne = app.main->createMessage("Short.");
    // The measurements are copied before the message is removed, because its text field and button
    // go with it.
    double shortTextBottom = shortOne->textField()->y + shortOne->textField()->textHeight();
    double shortButton = shortOne->button()->y;
    shortOne->removeFromParent();

    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "A sentence that wraps over the width of the screen. ";
    qz::qzMessage* longOne = app.main->createMessage(longText);
    rt::TextField* text = longOne->textField();
    EXPECT_GT(text->numLines(), 8);
    EXPECT_GT(text->y + text->textHeight(), shortTextBottom);
    EXPECT_GT(longOne->button()->y, shortButton);
    EXPECT_GT(longOne->button()->y, text->y + text->textHeight()) << "still under the text";
    // The block is centred, so a longer text grows both ways: its top moves above the middle while
    // its bottom pushes the button down.
    EXPECT_LT(text->y, H / 2);
}

TEST(Message, TheButtonClosesAtOnceAndTheFollowUpRunsOnceATenthOfASecondLater)
{
    AppFixture app;
    startLoaded(app);
    int followUps = 0;
    app.main->createMessage("Tap to go on.", [&] { ++followUps; }, qz::qzMain::kMessageColor, "Go on");
    app.h.advanceFrames(kFadeInFrames);
    ASSERT_TRUE(app.h.tap("message/button"));
    // h.tap returns one frame after the touch ended.
    EXPECT_EQ(app.main->childByName("message"), nullptr) << "removed at once";
    // With the frame spent in tap this makes 5 frames, or 0.083 seconds. The two frames that
    // follow make 7, or 0.117 seconds, so the 0.1 second delay ends between the two checks.
    app.h.advanceFrames(4);
    EXPECT_EQ(followUps, 0) << "not before 0.1 s (5 frames)";
    app.h.advanceFrames(2);
    EXPECT_EQ(followUps, 1) << "by 7 frames";
    // Another second gives a call that repeats itself the time to show up.
    app.h.advanceFrames(60);
    EXPECT_EQ(followUps, 1) << "only once";
}

TEST(Message, TheButtonAcceptsTheTapWhileFadingIn)
{
    AppFixture app;
    startLoaded(app);
    int followUps = 0;
    app.main->createMessage("Quick.", [&] { ++followUps; });
    // Two frames in, the message is still almost transparent, yet its button must already take
    // touches.
    app.h.advanceFrames(2);
    ASSERT_TRUE(app.h.tap("message/button"));
    EXPECT_EQ(app.main->childByName("message"), nullptr);
    // Eleven frames with the one in tap, well past the delay of 0.1 seconds.
    app.h.advanceFrames(10);
    EXPECT_EQ(followUps, 1);
}

TEST(Message, WithoutAFollowUpTheTapOnlyRemovesIt)
{
    AppFixture app;
    startLoaded(app);
    size_t childrenBefore = app.main->numChildren();
    app.main->createMessage("Nothing follows.");
    app.h.advanceFrames(kFadeInFrames);
    // Counted after the fade, so that calls belonging to the fade cannot blur the comparison. An
    // equal count after the tap shows that closing scheduled nothing.
    size_t pendingBefore = app.h.scheduler().pendingCallCount();
    ASSERT_TRUE(app.h.tap("message/button"));
    EXPECT_EQ(app.main->childByName("message"), nullptr);
    EXPECT_EQ(app.main->numChildren(), childrenBefore);
    EXPECT_EQ(app.h.scheduler().pendingCallCount(), pendingBefore);
    // Runs past the 0.1 seconds at which a follow-up would be due, so that a call made without one
    // would come up within the test.
    app.h.advanceFrames(20);
}

TEST(Message, TouchesAnywhereOnTheMessageNeverReachWhatLiesBeneath)
{
    AppFixture app;
    startLoaded(app);
    auto beneath = rt::make<rt::Shape>("beneath");
    // Covers the whole stage and is added before the message, so it lies directly under every
    // point tapped. It listens for Begin, the first phase of a touch, and so would notice even a
    // touch that never became a tap.
    beneath->rect(0, 0, app.h.stage().stageWidth(), app.h.stage().stageHeight(), 0x0000FF);
    int touched = 0;
    beneath->addTouchListener(rt::TouchType::Begin, [&](rt::TouchEvent&) { ++touched; });
    app.main->addChild(beneath);
    app.main->createMessage("Modal.");
    app.h.advanceFrames(kFadeInFrames);
    // None of these points may fall on the button, as that would close the message and fail the
    // last check.
    for (rt::Point p : { rt::Point { 5, 5 }, rt::Point { 160, 40 }, rt::Point { 300, 550 } })
        app.h.tap(p);
    EXPECT_EQ(touched, 0);
    EXPECT_NE(app.main->childByName("message"), nullptr) << "only the button closes it";
}

TEST(Message, RightToLeftTextsAreShownReversedUnlessKeptAsTheyAre)
{
    struct Case {
        bool rtl, keep;
        const char* shown;
    };
    // "shalom olam": reversed letter by letter, the words change places too.
    const char* hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    // Each Hebrew letter takes two bytes, which keep their order here: the reversal goes by whole
    // letters, since turning the bytes round would break the encoding.
    const char* reversed = "\xD7\x9D\xD7\x9C\xD7\x95\xD7\xA2 \xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9";
    const Case cases[] = { { false, false, hebrew }, { true, false, reversed }, { true, true, hebrew } };
    AppFixture app;
    startLoaded(app);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rtl " << c.rtl << " keep " << c.keep);
        // Has to be set before createMessage, because the text is checked as it stands right after
        // creation.
        app.state().isRTL = c.rtl;
        qz::qzMessage* message = app.main->createMessage(hebrew, {}, qz::qzMain::kMessageColor, "OK", c.keep);
        EXPECT_EQ(message->text(), c.shown);
        EXPECT_EQ(message->textField()->text(), c.shown);
        message->removeFromParent();
    }
}

TEST(Message, TheNewestMessageIsOnTopOfEverything)
{
    AppFixture app;
    startLoaded(app);
    app.main->createMessage("First");
    qz::qzMessage* second = app.main->createMessage("Second", {}, 0xF05822);
    // Later children are drawn over earlier ones, so the newest message must be the last child.
    // Its colour differs from the default of the first, which lets the pixel below tell the two
    // apart.
    EXPECT_EQ(app.main->children().back().get(), second);
    app.h.advanceFrames(kFadeInFrames);
    Picture picture(app.h);
    EXPECT_EQ(picture.rgb(2, 2), 0xF05822u);
}

} // namespace
