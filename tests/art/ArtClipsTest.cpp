// The artwork clips that screens build: every part and frame label a screen reaches for exists,
// frames show and hide the right looks, every artwork file a clip names is there, and every SVG
// file of the app rasterises with its gradients.
#include "LogCapture.h"
#include "SoftwareTarget.h"

#include "art/ArtLibrary.h"
#include "art/bMenuArt.h"
#include "art/bMenuItemArt.h"
#include "art/qzAgeGenderViewArt.h"
#include "art/qzArrow.h"
#include "art/qzAssessmentIndicator.h"
#include "art/qzBubble.h"
#include "art/qzEmojiRow.h"
#include "art/qzGameOverStarsCrown.h"
#include "art/qzIconAccept.h"
#include "art/qzIconReject.h"
#include "art/qzIconToolbox.h"
#include "art/qzMapPositionInd.h"
#include "art/qzMapSegment.h"
#include "art/qzOnboardArt.h"
#include "art/qzQuizItem.h"
#include "art/qzQuizRow.h"
#include "art/qzRelevancyRow.h"
#include "art/qzTutorialArt.h"
#include "art/qzWaves.h"
#include "runtime/TextField.h"
#include "runtime/Stage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace art {
namespace {

using rt::test::SoftwareTarget;

// Builds the screens' clips through their factories and checks what the screens rely on: part
// names, frame labels, what a frame shows, where the origin lies and which object a touch hits.
// clipCases() is the shared table; some tests walk it whole, others look a clip up by name, and
// clipAt turns a part path into a clip. Geometry is read from bounds, while looks are drawn into a
// SoftwareTarget and judged by their pixels. The last two tests leave the clips and read the SVG
// files in the source tree. Clips load from QZ_ASSETS_DIR, or from "assets" in the working
// directory if it is not set.
std::string assetsDir()
{
    const char* dir = std::getenv("QZ_ASSETS_DIR");
    return dir ? dir : "assets";
}

// Finds the SVG files in the source tree, under assets/art of QZ_SOURCE_DIR or of the working
// directory. It has its own variable, so the sources and the assets that the clips load may lie in
// different places.
std::string sourceArtDir()
{
    const char* dir = std::getenv("QZ_SOURCE_DIR");
    return (std::filesystem::path(dir ? dir : ".") / "assets" / "art").string();
}

using Factory = std::function<std::shared_ptr<rt::Clip>(const ArtLibrary&)>;

// The labelled frames a screen goes to on the clip itself ("") or on one of its parts.
struct LabelsOf {
    // Relative to the clip, with a slash for each level, as in "dot/asicon".
    std::string path;
    // An empty list still checks something: the path must lead to a clip and not to another kind
    // of object.
    std::vector<std::string> labels;
};

// One clip and what the screens ask of it. The name must equal the one the factory gives its clip,
// and it is also the key by which the other tests find the factory.
struct ClipCase {
    const char* name;
    Factory make;
    std::vector<std::string> parts;
    std::vector<LabelsOf> frames;
    // The default lets a row without text fields end after its frames.
    std::vector<std::string> textFields {}; // parts the screens fill with text
};

// "plain" is the look without a picture. The other labels come from the art code's own list, so a
// picture added there is checked here without a change.
std::vector<std::string> quizItemLabels()
{
    std::vector<std::string> labels { "plain" };
    for (const auto& label : quizPictureLabels())
        labels.push_back(label);
    return labels;
}

// Collects the fields of all pages, because the tutorial clip holds every page's texts at once and
// its frames only show or hide them.
std::vector<std::string> allTutorialFields()
{
    std::vector<std::string> fields;
    for (int page = 1; page <= kTutorialPages; ++page)
        for (const auto& f : tutorialTextFields(page))
            fields.push_back(f);
    return fields;
}

// The table is built on the first call and returned by reference. The searches below call this
// twice, for begin() and for end(), and both must belong to the same vector.
const std::vector<ClipCase>& clipCases()
{
    // Labels under "" belong to the clip itself: opening bMenu changes the frame of the whole
    // button, not of a part. For colorscale only "off" is asked for by label, as its cells are
    // reached by frame number.
    static const std::vector<ClipCase> cases = {
        { "qzIconAccept", makeQzIconAccept, { "icon" }, {} },
        { "qzIconReject", makeQzIconReject, { "icon" }, {} },
        { "qzGameOverStarsCrown", makeQzGameOverStarsCrown, { "crown", "star1", "star2", "star3" },
            { { "star1", { "off", "on" } }, { "star2", { "off", "on" } }, { "star3", { "off", "on" } } } },
        { "qzRelevancyRow", makeQzRelevancyRow, { "b_yes", "b_no" }, { { "b_yes", { "off", "on" } }, { "b_no", { "off", "on" } } } },
        { "qzMapSegment", makeQzMapSegment,
            { "bg", "dot", "dot/num", "dot/asicon", "txt", "star1", "star2", "star3", "crown", "colorscale", "colorscale/scale" },
            { { "bg", {} }, { "dot", { "minor", "major", "assessment", "locked", "selected" } }, { "dot/asicon", {} },
                { "colorscale", { "off" } }, { "colorscale/scale", {} }, { "star1", { "off", "on" } }, { "star2", { "off", "on" } },
                { "star3", { "off", "on" } } },
            { "txt", "dot/num" } },
        { "qzMapPositionInd", makeQzMapPositionInd, { "txt" }, {}, { "txt" } },
        { "qzOnboard", makeQzOnboard, { "bg", "tf_0_sp", "b_next" }, {}, { "tf_0_sp" } },
        { "bMenu", makeBMenu, { "bg", "txt" }, { { "", { "off", "on" } }, { "bg", {} } }, { "txt" } },
        { "bMenuItem", makeBMenuItem, { "bg", "bg/fill", "txt" }, { { "", bMenuItemLooks() } }, { "txt" } },
        { "qzTutorial", makeQzTutorial, { "bg", "b_next" }, { { "", { "page1", "page2", "page3", "page4", "page5" } } },
            allTutorialFields() },
        { "qzArrow", makeQzArrow, { "art" }, {} },
        { "qzAssessmentIndicator", makeQzAssessmentIndicator, { "txt" }, {}, { "txt" } },
        { "qzQuizRow", makeQzQuizRow, { "statement" }, {}, { "statement" } },
        { "qzQuizItem", makeQzQuizItem, { "txt", "num" }, { { "", quizItemLabels() } }, { "txt", "num" } },
        { "qzEmojiRow", makeQzEmojiRow, { "e1", "e2", "e3", "e4", "e5" },
            { { "e1", {} }, { "e2", {} }, { "e3", {} }, { "e4", {} }, { "e5", {} } } },
        { "qzAgeGenderView", makeQzAgeGenderView,
            { "title", "title_name", "fullname", "title_age", "age", "b1", "b2", "title_gender", "b_male", "b_female", "b_other" }, {},
            { "title", "title_name", "fullname", "title_age", "age", "title_gender" } },
        { "qzIconToolbox", makeQzIconToolbox, { "art" }, {} },
        { "qzWaves", makeQzWaves, { "w1", "w2", "w3" }, { { "w1", {} }, { "w2", {} }, { "w3", {} } } },
        { "qzBubble", makeQzBubble, { "art" }, {} },
    };
    return cases;
}

// An empty path gives the clip itself; a part that is not a clip gives null, which callers must
// check. The pointer does not own anything, so the caller has to keep the root clip alive while
// using it.
rt::Clip* clipAt(rt::Clip& root, const std::string& path)
{
    if (path.empty())
        return &root;
    return root.partAs<rt::Clip>(path);
}

TEST(ArtClips, EveryClipHasThePartsAndFrameLabelsScreensUse)
{
    ArtLibrary library(assetsDir());
    for (const auto& c : clipCases()) {
        SCOPED_TRACE(c.name);
        auto clip = c.make(library);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        for (const auto& part : c.parts)
            EXPECT_NE(clip->part(part), nullptr) << "part " << part;
        // A part can exist and still be of the wrong type. partAs gives null then, so a text
        // replaced by a drawing is caught here though the check above passes.
        for (const auto& field : c.textFields)
            EXPECT_NE(clip->partAs<rt::TextField>(field), nullptr) << field << " is not a text field";
        for (const auto& f : c.frames) {
            rt::Clip* owner = clipAt(*clip, f.path);
            // Stops the test, because the label checks would go through a null pointer.
            ASSERT_NE(owner, nullptr) << f.path << " is not a clip";
            for (const auto& label : f.labels)
                EXPECT_GT(owner->frameOfLabel(label), 0) << f.path << " has no frame " << label;
        }
    }
}

TEST(ArtClips, EveryArtworkAClipNamesExists)
{
    ArtLibrary library(assetsDir());
    for (const auto& c : clipCases()) {
        // A new capture for each clip, so a message is blamed on the clip being built and not on
        // an earlier one.
        qztest::LogCapture log;
        // The clip itself is not needed: missing artwork is logged while the clip is being built.
        c.make(library);
        EXPECT_FALSE(log.mentions("no artwork")) << c.name << ": " << ::testing::PrintToString(log.lines);
    }
}

// A frame of a part clip and the looks (its own parts) that it shows and hides.
struct FrameLook {
    const char* clip;
    std::string path;
    std::string label;
    // Parts named in neither list are not checked, so a row only needs the looks that could be
    // confused.
    std::vector<std::string> shown, hidden;
};

TEST(ArtClips, FramesShowOnlyTheirLook)
{
    const FrameLook looks[] = {
        { "qzGameOverStarsCrown", "star2", "off", { "off" }, { "on" } },
        { "qzGameOverStarsCrown", "star2", "on", { "on" }, { "off" } },
        { "qzGameOverStarsCrown", "star3", "on", { "on" }, { "off" } },
        { "qzRelevancyRow", "b_yes", "on", { "on" }, { "off" } },
        { "qzRelevancyRow", "b_no", "off", { "off" }, { "on" } },
        { "qzMapSegment", "dot", "minor", { "look_minor" }, { "look_major", "look_assessment", "look_locked", "look_selected" } },
        { "qzMapSegment", "dot", "locked", { "look_locked" }, { "look_minor", "look_major", "look_assessment", "look_selected" } },
        { "qzMapSegment", "dot", "selected", { "look_selected" }, { "look_minor", "look_major", "look_assessment", "look_locked" } },
        { "qzMapSegment", "colorscale", "off", { "scale" }, { "mark" } },
        { "bMenu", "", "off", { "bg", "open" }, { "close", "txt" } },
        { "bMenu", "", "on", { "bg", "close", "txt" }, { "open" } },
        { "bMenuItem", "", "b sound off", { "bg", "icon_sound_off", "txt" }, { "icon_sound_on", "icon_generic" } },
        { "bMenuItem", "", "b generic", { "bg", "icon_generic", "txt" }, { "icon_map", "icon_lang_on" } },
        { "qzQuizItem", "", "plain", { "tile", "num", "txt" }, { "pic_face1", "pic_face5", "pic_rain" } },
        { "qzQuizItem", "", "face1", { "tile", "pic_face1", "txt" }, { "num", "pic_face2", "pic_face5" } },
        { "qzQuizItem", "", "face5", { "tile", "pic_face5", "txt" }, { "num", "pic_face1", "pic_face4" } },
        { "qzQuizItem", "", "rain", { "tile", "pic_rain", "txt" }, { "num", "pic_sun", "pic_cloud" } },
    };
    ArtLibrary library(assetsDir());
    for (const auto& look : looks) {
        SCOPED_TRACE(std::string(look.clip) + "/" + look.path + " at " + look.label);
        // The std::string on one side makes this compare the texts; two plain char pointers would
        // compare addresses.
        auto it = std::find_if(clipCases().begin(), clipCases().end(), [&](const ClipCase& c) { return look.clip == std::string(c.name); });
        ASSERT_NE(it, clipCases().end());
        auto clip = it->make(library);
        rt::Clip* owner = clipAt(*clip, look.path);
        ASSERT_NE(owner, nullptr);
        // Leave another frame first, so the check sees the frame being entered and not the start.
        owner->gotoFrame(owner->totalFrames());
        // Going to the last frame, to frame 1 and then to the label enters the wanted frame from
        // another one wherever it lies. A label on frame 1 is entered by this step, a later one by
        // the next.
        owner->gotoFrame(1);
        ASSERT_TRUE(owner->gotoFrame(look.label));
        for (const auto& p : look.shown)
            EXPECT_TRUE(owner->part(p)->visible) << p;
        for (const auto& p : look.hidden)
            EXPECT_FALSE(owner->part(p)->visible) << p;
    }
}

TEST(ArtClips, TutorialPagesShowOnlyTheirOwnTexts)
{
    ArtLibrary library(assetsDir());
    auto tutorial = makeQzTutorial(library);
    // One frame for each page, so a page number can be used as a frame number below.
    ASSERT_EQ(tutorial->totalFrames(), kTutorialPages);
    for (int page = 1; page <= kTutorialPages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        tutorial->gotoFrame(page);
        EXPECT_EQ(tutorial->currentLabel(), "page" + std::to_string(page));
        for (const char* always : { "bg", "b_next" })
            EXPECT_TRUE(tutorial->part(always)->visible) << always;
        // Each page is checked against all pages, itself included. With page 2 showing, the
        // picture and texts of page 2 must be visible and those of pages 1 and 3 hidden, so a text
        // left on the wrong page fails in both directions.
        for (int other = 1; other <= kTutorialPages; ++other) {
            EXPECT_EQ(tutorial->part("page" + std::to_string(other))->visible, other == page) << "picture of page " << other;
            for (const auto& field : tutorialTextFields(other))
                EXPECT_EQ(tutorial->part(field)->visible, other == page) << field;
        }
    }
}

TEST(ArtClips, DotFramesLeaveTheNumberAndTheAssessmentSignToTheMap)
{
    // The map sets the sign's visibility and the number before it picks the frame (a locked
    // assessment level keeps its sign), so a frame must not undo them.
    ArtLibrary library(assetsDir());
    auto segment = makeQzMapSegment(library);
    auto* dot = segment->partAs<rt::Clip>("dot");
    for (bool assessment : { true, false }) {
        // The ten combinations run on one dot, so a frame is also entered from the one before it
        // and anything that frame left changed would show.
        for (const char* frame : { "minor", "major", "assessment", "locked", "selected" }) {
            SCOPED_TRACE(std::string(frame) + (assessment ? " with" : " without") + " the sign");
            dot->part("asicon")->visible = assessment;
            // With the sign the number is emptied and not hidden, so its field must stay visible
            // in both cases.
            dot->partAs<rt::TextField>("num")->setText(assessment ? "" : "7");
            ASSERT_TRUE(dot->gotoFrame(frame));
            EXPECT_EQ(dot->part("asicon")->visible, assessment);
            EXPECT_TRUE(dot->part("num")->visible);
            EXPECT_EQ(dot->partAs<rt::TextField>("num")->text(), assessment ? "" : "7");
        }
    }
}

TEST(ArtClips, ColorScaleFramesMarkTheirCellFromLowToHigh)
{
    ArtLibrary library(assetsDir());
    auto segment = makeQzMapSegment(library);
    auto* scale = segment->partAs<rt::Clip>("colorscale");
    // Frames 1 to kMapScaleCells each mark one cell, and one more frame at the end, "off", marks
    // none.
    ASSERT_EQ(scale->totalFrames(), kMapScaleCells + 1);
    EXPECT_EQ(scale->frameOfLabel("off"), kMapScaleCells + 1);
    rt::DisplayObject* cells = scale->part("scale");
    // Taken before anything is moved; the mirrored strip is compared with it at the end.
    rt::Rect drawn = cells->boundsIn(scale);
    double cellWidth = kMapScaleWidth / kMapScaleCells;
    // The strip is centred on the dot, so its left edge lies half its width to the left of the
    // dot's centre.
    double left = kMapDotCentre.x - kMapScaleWidth / 2;
    for (int frame = 1; frame <= kMapScaleCells; ++frame) {
        scale->gotoFrame(frame);
        rt::DisplayObject* mark = scale->part("mark");
        EXPECT_TRUE(mark->visible) << frame;
        // The mark stands over the middle of its cell: half a cell from the left edge on frame 1,
        // one and a half on frame 2.
        EXPECT_NEAR(mark->x, left + (frame - 0.5) * cellWidth, 1e-9) << frame;
        // y grows downwards, so the mark's bottom must lie at the top of the cells, with up to 2
        // units of overlap allowed.
        EXPECT_LT(mark->boundsIn(scale).bottom(), drawn.y + 2) << "the mark stands above the cells";
    }
    // Mirroring for inverted scores as the map does it keeps the cells where they were.
    double width = cells->width();
    cells->scaleX = -1;
    // The flip turns the strip about its own origin at the left edge. A strip 100 wide at x 0
    // would then cover -100 to 0, and moving it by its width brings it back to 0 to 100.
    cells->x += width;
    rt::Rect mirrored = cells->boundsIn(scale);
    EXPECT_NEAR(mirrored.x, drawn.x, 1e-9);
    EXPECT_NEAR(mirrored.width, drawn.width, 1e-9);
}

TEST(ArtClips, MenuButtonIsItsBackgroundsSizeAndTheBackgroundStretchesAboutItsCentre)
{
    ArtLibrary library(assetsDir());
    auto button = makeBMenu(library);
    button->scaleX = button->scaleY = 0.5;
    EXPECT_NEAR(button->height(), kBMenuSize * 0.5, 1e-9) << "the menus lay their entries out by this height";
    // "on" brings in the title, which must not make the button taller than it was when closed.
    button->gotoFrame("on");
    button->partAs<rt::TextField>("txt")->setText("MENU");
    EXPECT_NEAR(button->height(), kBMenuSize * 0.5, 1e-6) << "the title stays inside the button's height";
    // Opening stretches bg over a 640 x 1136 stage, centred on the stage.
    rt::DisplayObject* bg = button->part("bg");
    // Sizes here are in the button's own units. At its scale of 0.5, 1280 by 2272 covers the 640
    // by 1136 stage.
    bg->setWidth(1280);
    bg->setHeight(2272);
    bg->x = 640;
    bg->y = 1136;
    // Measured in the button's space, so the scale of 0.5 plays no part. A background 1280 wide
    // and centred on x 640 must run from 0 to 1280; drawn from a corner, it would start at 640
    // instead.
    rt::Rect covered = bg->boundsIn(button.get());
    EXPECT_NEAR(covered.x, 0, 1e-6);
    EXPECT_NEAR(covered.y, 0, 1e-6);
    EXPECT_NEAR(covered.width, 1280, 1e-6);
}

TEST(ArtClips, PageButtonPlaceholdersAreEmptyAndBelowTheText)
{
    ArtLibrary library(assetsDir());
    auto onboard = makeQzOnboard(library);
    auto tutorial = makeQzTutorial(library);
    for (rt::Clip* page : { onboard.get(), tutorial.get() }) {
        SCOPED_TRACE(page->name);
        rt::DisplayObject* placeholder = page->part("b_next");
        // Only the position of the placeholder is used, so anything drawn in it would show up
        // beside the real button.
        EXPECT_EQ(placeholder->numChildren(), 0u);
        EXPECT_DOUBLE_EQ(placeholder->x, 0) << "centerOnStage centres the button on the page's middle";
        EXPECT_GT(placeholder->y, 250);
        // y counts from the page's middle. A 4:3 stage 640 wide is about 853 high, which leaves
        // 426 units below the middle.
        EXPECT_LT(placeholder->y + 74, 426) << "the button fits a 4:3 stage";
    }
}

TEST(ArtClips, FirstFramesAreTheRestingLooks)
{
    // A result star starts unearned and an answer button unpressed: the round only ever moves
    // them to "on".
    ArtLibrary library(assetsDir());
    // No frame is chosen in this test: what counts is the frame a newly made clip stands on.
    auto view = makeQzGameOverStarsCrown(library);
    for (const char* star : { "star1", "star2", "star3" })
        EXPECT_EQ(view->partAs<rt::Clip>(star)->currentLabel(), "off") << star;
    auto row = makeQzRelevancyRow(library);
    for (const char* button : { "b_yes", "b_no" })
        EXPECT_EQ(row->partAs<rt::Clip>(button)->currentLabel(), "off") << button;
    EXPECT_EQ(makeQzQuizItem(library)->currentLabel(), "plain") << "an option without a picture shows its number";
    EXPECT_EQ(makeBMenu(library)->currentLabel(), "off");
}

// Where a clip's drawing lies around its origin, as its header promises the screen that places it.
enum class Anchor { Centre, TopCentre, TopLeft, BottomCentre };

TEST(ArtClips, OriginsAreWhereScreensPutThem)
{
    // qzMapPositionInd, qzAgeGenderView and qzWaves are not in this table. The last two have their
    // placement checked in tests of their own.
    const std::pair<const char*, Anchor> anchors[] = {
        { "qzIconAccept", Anchor::Centre },
        { "qzIconReject", Anchor::Centre },
        { "qzGameOverStarsCrown", Anchor::Centre },
        { "qzRelevancyRow", Anchor::Centre },
        { "qzOnboard", Anchor::Centre },
        { "qzTutorial", Anchor::Centre },
        { "qzArrow", Anchor::Centre },
        { "qzQuizRow", Anchor::TopCentre },
        { "qzQuizItem", Anchor::TopCentre },
        { "bMenu", Anchor::TopLeft },
        { "bMenuItem", Anchor::TopLeft },
        { "qzMapSegment", Anchor::TopLeft },
        { "qzAssessmentIndicator", Anchor::BottomCentre },
        { "qzEmojiRow", Anchor::Centre },
        { "qzIconToolbox", Anchor::Centre },
        { "qzBubble", Anchor::Centre },
    };
    ArtLibrary library(assetsDir());
    for (const auto& [name, anchor] : anchors) {
        SCOPED_TRACE(name);
        auto it = std::find_if(clipCases().begin(), clipCases().end(), [&](const ClipCase& c) { return std::string(name) == c.name; });
        ASSERT_NE(it, clipCases().end());
        auto clip = it->make(library);
        // The row's statement starts without text and would have no extent to measure. The other
        // clips have no such part, so partAs gives null and they are left as they are.
        if (auto* row = clip->partAs<rt::TextField>("statement"))
            row->setText("A statement");
        rt::Rect b = clip->localBounds();
        // An empty rectangle at the origin would pass all the checks below, so the clip must have
        // a width first.
        ASSERT_GT(b.width, 0);
        // Three percent of the longer side: a clip 200 by 100 may lie 6 units off in either
        // direction. Artwork need not fill its box to the last unit.
        double tolerance = 0.03 * std::max(b.width, b.height);
        double midX = b.x + b.width / 2, midY = b.y + b.height / 2;
        switch (anchor) {
        case Anchor::Centre:
            EXPECT_NEAR(midX, 0, tolerance);
            EXPECT_NEAR(midY, 0, tolerance);
            break;
        case Anchor::TopCentre:
            EXPECT_NEAR(midX, 0, tolerance);
            EXPECT_NEAR(b.y, 0, tolerance);
            break;
        case Anchor::TopLeft:
            EXPECT_NEAR(b.x, 0, tolerance);
            EXPECT_NEAR(b.y, 0, tolerance);
            break;
        // The drawing stands on its origin: its lowest edge is at y 0 and all the rest lies above,
        // at negative y.
        case Anchor::BottomCentre:
            EXPECT_NEAR(midX, 0, tolerance);
            EXPECT_NEAR(b.bottom(), 0, tolerance);
            break;
        }
    }
}

TEST(ArtClips, EmojiFacesGrowAboutTheirMiddlesAndRunFromLowToHigh)
{
    ArtLibrary library(assetsDir());
    auto row = makeQzEmojiRow(library);
    // Lower than the x of a real face, so the first one passes the comparison.
    double previousX = -1e9;
    for (int k = 1; k <= kEmojiFaces; ++k) {
        rt::DisplayObject* face = row->part("e" + std::to_string(k));
        EXPECT_GT(face->x, previousX) << "e" << k << " stands right of the one before";
        previousX = face->x;
        // A face scales about its own origin, so its drawing must be centred there to grow evenly
        // to all sides. The check after the scaling confirms that its middle has not moved within
        // the row.
        rt::Rect own = face->localBounds();
        EXPECT_NEAR(own.x + own.width / 2, 0, 1e-9);
        EXPECT_NEAR(own.y + own.height / 2, 0, 1e-9);
        face->scaleX = face->scaleY = 1.2; // the touch feedback
        rt::Rect grown = face->boundsIn(row.get());
        EXPECT_NEAR(grown.x + grown.width / 2, face->x, 1e-9);
    }
    // Grown to its touch size, a face still keeps clear of its neighbours.
    EXPECT_LT(kEmojiFaceSize * 1.2, kEmojiSpacing + 1e-9);
}

TEST(ArtClips, WaveLayersLoopSmoothlyAndAlwaysCoverTheBottomEdge)
{
    ArtLibrary library(assetsDir());
    auto waves = makeQzWaves(library);
    rt::Stage stage(320, 200);
    stage.backgroundColor = 0x3D7EA6;
    // The origin goes to the middle of the stage's bottom edge. At half size, the layer's units
    // -320 to 320 cover the stage's 0 to 320, and the bounds checked below follow from that.
    waves->x = 160;
    waves->y = 200;
    waves->scaleX = waves->scaleY = 0.5;
    stage.addChild(waves);
    SoftwareTarget target(320, 200);
    // Draws the stage as it is now and keeps every fourth pixel in both directions, 80 by 50
    // samples. Samples lie in the same order each time, so two snapshots can be compared by index.
    auto snapshot = [&] {
        target.render(stage);
        std::vector<rt::Rgba> pixels;
        for (int y = 0; y < 200; y += 4)
            for (int x = 0; x < 320; x += 4)
                pixels.push_back(target.pixel(x, y));
        return pixels;
    };
    for (const char* name : { "w1", "w2", "w3" }) {
        SCOPED_TRACE(name);
        auto* layer = waves->partAs<rt::Clip>(name);
        ASSERT_EQ(layer->totalFrames(), kWaveFrames);
        // Shows only the layer under test. The others would cover parts of it and hide a jump, and
        // each pass sets all three again.
        for (const char* other : { "w1", "w2", "w3" })
            waves->part(other)->visible = other == std::string(name);
        rt::DisplayObject* water = layer->part("water");

        // Every seventh frame is enough to follow the layer through its loop.
        for (int frame = 1; frame <= kWaveFrames; frame += 7) {
            layer->gotoFrame(frame);
            rt::Rect covered = water->boundsIn(waves.get());
            EXPECT_LE(covered.x, -320) << "frame " << frame;
            EXPECT_GE(covered.right(), 320) << "frame " << frame;
            // The water must reach down to the origin's line, or the background would show through
            // under the waves.
            EXPECT_GE(covered.bottom(), 0) << "frame " << frame;
            // y grows downwards, so the top may rise at most kWavesHeight above the origin.
            EXPECT_GE(covered.y, -kWavesHeight - 1e-9) << "frame " << frame;
        }

        // Going from the last frame on to the first looks like any other step: the first frame
        // is what the last one would show one step further.
        layer->gotoFrame(2);
        rt::Point second { water->x, water->y };
        layer->gotoFrame(1);
        rt::Point first { water->x, water->y };
        // If the layer did not move, the step would be zero and the comparison below would say
        // nothing about rolling.
        EXPECT_NE(second.x, first.x) << "the layer rolls";
        auto firstFrame = snapshot();
        layer->gotoFrame(kWaveFrames);
        // The last frame is pushed on by one sideways step, taken from frames 1 and 2, and put at
        // frame 1's height. This must come after gotoFrame, which places the water itself.
        water->x += second.x - first.x;
        water->y = first.y;
        auto oneStepOn = snapshot();
        int worst = 0;
        // Keeps the largest difference and not an average, so a jump at a single place is enough
        // to fail. The limit of 12 leaves room for edges that are smoothed a little differently.
        for (size_t i = 0; i < firstFrame.size(); ++i)
            worst = std::max(worst, rt::test::channelDistance(firstFrame[i], oneStepOn[i]));
        EXPECT_LE(worst, 12);
    }
}

TEST(ArtClips, TheNameBoxGoesWithTheNameField)
{
    // Without a name to ask the screen hides the field; the white box must not stay behind.
    ArtLibrary library(assetsDir());
    auto view = makeQzAgeGenderView(library);
    rt::Stage stage(640, 760);
    stage.backgroundColor = 0x369968;
    stage.addChild(view);
    auto* name = view->partAs<rt::TextField>("fullname");
    EXPECT_TRUE(name->editable());
    // A point 8 units in from the field's left edge and halfway down, so it lies within the box.
    // It is worked out once and used both with the field shown and with it hidden.
    rt::Point inBox = view->localToGlobal({ name->x + 8, name->y + name->fieldHeight() / 2 });
    SoftwareTarget target(640, 760);
    target.render(stage);
    EXPECT_EQ(target.pixel(int(inBox.x), int(inBox.y)), rt::rgbaFromHex(0xFFFFFF)) << "an empty field shows its box";
    name->visible = false;
    // The target keeps the pixels of the last drawing, so the change only shows after drawing
    // again.
    target.render(stage);
    EXPECT_EQ(target.pixel(int(inBox.x), int(inBox.y)), rt::rgbaFromHex(0x369968));
}

TEST(ArtClips, IntakeButtonsSitOnTheirCentresAndClearOfEachOther)
{
    struct Slot {
        const char* name;
        double centreX;
    };
    // The two age buttons stand a quarter of the 640 units in from each side, and the three gender
    // buttons 200 apart about the middle.
    const Slot slots[] = { { "b1", 160 }, { "b2", 480 }, { "b_male", 120 }, { "b_female", 320 }, { "b_other", 520 } };
    ArtLibrary library(assetsDir());
    auto view = makeQzAgeGenderView(library);
    for (const auto& slot : slots) {
        rt::DisplayObject* placeholder = view->part(slot.name);
        EXPECT_EQ(placeholder->numChildren(), 0u) << slot.name;
        // A placeholder's x is the button's left edge, so half a button's width leads to the
        // centre.
        EXPECT_NEAR(placeholder->x + kIntakeButtonWidth / 2, slot.centreX, 1e-9) << slot.name;
        // 853 is the height of a 4:3 stage that is 640 wide: 640 * 4 / 3, cut to a whole number.
        EXPECT_LT(placeholder->y + kIntakeButtonHeight, 853) << slot.name << " fits a 4:3 stage";
    }
    rt::Rect content = view->localBounds();
    EXPECT_GE(content.x, 0);
    EXPECT_LE(content.right(), 640) << "the layout stays on the 640-unit width";
    // The buttons are compared with the disc drawn for the age and not with its text, whose width
    // depends on the number.
    rt::Rect age = view->part("age_disc")->boundsIn(view.get());
    EXPECT_LT(view->part("b1")->x + kIntakeButtonWidth, age.x) << "the minus button keeps clear of the age";
    EXPECT_GT(view->part("b2")->x, age.right()) << "the plus button keeps clear of the age";
}

TEST(ArtClips, AMirroredArrowStaysInPlace)
{
    ArtLibrary library(assetsDir());
    auto arrow = makeQzArrow(library);
    rt::Rect right = arrow->boundsIn(nullptr);
    // The flip is about the arrow's origin, so the arrow stays put only if it is drawn evenly
    // around it. One drawn from -10 to 30 would land on -30 to 10.
    arrow->scaleX = -1;
    rt::Rect left = arrow->boundsIn(nullptr);
    EXPECT_NEAR(left.x, right.x, 1e-9);
    EXPECT_NEAR(left.width, right.width, 1e-9);
}

// Draws the stage anew, so a frame chosen just before is seen, and reads the pixel under the
// object's origin. That is the centre only for objects drawn around their origin. The object must
// be on the stage and the point inside the target.
rt::Rgba pixelAtCentreOf(rt::DisplayObject& object, rt::Stage& stage, SoftwareTarget& target)
{
    target.render(stage);
    rt::Point p = object.localToGlobal({ 0, 0 });
    return target.pixel(int(p.x), int(p.y));
}

TEST(ArtClips, AnEarnedStarIsGoldAndAnUnearnedOnePale)
{
    ArtLibrary library(assetsDir());
    rt::Stage stage(400, 300);
    stage.backgroundColor = 0x009A68; // the round's win colour behind the view
    auto view = makeQzGameOverStarsCrown(library);
    view->x = 200;
    view->y = 150;
    view->scaleX = view->scaleY = 1.5;
    stage.addChild(view);
    SoftwareTarget target(400, 300);
    auto* star = view->partAs<rt::Clip>("star2");

    // The background has no red, so a pale star that lets it through stays greener than it is red.
    // A solid white or grey one would have equal amounts and fail.
    rt::Rgba off = pixelAtCentreOf(*star, stage, target);
    EXPECT_GT(off.g, off.r) << "the unearned star lets the green through: " << ::testing::PrintToString(off);
    star->gotoFrame("on");
    rt::Rgba on = pixelAtCentreOf(*star, stage, target);
    // Gold is high in red, somewhat lower in green and low in blue; the limits are wide enough for
    // shading in the artwork.
    EXPECT_GT(on.r, 200) << ::testing::PrintToString(on);
    EXPECT_GT(on.g, 150) << ::testing::PrintToString(on);
    EXPECT_LT(on.b, 120) << "gold, not white: " << ::testing::PrintToString(on);
}

TEST(ArtClips, TouchablePartsAreTheirOwnTouchTargets)
{
    // The rounds tell the answers apart, and the map the levels, by the touched object, so a touch
    // on the artwork (or the number) inside must land on the part itself.
    const std::pair<const char*, const char*> targets[] = {
        { "qzRelevancyRow", "b_yes" },
        { "qzRelevancyRow", "b_no" },
        { "qzMapSegment", "dot" },
        { "qzArrow", "" },
        { "qzQuizItem", "" },
        { "qzEmojiRow", "e1" },
        { "qzEmojiRow", "e5" },
    };
    ArtLibrary library(assetsDir());
    for (const auto& [clipName, partName] : targets) {
        SCOPED_TRACE(std::string(clipName) + "/" + partName);
        auto it = std::find_if(clipCases().begin(), clipCases().end(), [&](const ClipCase& c) { return std::string(clipName) == c.name; });
        ASSERT_NE(it, clipCases().end());
        rt::Stage stage(640, 400);
        auto clip = it->make(library);
        clip->x = 320;
        clip->y = 100;
        stage.addChild(clip);
        // An empty part name means the clip itself is the target.
        rt::DisplayObject* target = *partName ? clip->part(partName) : clip.get();
        rt::Rect area = target->boundsIn(nullptr);
        // The bounds are in the coordinates of the target's parent, so the parent turns their
        // middle into a point on the stage. The middle is used and not the origin, as a part need
        // not be drawn around its origin.
        rt::Point middle = target->parent()->localToGlobal({ area.x + area.width / 2, area.y + area.height / 2 });
        rt::DisplayObject* hit = stage.hitTest(middle);
        ASSERT_NE(hit, nullptr);
        // Compares the objects themselves: a hit on a child, such as the number in a dot, fails
        // even though it lies inside the target.
        EXPECT_EQ(hit, target) << "hit " << hit->name;
    }
}

// Lists the SVG files directly in the art directory, without those in folders below it. The
// directory gives its entries in no fixed order, so they are sorted to make runs alike. A
// directory that does not exist throws and fails the test that asked.
std::vector<std::filesystem::path> svgFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(sourceArtDir()))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ArtFiles, EverySvgFileDrawsSomething)
{
    auto files = svgFiles();
    // Without files the loop would check nothing and the test would pass.
    ASSERT_FALSE(files.empty()) << sourceArtDir();
    constexpr uint32_t kBackdrop = 0x123456;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        // A new stage for each file, so a drawing cannot be counted for the next one.
        rt::Stage stage(96, 96);
        stage.backgroundColor = kBackdrop;
        stage.addChild(rt::make<rt::SvgImage>(file.string(), 96, 96));
        SoftwareTarget target(96, 96);
        target.render(stage);
        int changed = 0;
        // Looks at every third pixel both ways, 32 by 32 samples, and counts those that differ
        // from the backdrop. More than 10 of the 1024 must differ, so a few stray pixels do not
        // count as a drawing.
        for (int y = 0; y < 96; y += 3)
            for (int x = 0; x < 96; x += 3)
                changed += target.pixel(x, y) != rt::rgbaFromHex(kBackdrop);
        EXPECT_GT(changed, 10) << "nothing drawn: the file does not parse or has no visible shape";
    }
}

