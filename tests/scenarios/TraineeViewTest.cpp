// What a trainee sees on the demo content, at a small and a large phone size, in English and in
// Hebrew: the name field while typing, map labels clear of the menu button, the map springing back
// after a drag, the way from a result to its tip, the assessment's arrows and score marker, text
// contrast measured on the rendered pixels, and the first frame of the main menu. Each case also
// saves its screenshots under qz-shots/trainee in the temporary directory, to look at.
#include "Picture.h"
#include "RoundFixture.h"

#include "rounds/qzBlock.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "rounds/qzAgeGenderView.h"
#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "runtime/Utf8.h"
#include "ui/qzButton.h"
#include "ui/qzMessage.h"
#include "ui/qzUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace rt {
// Drives the app through the test harness on four pairs of screen size and locale, then judges
// what is shown by geometry, opacity and pixels. The fixture brings the app to the screen under
// test, by playing up to it or by building it directly; the free helpers turn display objects into
// stage boxes, effective opacity and contrast ratios, which the cases hold against limits. Tests
// advance time or frames before they read a box or take a Picture, since a Picture keeps the
// moment it was taken. Limits multiplied by f.s() grow with the stage, bare numbers are real
// pixels.
inline std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
}
} // namespace rt

namespace {

using qztest::Harness;
using qztest::Picture;
using qztest::RoundFixture;

// The parameter of the suite. The locale decides both the fake device's language and the
// expectations that differ between Hebrew and English.
struct Screen {
    int width;
    int height;
    const char* locale;
};

// { 360, 640, "he-IL" } gives "360-he". The height is left out, so two screens with the same width
// and language would write over each other's screenshots.
std::string screenName(const Screen& screen) { return std::to_string(screen.width) + "-" + std::string(screen.locale).substr(0, 2); }

std::string shotPath(const std::string& name, const Screen& screen)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "qz-shots" / "trainee";
    // Leaves an existing directory as it is, so every case can call this, and throws if the
    // directory can't be made.
    fs::create_directories(dir);
    return (dir / (name + "-" + screenName(screen) + ".png")).string();
}

qztest::HarnessOptions optionsFor(const Screen& screen)
{
    qztest::HarnessOptions o;
    o.width = screen.width;
    o.height = screen.height;
    o.device = qztest::FakeDevice::android(screen.locale);
    return o;
}

// Stage coordinates are the common ground of the cases: boxes from different parents can be
// compared, and the same numbers index the pixels of a Picture.
rt::Rect stageBox(const rt::DisplayObject& o) { return o.boundsIn(nullptr == o.stage() ? nullptr : o.stage()); }

// The comparisons are strict, so boxes that merely share an edge don't intersect: x 0 to 10 and x
// 10 to 15 fail on 10 < 10.
bool intersects(const rt::Rect& a, const rt::Rect& b)
{
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// The slack absorbs fractions of a pixel from scaling: with the default, an inner x of -0.4 still
// counts as inside an outer x of 0, and -0.6 doesn't.
bool inside(const rt::Rect& inner, const rt::Rect& outer, double slack = 0.5)
{
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack
        && inner.bottom() <= outer.bottom() + slack;
}

// The box of a field's laid-out lines (not its whole field), in stage coordinates.
rt::Rect inkBox(const rt::TextField& field)
{
    rt::Rect box;
    for (size_t i = 0; i < field.lines().size(); ++i) {
        // Fields that centre their lines in a box draw them at the top of their content bounds.
        const double top = field.contentBounds().y + rt::TextField::kGutter;
        // Lines are stacked from the top at one line height each: with a top of 2 and a height of
        // 20, the line with index 2 starts at 42. Width and x come from the line itself, so
        // centred or right-aligned text gets a tight box.
        rt::Rect line { field.lineX(i), top + double(i) * field.lineHeight(), field.lines()[i].width, field.lineHeight() };
        // Two opposite corners are enough as long as the field isn't rotated. The min and abs
        // below keep the size positive if an ancestor mirrors the field and swaps the corners.
        rt::Point a = field.localToGlobal({ line.x, line.y }), b = field.localToGlobal({ line.right(), line.bottom() });
        box = box.united({ std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) });
    }
    return box;
}

double effectiveAlpha(const rt::DisplayObject& o)
{
    double a = 1;
    for (const rt::DisplayObject* p = &o; p; p = p->parent()) {
        if (!p->visible)
            return 0;
        a *= p->alpha;
    }
    return a;
}

