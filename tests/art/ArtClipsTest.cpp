// The artwork clips that screens build: every part and frame label a screen reaches for exists,
// frames show and hide the right looks, every artwork file a clip names is there, and every SVG
// file of the app rasterises with its gradients.
#include "LogCapture.h"
#include "SoftwareTarget.h"

#include "art/ArtLibrary.h"
#include "art/qzGameOverStarsCrown.h"
#include "art/qzIconAccept.h"
#include "art/qzIconReject.h"
#include "art/qzRelevancyRow.h"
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

std::string assetsDir()
{
    const char* dir = std::getenv("QZ_ASSETS_DIR");
    return dir ? dir : "assets";
}

std::string sourceArtDir()
{
    const char* dir = std::getenv("QZ_SOURCE_DIR");
    return (std::filesystem::path(dir ? dir : ".") / "assets" / "art").string();
}

using Factory = std::function<std::shared_ptr<rt::Clip>(const ArtLibrary&)>;

// The labelled frames a screen goes to on the clip itself ("") or on one of its parts.
struct LabelsOf {
    std::string path;
    std::vector<std::string> labels;
};

struct ClipCase {
    const char* name;
    Factory make;
    std::vector<std::string> parts;
    std::vector<LabelsOf> frames;
};

const std::vector<ClipCase>& clipCases()
{
    static const std::vector<ClipCase> cases = {
        { "qzIconAccept", makeQzIconAccept, { "icon" }, {} },
        { "qzIconReject", makeQzIconReject, { "icon" }, {} },
        { "qzGameOverStarsCrown", makeQzGameOverStarsCrown, { "crown", "star1", "star2", "star3" },
            { { "star1", { "off", "on" } }, { "star2", { "off", "on" } }, { "star3", { "off", "on" } } } },
        { "qzRelevancyRow", makeQzRelevancyRow, { "b_yes", "b_no" }, { { "b_yes", { "off", "on" } }, { "b_no", { "off", "on" } } } },
    };
    return cases;
}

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
        for (const auto& f : c.frames) {
            rt::Clip* owner = clipAt(*clip, f.path);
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
        qztest::LogCapture log;
        c.make(library);
        EXPECT_FALSE(log.mentions("no artwork")) << c.name << ": " << ::testing::PrintToString(log.lines);
    }
}

// A frame of a part clip and the looks (its own parts) that it shows and hides.
struct FrameLook {
    const char* clip;
    std::string path;
    std::string label;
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
    };
    ArtLibrary library(assetsDir());
    for (const auto& look : looks) {
        SCOPED_TRACE(std::string(look.clip) + "/" + look.path + " at " + look.label);
        auto it = std::find_if(clipCases().begin(), clipCases().end(), [&](const ClipCase& c) { return look.clip == std::string(c.name); });
        ASSERT_NE(it, clipCases().end());
        auto clip = it->make(library);
        rt::Clip* owner = clipAt(*clip, look.path);
        ASSERT_NE(owner, nullptr);
        // Leave another frame first, so the check sees the frame being entered and not the start.
        owner->gotoFrame(owner->totalFrames());
        owner->gotoFrame(1);
        ASSERT_TRUE(owner->gotoFrame(look.label));
        for (const auto& p : look.shown)
            EXPECT_TRUE(owner->part(p)->visible) << p;
        for (const auto& p : look.hidden)
            EXPECT_FALSE(owner->part(p)->visible) << p;
    }
}

TEST(ArtClips, FirstFramesAreTheRestingLooks)
{
    // A result star starts unearned and an answer button unpressed: the round only ever moves
    // them to "on".
    ArtLibrary library(assetsDir());
    auto view = makeQzGameOverStarsCrown(library);
    for (const char* star : { "star1", "star2", "star3" })
        EXPECT_EQ(view->partAs<rt::Clip>(star)->currentLabel(), "off") << star;
    auto row = makeQzRelevancyRow(library);
    for (const char* button : { "b_yes", "b_no" })
        EXPECT_EQ(row->partAs<rt::Clip>(button)->currentLabel(), "off") << button;
}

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

    rt::Rgba off = pixelAtCentreOf(*star, stage, target);
    EXPECT_GT(off.g, off.r) << "the unearned star lets the green through: " << ::testing::PrintToString(off);
    star->gotoFrame("on");
    rt::Rgba on = pixelAtCentreOf(*star, stage, target);
    EXPECT_GT(on.r, 200) << ::testing::PrintToString(on);
    EXPECT_GT(on.g, 150) << ::testing::PrintToString(on);
    EXPECT_LT(on.b, 120) << "gold, not white: " << ::testing::PrintToString(on);
}

TEST(ArtClips, AnswerButtonsAreTheirOwnTouchTargets)
{
    // The round tells yes from no by the name of the touched object, so a touch on a button's
    // artwork must land on the button clip and not on the image inside it.
    ArtLibrary library(assetsDir());
    rt::Stage stage(640, 200);
    auto row = makeQzRelevancyRow(library);
    row->x = 320;
    row->y = 100;
    stage.addChild(row);
    for (const char* name : { "b_yes", "b_no" }) {
        rt::DisplayObject* button = row->part(name);
        rt::DisplayObject* hit = stage.hitTest(button->localToGlobal({ 0, 0 }));
        ASSERT_NE(hit, nullptr) << name;
        EXPECT_EQ(hit->name, name);
    }
}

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
    ASSERT_FALSE(files.empty()) << sourceArtDir();
    constexpr uint32_t kBackdrop = 0x123456;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        rt::Stage stage(96, 96);
        stage.backgroundColor = kBackdrop;
        stage.addChild(rt::make<rt::SvgImage>(file.string(), 96, 96));
        SoftwareTarget target(96, 96);
        target.render(stage);
        int changed = 0;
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
    const std::regex coordinate(R"(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)\")");
    for (const auto& file : svgFiles()) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string svg = text.str();
        for (std::sregex_iterator g(svg.begin(), svg.end(), gradient), end; g != end; ++g) {
            std::string tag = g->str();
            if (tag.find("userSpaceOnUse") != std::string::npos)
                continue;
            for (std::sregex_iterator c(tag.begin(), tag.end(), coordinate); c != end; ++c)
                EXPECT_TRUE((*c)[2].str().ends_with("%")) << file.filename() << ": " << tag;
        }
    }
}

} // namespace
} // namespace art