TEST(ArtFiles, GradientsUseCoordinatesSdlImageDraws)
{
    // SDL_image ignores a gradient whose coordinates are plain fractions and paints the shape
    // black; percentages and user-space coordinates are drawn.
    const std::regex gradient(R"(<(linear|radial)Gradient\b[^>]*>)");
    // Group 2 is the value between the quotes. The word boundary keeps r from matching at the end
    // of a longer name such as fr.
    const std::regex coordinate(R"(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)\")");
    for (const auto& file : svgFiles()) {
        std::ifstream in(file);
        std::stringstream text;
        // The file is read whole and not by lines, because a gradient's tag may run over several
        // lines.
        text << in.rdbuf();
        std::string svg = text.str();
        for (std::sregex_iterator g(svg.begin(), svg.end(), gradient), end; g != end; ++g) {
            // Kept in a variable because the inner iterator points into this string, which has to
            // outlive the loop.
            std::string tag = g->str();
            // User-space coordinates may be plain numbers, so the percentage rule does not apply
            // to these.
            if (tag.find("userSpaceOnUse") != std::string::npos)
                continue;
            // "50%" passes and "0.5" fails. A gradient that gives no coordinates has nothing to
            // visit here and passes.
            for (std::sregex_iterator c(tag.begin(), tag.end(), coordinate); c != end; ++c)
                EXPECT_TRUE((*c)[2].str().ends_with("%")) << file.filename() << ": " << tag;
        }
    }
}

} // namespace
} // namespace art