// Contrast of a text measured on the picture inside a box: the text's colour is the colour
// farthest in luminance from the box's commonest colour; what the text stands on is what lies
// right around its glyphs (within two pixels), so an outline or a shadow counts as its ground.
double luminance(rt::Rgba c)
{
    // Undoes the sRGB gamma of one channel, because the weights below apply to linear light. The
    // result runs from 0 for black to 1 for white.
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The WCAG contrast ratio. The order of the arguments doesn't matter; it runs from 1 for equal
// luminances to 1.05 / 0.05 = 21 for black and white. The 4.5 that the cases ask for is the WCAG
// AA minimum for normal text.
double contrast(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

double measuredContrast(const Picture& picture, const rt::Rect& box, bool textIsLight)
{
    // Rounds the box outwards to whole pixels and clips it to the picture, so that the reads below
    // stay within it.
    int x0 = std::max(0, int(box.x)), y0 = std::max(0, int(box.y));
    int x1 = std::min(picture.width(), int(std::ceil(box.right()))), y1 = std::min(picture.height(), int(std::ceil(box.bottom())));
    // Nothing to measure counts as no contrast: 0 is below any real ratio, so a text that is off
    // the picture fails its case instead of passing unseen.
    if (x1 <= x0 || y1 <= y0)
        return 0;
    // The glyphs' core: the lightest (or darkest) tenth of the pixels of the box.
    std::vector<double> values;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            values.push_back(luminance(picture.at(x, y)));
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // A percentile instead of the extreme, so a few stray pixels don't set the text's colour: of
    // 1000 pixels, light text takes sorted[970] and dark text sorted[30]. The caller has to say
    // which way the text goes, as the wrong flag would pick the ground as the core.
    const double core = textIsLight ? sorted[size_t(double(sorted.size()) * 0.97)] : sorted[size_t(double(sorted.size()) * 0.03)];
    // The band of 0.02 takes in pixels almost as light or dark as the core, so small differences
    // within the glyphs aren't counted as ground.
    auto isCore = [&](double l) { return textIsLight ? l >= core - 0.02 : l <= core + 0.02; };
    // The ground: the commonest colour one to three pixels from the glyphs' core, leaving out
    // the core itself; antialiased edges spread over many colours, an outline or the plain
    // background over one.
    std::map<uint32_t, int> ring;
    const int w = x1 - x0;
    // The inset of three pixels keeps the 7 by 7 window below inside values, which holds just the
    // box. A box under 7 pixels wide or high therefore yields no ring and ends in 0.
    for (int y = y0 + 3; y < y1 - 3; ++y)
        for (int x = x0 + 3; x < x1 - 3; ++x) {
            if (!isCore(values[size_t((y - y0) * w + (x - x0))]))
                continue;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if (!isCore(values[size_t((y + dy - y0) * w + (x + dx - x0))]))
                        ++ring[picture.rgb(x + dx, y + dy)];
        }
    // Also reached when the whole box has one colour, as everything is then core: a text that
    // can't be told from its ground fails.
    if (ring.empty())
        return 0;
    auto commonest = std::max_element(ring.begin(), ring.end(), [](auto& a, auto& b) { return a.second < b.second; });
    const uint32_t c = commonest->first;
    // Unpacks the red, green and blue bytes that picture.rgb gave as one number. The text's side
    // is already a luminance, so just the ground is converted.
    return contrast(core, luminance(rt::Rgba { uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255 }));
}

// Each case gets a new instance and so a new app. The constructor selects the demo content before
// anything starts; starting is left to the cases or to the helpers, which differ in how far they
// go.
class TraineeView : public ::testing::TestWithParam<Screen> {
protected:
    TraineeView() : f("", optionsFor(GetParam())) { f.useDemoContent(); }
    Harness& h() { return f.app.h; }
    std::string shot(const std::string& name) { return shotPath(name, GetParam()); }
    // Searching backwards from position 0 can match just at the start, so this is a prefix test on
    // the locale.
    bool hebrew() const { return std::string(GetParam().locale).rfind("he", 0) == 0; }

    // Plays the onboarding page and the mood check-in with waits for the transitions between them.
    // The results of the taps aren't checked here: a tap that misses shows up as a null return,
    // which callers have to assert before use.
    qz::qzAgeGenderView* toIntake()
    {
        f.app.start();
        if (!f.app.loadContent())
            return nullptr;
        h().advanceSeconds(0.6);
        h().tap("main/onboard/page/b_next/button");
        h().advanceSeconds(3.2);
        h().tap("main/mood/emojis/e4");
        h().advanceSeconds(2.5);
        rt::DisplayObject* intake = h().find("main/intake");
        return intake ? intake->as<qz::qzAgeGenderView>() : nullptr;
    }

    // The map on top, as after the first start, with the menu button above it.
    qz::qzMap* toMap(int unlocked = 1)
    {
        f.app.start();
        if (!f.app.loadContent())
            return nullptr;
        // The start has put the onboarding page up; it is taken away so that it doesn't cover the
        // map that is added below.
        if (rt::DisplayObject* onboard = f.app.main->childByName("onboard"))
            f.app.main->removeChild(onboard);
        // Set before the map is built, so that the map is constructed with the progress the case
        // asked for.
        f.app.state().UNLOCKED_LEVEL = unlocked;
        auto map = std::make_shared<qz::qzMap>(*f.app.main, f.app.main->content.levels);
        // The name is what makes paths such as "main/map/segment_3/txt" resolve.
        map->name = "map";
        f.app.main->addChild(map);
        // Comes after the map is added, which puts the button above it. The returned pointer
        // doesn't own the map, so it is good only while main keeps the map as a child.
        f.app.main->createMenuButton();
        h().advanceSeconds(2.5);
        return map.get();
    }

    // Plays cards until the round stops taking them, then waits for the result to appear. The
    // outcome of runUntil isn't reported, so a caller that needs the result looks for "winview"
    // itself.
    void playToResult()
    {
        while (f.round() && f.round()->gameOn) {
            h().advanceSeconds(1.1);
            f.playCardCorrectly();
            h().advanceFrames(1);
        }
        h().runUntil([&] { return f.round() && f.round()->childByName("winview"); }, 600);
    }

    RoundFixture f;
};

// --- The name field ------------------------------------------------------------------------

TEST_P(TraineeView, TheNameFieldShowsAHintThenKeepsTheCaretInViewWhileTypingAndErasing)
{
    qz::qzAgeGenderView* intake = toIntake();
    ASSERT_NE(intake, nullptr) << h().describeTree();
    rt::TextField& field = *intake->fullname();
    h().advanceSeconds(0.3);
    EXPECT_TRUE(h().screenshot(shot("name-placeholder")));
    EXPECT_EQ(field.text(), "") << "the hint is not the field's text";
    EXPECT_TRUE(intake->showsPlaceholder());

    // Five pieces reach the limit from both sides: the Hebrew name has 8 letters and gives exactly
    // 40, the English one has 9 and gives 45, of which 5 must be refused.
    const std::string piece = hebrew() ? "אלכסנדרה" : "Alexandra";
    std::string typed;
    for (int i = 0; i < 5; ++i) {
        f.app.main->onTextInput(piece);
        typed += piece;
    }
    h().advanceFrames(2);
    // Set after the frames have advanced, so that the blink doesn't decide whether the caret is on
    // the screenshot and in the Picture taken below.
    field.setCaretVisible(true);
    // Counts characters, not bytes: 40 Hebrew letters take 80 bytes in UTF-8.
    EXPECT_EQ(rt::decodeUtf8(field.text()).size(), qz::qzAgeGenderView::kMaxNameLength) << "40 characters kept";
    EXPECT_TRUE(h().screenshot(shot("name-typed-40")));
    const rt::Rect fieldBox = stageBox(field);
    rt::Rect caret = field.caretRect();
    rt::Point a = field.localToGlobal({ caret.x, caret.y }), b = field.localToGlobal({ caret.right(), caret.bottom() });
    const rt::Rect caretBox { a.x, a.y, b.x - a.x, b.y - a.y };
    EXPECT_TRUE(inside(caretBox, fieldBox)) << "caret " << caretBox << " field " << fieldBox;

    // Erasing shows: every backspace changes the pixels of the field.
    Picture before(h());
    for (int i = 0; i < 25; ++i)
        f.app.main->onBackspace();
    h().advanceFrames(1);
    field.setCaretVisible(true);
    Picture after(h());
    // 40 characters less 25 backspaces leaves 15, so each press has to remove one whole character
    // and not one byte.
    EXPECT_EQ(rt::decodeUtf8(field.text()).size(), 15u);
    // The caret is shown in both pictures, so its blinking adds nothing to the count. A field
    // whose text shrinks while its view stays the same would fail here even though the length
    // above is right.
    int changed = 0;
    for (int y = int(fieldBox.y); y < int(fieldBox.bottom()); ++y)
        for (int x = int(fieldBox.x); x < int(fieldBox.right()); ++x)
            changed += !(before.at(x, y) == after.at(x, y));
    EXPECT_GT(changed, 50) << "25 backspaces must show";
    EXPECT_TRUE(h().screenshot(shot("name-erased-25")));
}

// Draws the name twice, once in the input field and once in an ordinary field, and compares the
// two pictures pixel by pixel. In Hebrew the ordinary field gets its text from toRTL, while the
// input field must reach the same look with its text still in typing order.
TEST_P(TraineeView, TheTypedNameIsDrawnAsTheRightToLeftDisplayDrawsTheSameText)
{
    qz::qzAgeGenderView* intake = toIntake();
    ASSERT_NE(intake, nullptr);
    rt::TextField& field = *intake->fullname();
    const std::string name = hebrew() ? "נועה כהן" : "Noa Cohen";
    f.app.main->onTextInput(name);
    h().advanceFrames(1);
    // The ordinary field has no caret, so a visible one here would count as a difference.
    field.setCaretVisible(false);
    EXPECT_EQ(field.text(), name) << "the field keeps the name as typed";
    Picture typed(h());
    EXPECT_TRUE(h().screenshot(shot("name-typed")));

    // The same text in a plain field of the same look, through the app's display path.
    auto plain = std::make_shared<rt::TextField>();
    // Everything that affects the drawing is copied, and the field goes under the same parent, so
    // position and scale agree too. Any difference left comes from how the text itself is laid
    // out.
    plain->setFont(field.font());
    plain->setSize(field.size());
    plain->setColor(field.color());
    plain->setAlign(field.align());
    plain->setFieldWidth(field.fieldWidth());
    plain->setFieldHeight(field.fieldHeight());
    plain->setText(hebrew() ? qz::qzUtils::toRTL(name, 1000) : name);
    plain->x = field.x;
    plain->y = field.y;
    field.parent()->addChild(plain);
    field.alpha = 0; // its box stays

    h().advanceFrames(1);
    Picture drawn(h());
    EXPECT_TRUE(h().screenshot(shot("name-display-path")));
    const rt::Rect box = stageBox(*plain);
    int differing = 0;
    for (int y = int(box.y); y < int(box.bottom()); ++y)
        for (int x = int(box.x); x < int(box.right()); ++x)
            differing += !(typed.at(x, y) == drawn.at(x, y));
    EXPECT_EQ(differing, 0);
}

// --- The map -------------------------------------------------------------------------------

TEST_P(TraineeView, MapLabelsStayClearOfTheMenuButtonWhereverTheMapIsScrolled)
{
    // With 8 of the 18 levels unlocked, the sweep passes both open and locked levels under the
    // button.
    qz::qzMap* map = toMap(8);
    ASSERT_NE(map, nullptr) << h().describeTree();
    const rt::Rect button = stageBox(*h().find("main/bMenu"));
    bool shot1 = false;
    // Scroll the whole column past the button, a tenth of a slot at a time.
    auto& m = *map;
    const double s = f.s();
    for (double y = m.dragLimits().y; y <= m.dragLimits().bottom(); y += 30 * s) {
        m.y = y;
        h().advanceFrames(1);
        for (int level = 1; level <= 18; ++level) {
            auto* txt = h().find("main/map/segment_" + std::to_string(level) + "/txt");
            // A label may also keep clear by fading out, so those that are practically invisible
            // are not held against the button.
            if (!txt || effectiveAlpha(*txt) < 0.02)
                continue;
            // Uses the drawn lines, as the field may be wider than its text and would then report
            // overlaps nobody sees.
            rt::Rect label = inkBox(*txt->as<rt::TextField>());
            if (intersects(label, button)) {
                ADD_FAILURE() << "level " << level << " label " << label << " under the button " << button << " at map y " << y;
                // The sweep goes on after a failure to report every clash, but the picture is
                // taken once, since later ones would replace it under the same name.
                if (!shot1)
                    h().screenshot(shot("map-label-under-button"));
                shot1 = true;
            }
        }
    }
    // Slot positions are in unscaled units and the map's y is in stage pixels, hence the factor s.
    // This puts the top of slot 3 at 20 * s below the top of the stage.
    m.y = -m.segment(3)->y * s + 20 * s;
    h().advanceFrames(1);
    EXPECT_TRUE(h().screenshot(shot("map-labels")));
}

TEST_P(TraineeView, AMapDraggedToItsLimitSpringsBackSoTheColumnCoversTheScreen)
{
    qz::qzMap* map = toMap();
    ASSERT_NE(map, nullptr) << h().describeTree();
    auto& m = *map;
    const double W = f.W(), H = f.H(), s = f.s();
    // -1 drags upwards, towards the bottom end of the column, and 1 downwards, towards its top.
    // The second pass starts from where the first came to rest.
    for (double direction : { -1.0, 1.0 }) {
        SCOPED_TRACE(direction);
        // Far beyond either end, slowly, so the release throws nothing.
        rt::Point from { W * 0.8, H / 2 };
        for (int i = 0; i < 4; ++i) {
            // Four drags of 0.9 of the height add up to 3.6 screens; on a stage 640 high that is
            // 576 pixels each and 2304 together.
            h().drag(from, { from.x, from.y + direction * H * 0.9 }, 0.5);
            h().advanceFrames(2);
        }
        h().advanceSeconds(0.2);
        EXPECT_TRUE(h().screenshot(shot(direction < 0 ? "map-drag-bottom-released" : "map-drag-top-released")));
        // The first picture is taken shortly after the release and may catch the map on its way
        // back; the checks wait until it has had 3 seconds to settle.
        h().advanceSeconds(3);
        EXPECT_TRUE(h().screenshot(shot(direction < 0 ? "map-drag-bottom-rest" : "map-drag-top-rest")));
        // The column: from the top of the last slot to the bottom of the first.
        rt::DisplayObject* first = m.segment(1);
        rt::DisplayObject* last = m.segment(18);
        ASSERT_TRUE(first && last);
        // Level 18 is at the top of the column and level 1 at the bottom, so the lower edge is the
        // first slot's y plus one slot height. A top below 0 or a bottom above H would leave a
        // gap, with half a pixel allowed for rounding.
        const double top = m.y + last->y * s, bottom = m.y + (first->y + m.ySpacing) * s;
        EXPECT_LE(top, 0.5) << "map y " << m.y;
        EXPECT_GE(bottom, H - 0.5) << "map y " << m.y;
    }
}

// --- From a result to its tip --------------------------------------------------------------

TEST_P(TraineeView, NoFrameBetweenAResultAndItsTipIsABareBackgroundWithFadingText)
{
    ASSERT_TRUE(f.startLevel(11));
    playToResult();
    ASSERT_NE(h().find("main/game/winview"), nullptr) << h().describeTree();
    h().advanceSeconds(3.5);
    EXPECT_TRUE(h().screenshot(shot("result-before-tip")));
    ASSERT_TRUE(h().tap("main/game/winview/b_ok"));
    // Every frame until the tip is fully shown: the result's stars are still there beneath it,
    // or the tip covers them whole.
    bool sawTip = false;
    // The tip has 150 frames to become opaque. Without this bound a tip that never came would keep
    // the loop running; with it, the final check on sawTip fails.
    for (int frame = 0; frame < 150 && !sawTip; ++frame) {
        rt::DisplayObject* message = h().find("main/message");
        const double tipAlpha = message ? effectiveAlpha(*message) : 0;
        sawTip = tipAlpha >= 1;
        rt::DisplayObject* winview = h().find("main/game/winview");
        const double resultAlpha = winview ? effectiveAlpha(*winview) : 0;
        // While the tip is still translucent the result must be fully opaque, so a cross-fade with
        // both at 0.5 fails. A result that has been removed counts as 0. Once the tip reaches 1,
        // the state of the result no longer matters.
        if (!sawTip && resultAlpha < 1) {
            ADD_FAILURE() << "frame " << frame << ": result at " << resultAlpha << ", tip at " << tipAlpha;
            h().screenshot(shot("result-to-tip-bare"));
            break;
        }
        if (frame % 10 == 5)
            h().screenshot(shot("result-to-tip-" + std::to_string(frame)));
        h().advanceFrames(1);
    }
    EXPECT_TRUE(sawTip);
}

// --- The assessment ------------------------------------------------------------------------

TEST_P(TraineeView, AssessmentArrowsGrowWithTheStageAndTheMarkerStaysOnIt)
{
    ASSERT_TRUE(f.startLevel(2));
    h().advanceSeconds(1.2);
    EXPECT_TRUE(h().screenshot(shot("assessment-arrows")));
    const double s = f.s();
    for (const char* arrow : { "main/game/b_arrow_R", "main/game/b_arrow_L" }) {
        rt::DisplayObject* o = h().find(arrow);
        ASSERT_NE(o, nullptr);
        rt::Rect box = stageBox(*o);
        // Two limits for two stage sizes: 48 real pixels for a finger, and 70 * s for the growth.
        // At a scale of 0.5 the second is just 35 and the first decides; at 1.5 it is 105 and
        // takes over.
        EXPECT_GE(std::min(box.width, box.height), 48) << arrow << " " << box;
        EXPECT_GE(box.width, 70 * s - 0.5) << "scaled with the stage";
        rt::Rect card = stageBox(*f.card());
        EXPECT_FALSE(intersects(box, card)) << arrow << " " << box << " card " << card;
        EXPECT_TRUE(inside(box, { 0, 0, f.W(), f.H() }));
    }
    // The feedback of the highest score: the marker over the last cell.
    qz::qzAppState& state = f.app.state();
    // Level and score are put in the state by hand, in place of a played assessment, before the
    // message and its scale are created.
    state.CURRENT_LEVEL = 2;
    state.LAST_ASSESSMENT_SCORE = 8;
    qz::qzMessage* message = f.app.main->createMessage("You are doing well.", {}, 0xDDDDDD, f.app.main->getAppText("b ok"));
    message->createAssessmentScale();
    h().advanceSeconds(2.5);
    EXPECT_TRUE(h().screenshot(shot("assessment-marker")));
    rt::Rect marker = stageBox(*h().find("main/message/indicator"));
    EXPECT_TRUE(inside(marker, { 0, 0, f.W(), f.H() })) << marker;
}

// --- Contrast of texts on coloured grounds ------------------------------------------------

TEST_P(TraineeView, TheToolboxResultTextStandsOutFromItsOrangeGround)
{
    ASSERT_TRUE(f.startLevel(3));
    // Plays the cards of the rounds that come before the toolbox. Frames advance even when there
    // is no card to play, so that the change from one round to the next can happen.
    while (f.round() && f.round()->kind() != qz::qzGame::Kind::Toolbox) {
        if (f.card() && f.round()->gameOn) {
            h().advanceSeconds(1.1);
            f.playCardCorrectly();
        }
        h().advanceFrames(1);
    }
    h().advanceSeconds(3.5);
    ASSERT_NE(f.card(), nullptr);
    h().tap(Harness::centreOf(*f.card()));
    ASSERT_TRUE(h().runUntil([&] { return f.round() && f.round()->childByName("winview"); }, 600));
    h().advanceSeconds(3.5);
    EXPECT_TRUE(h().screenshot(shot("toolbox-result")));
    Picture picture(h());
    rt::DisplayObject* text = f.round()->childByName("drawText");
    ASSERT_NE(text, nullptr);
    // The text is measured as light on a darker ground, and within its drawn lines, so the rest of
    // the field doesn't take part in the percentiles.
    const double ratio = measuredContrast(picture, inkBox(*text->as<rt::TextField>()), true);
    EXPECT_GE(ratio, 4.5);
}

TEST_P(TraineeView, TheAssessmentResultsButtonAndItsLabelStandOutFromTheGrey)
{
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    f.app.state().CURRENT_LEVEL = 2;
    f.app.state().LAST_ASSESSMENT_SCORE = 0;
    f.app.main->createMessage("You are doing well.", {}, 0xDDDDDD, f.app.main->getAppText("b ok"));
    h().advanceSeconds(1);
    EXPECT_TRUE(h().screenshot(shot("assessment-result-button")));
    Picture picture(h());
    rt::DisplayObject* button = h().find("main/message/button");
    ASSERT_NE(button, nullptr);
    // The label is either a direct child of the button or sits inside its clip, so both places are
    // tried.
    rt::DisplayObject* label = button->findPath("txt") ? button->findPath("txt") : button->findPath("clip/txt");
    ASSERT_NE(label, nullptr) << h().describeTree(button);
    const rt::Rect box = stageBox(*button);
    // The face is sampled at 15% of the width, in from the left edge and away from the middle of
    // the button. The ground is read on the same row, two pixels from the edge of the stage.
    const rt::Rgba face = picture.at(int(box.x + box.width * 0.15), int(box.y + box.height / 2));
    const rt::Rgba ground = picture.at(2, int(box.y + box.height / 2));
    EXPECT_GE(contrast(luminance(face), luminance(ground)), 4.5) << "the button against the grey";
    // A dark face calls for a light label and a light face for a dark one; measuredContrast needs
    // that direction to find the glyphs.
    const bool lightLabel = luminance(face) < 0.2;
    EXPECT_GE(measuredContrast(picture, inkBox(*label->as<rt::TextField>()), lightLabel), 4.5) << "its label";
}

TEST_P(TraineeView, QuizOptionLabelsAreLargeAndStandOutFromTheLevelColour)
{
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    f.app.main->gameTap(8);
    h().advanceSeconds(0.7);
    f.closeMessage();
    // The options may appear some time after the round does, so the test waits for the fourth one
    // and then lets the screen settle before it takes the picture.
    ASSERT_TRUE(h().runUntil([&] { return f.round() && f.round()->childByName("itm_4"); }, 300));
    h().advanceSeconds(1.5);
    EXPECT_TRUE(h().screenshot(shot("quiz-labels")));
    Picture picture(h());
    for (int k = 1; k <= 5; ++k) {
        rt::DisplayObject* item = f.round()->childByName("itm_" + std::to_string(k));
        if (!item)
            continue;
        auto* txt = item->findPath("txt");
        ASSERT_NE(txt, nullptr);
        auto& field = *txt->as<rt::TextField>();
        if (field.text().empty())
            continue;
        rt::Rect box = inkBox(field);
        // The ink box spans all lines, so its height is divided by their number: 42 pixels over 3
        // lines just passes with 14.
        EXPECT_GE(box.height / field.numLines(), 14) << "option " << k << ": a line at least 14 pixels tall";
        // Options may have light or dark text, so the direction is taken from the field's own
        // colour.
        EXPECT_GE(measuredContrast(picture, box, luminance(rt::rgbaFromHex(field.color())) > 0.5), 4.5) << "option " << k;
    }
}

TEST_P(TraineeView, LockedLevelNamesOnTheMapStayLegible)
{
    qz::qzMap* map = toMap(1);
    ASSERT_NE(map, nullptr);
    map->y = -map->segment(3)->y * f.s() + 60 * f.s();
    h().advanceFrames(1);
    EXPECT_TRUE(h().screenshot(shot("map-locked")));
    Picture picture(h());
    for (int level : { 2, 3, 4 }) {
        auto* txt = h().find("main/map/segment_" + std::to_string(level) + "/txt");
        ASSERT_NE(txt, nullptr);
        rt::Rect box = inkBox(*txt->as<rt::TextField>());
        // A label cut off by the edge of the stage or still translucent would be measured wrongly,
        // so it is passed over.
        if (!inside(box, { 0, 0, f.W(), f.H() }) || effectiveAlpha(*txt) < 1)
            continue;
        EXPECT_GE(measuredContrast(picture, box, true), 4.5) << "level " << level << " " << box;
        auto* number = h().find("main/map/segment_" + std::to_string(level) + "/dot/num");
        ASSERT_NE(number, nullptr);
        auto& digits = *number->as<rt::TextField>();
        if (!digits.text().empty()) {
            EXPECT_GE(measuredContrast(picture, inkBox(digits), true), 4.5) << "level " << level << "'s number";
        }
    }
}

// --- The block card ------------------------------------------------------------------------

TEST_P(TraineeView, TheBlockCardHasTheTutorialCardsLookAndKeepsItsTextInside)
{
    ASSERT_TRUE(f.startLevel(4));
    h().advanceSeconds(1.2);
    EXPECT_TRUE(h().screenshot(shot("block-card")));
    qz::qzBlock& card = *f.card();
    ASSERT_NE(card.childByName("shadow"), nullptr) << "a shadow under the card";
    Picture picture(h());
    const rt::Rect face = stageBox(*card.bg());
    const rt::Rgba white { 255, 255, 255, 255 };
    // One pixel in from the corner of the card's box is outside a rounded corner but inside a
    // square one. The next check reads the middle of the top edge, where the face must be pure
    // white.
    EXPECT_FALSE(picture.at(int(face.x + 1), int(face.y + 1)) == white) << "rounded corners";
    EXPECT_TRUE(picture.at(int(face.x + face.width / 2), int(face.y + 2)) == white) << "a white face";
    const rt::Rect text = inkBox(card.textField());
    // 15 units at the sides and 0.6 of that, 9 units, above and below, both scaled with the stage.
    // The text is measured by its lines, so a wrapped text that grows too tall is caught as well.
    const double margin = 15 * f.s();
    EXPECT_GE(text.x - face.x, margin);
    EXPECT_GE(face.right() - text.right(), margin);
    EXPECT_GE(text.y - face.y, margin * 0.6) << text << " in " << face;
    EXPECT_GE(face.bottom() - text.bottom(), margin * 0.6) << text << " in " << face;
}

// --- The launcher's preview of one level -------------------------------------------------

TEST_P(TraineeView, ALevelStartedWithoutTheMapHasTheMenuButton)
{
    ASSERT_TRUE(f.startLevel(4));
    h().advanceSeconds(1);
    rt::DisplayObject* button = h().find("main/bMenu");
    ASSERT_NE(button, nullptr);
    // Later children are drawn over earlier ones, so the button has to be the last child of main.
    EXPECT_EQ(f.app.main->children().back().get(), button) << "on top of the level";
}

// --- The main menu and buttons -------------------------------------------------------------

TEST_P(TraineeView, TheMainMenuShowsNoSquashedLabelWhileItUnrolls)
{
    ASSERT_NE(toMap(), nullptr);
    ASSERT_TRUE(h().tap("main/bMenu"));
    const double entryHeight = f.app.main->buttonSize;
    bool shotFirst = false;
    for (int frame = 0; frame < 60; ++frame) {
        rt::DisplayObject* menu = h().find("main/menu");
        if (!menu) {
            h().advanceFrames(1);
            continue;
        }
        if (!shotFirst) {
            EXPECT_TRUE(h().screenshot(shot("menu-first-frame")));
        }
        shotFirst = true;
        std::vector<rt::Rect> shown;
        for (auto& child : menu->children()) {
            // Entries without a label, or with one not yet visible, are passed over: an entry may
            // be squashed while it unrolls, as long as its text is hidden.
            rt::DisplayObject* label = child->findPath("clip/txt") ? child->findPath("clip/txt") : child->findPath("txt");
            if (!label || effectiveAlpha(*label) < 0.02)
                continue;
            rt::Rect box = stageBox(*child);
            EXPECT_GE(box.height, entryHeight * 0.95) << "frame " << frame << ": a label on a squashed entry " << box;
            // The list is rebuilt for each frame, so a label is compared with those already seen
            // in the same frame, where two of them must not overlap.
            for (const rt::Rect& other : shown)
                EXPECT_FALSE(intersects(inkBox(*label->as<rt::TextField>()), other)) << "frame " << frame;
            shown.push_back(inkBox(*label->as<rt::TextField>()));
        }
        h().advanceFrames(1);
    }
    // Without this the test would pass with nothing checked if the menu never opened.
    EXPECT_TRUE(shotFirst);
    EXPECT_TRUE(h().screenshot(shot("menu-open")));
}

TEST_P(TraineeView, MessageButtonsTakeTouchesOverAtLeastAFingersWidth)
{
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    h().advanceSeconds(0.7);
    EXPECT_TRUE(h().screenshot(shot("onboarding")));
    f.app.main->createMessage("A tip.", {}, qz::qzMessage::kDefaultColor, f.app.main->getAppText("b ok"));
    h().advanceSeconds(0.7);
    EXPECT_TRUE(h().screenshot(shot("message-button")));
    auto* button = h().find("main/message/button");
    ASSERT_NE(button, nullptr);
    rt::Rect target = button->as<qz::qzButton>()->touchTarget();
    // The touch target is in the button's own coordinates, so it is converted before it is
    // compared with real pixels. The 1e-9 allows for rounding when the target is exactly 48.
    rt::Point a = button->localToGlobal({ target.x, target.y }), b = button->localToGlobal({ target.right(), target.bottom() });
    EXPECT_GE(b.x - a.x, 48 - 1e-9);
    EXPECT_GE(b.y - a.y, 48 - 1e-9);
    // A touch just above the drawn face still lands on the button.
    rt::Rect face = stageBox(*button);
    // Takes the higher of two points: with the face at y 100 and the target from 90, that is
    // min(102, 91) = 91, above the face. Where the target doesn't reach beyond the face, the point
    // falls just inside it. The hit must be the button itself and not one of its children.
    EXPECT_EQ(h().stage().hitTest({ face.x + face.width / 2, std::min(face.y + 2, a.y + 1) }), button);
}

// --- The tutorial's last page --------------------------------------------------------------

TEST_P(TraineeView, TheTutorialsLastPageNumbersEachRowOnceWithItsBadgeWhereReadingStarts)
{
    f.app.start();
    ASSERT_TRUE(f.app.loadContent());
    f.app.main->createTutorial();
    h().advanceSeconds(0.7);
    // Four taps lead from page 1 to page 5, the last.
    for (int page = 1; page < 5; ++page) {
        ASSERT_TRUE(h().tap("main/tutorial/pages/b_next/button"));
        h().advanceSeconds(0.3);
    }
    EXPECT_TRUE(h().screenshot(shot("tutorial-ready")));
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        auto* field = h().find("main/tutorial/pages/tf_5_" + std::to_string(row));
        auto* badge = h().find("main/tutorial/pages/page5/badge_" + std::to_string(row));
        ASSERT_TRUE(field && badge) << h().describeTree();
        const std::string text = field->as<rt::TextField>()->text();
        const std::string number = std::to_string(row);
        // The badge already carries the number, so the text must not repeat it. It is looked for
        // at both ends, as "1." in front and as ".1" at the end, where right-to-left display order
        // would put it.
        EXPECT_NE(text.rfind(number + ".", 0), 0u) << text;
        EXPECT_FALSE(text.size() >= 2 && text.compare(text.size() - 2, 2, "." + number) == 0) << text;
        const rt::Rect textBox = inkBox(*field->as<rt::TextField>()), badgeBox = stageBox(*badge);
        // Compared with the drawn lines, so the badge has to clear the text itself, on the side
        // where reading starts.
        if (hebrew())
            EXPECT_GT(badgeBox.x, textBox.right()) << "the badge on the right";
        else
            EXPECT_LT(badgeBox.right(), textBox.x) << "the badge on the left";
    }
}

// Yields names such as "360_he". Test names may hold just letters, digits and underscores, so the
// locale is cut before its dash, and they must be unique, so a new screen needs its own pair of
// width and language.
INSTANTIATE_TEST_SUITE_P(Phones, TraineeView,
    ::testing::Values(Screen { 360, 640, "en-US" }, Screen { 360, 640, "he-IL" }, Screen { 1080, 1920, "en-US" }, Screen { 1080, 1920, "he-IL" }),
    [](const auto& info) { return std::to_string(info.param.width) + "_" + std::string(info.param.locale).substr(0, 2); });

} // namespace
