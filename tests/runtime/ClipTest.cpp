// Artwork clips: labelled frames, the parts each frame shows, setup functions, and playback driven
// by the scheduler.
#include "runtime/Clip.h"
#include "runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <variant>

namespace rt {
namespace {

// Three parts and four frames. Frame 3 has no label of its own, and frame 4 lists an empty part
// set, which hides every part; that is not the same as a frame without a part set.
std::shared_ptr<Clip> lampClip()
{
    auto clip = make<Clip>("lamp");
    for (const char* n : { "off", "on", "glow" })
        clip->addPart(n, make<DisplayObject>());
    clip->addFrame("off", { "off" });
    clip->addFrame("on", { "on" });
    clip->addFrame({ "", std::vector<std::string> { "on", "glow" }, {} }); // unlabelled
    clip->addFrame("broken", {});
    return clip;
}

// Joins the names of the visible children in child order, so an expected text such as "on,glow"
// also depends on the order in which the parts were added.
std::string shownParts(const Clip& clip)
{
    std::string s;
    for (auto& c : clip.children())
        if (c->visible)
            s += (s.empty() ? "" : ",") + c->name;
    return s;
}

TEST(ClipFrames, NavigationByLabelAndNumber)
{
    auto clip = lampClip();
    EXPECT_EQ(clip->totalFrames(), 4);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(shownParts(*clip), "off") << "frame 1 applies as soon as it is added";

    struct Step {
        // Holding either a number or a label lets one table drive both forms of gotoFrame().
        std::variant<int, std::string> go;
        int frame;
        std::string label;
        std::string shown;
    };
    // The rows run one after another on the same clip, so each starts from the frame the row
    // before left. The clip has four frames: 0 is clamped to 1 and 99 to 4.
    const Step steps[] = {
        { std::string("on"), 2, "on", "on" },
        { 3, 3, "on", "on,glow" }, // an unlabelled frame reports the label before it
        { std::string("broken"), 4, "broken", "" },
        { 0, 1, "off", "off" }, // numbers are clamped
        { 99, 4, "broken", "" },
    };
    for (const auto& s : steps) {
        if (auto* n = std::get_if<int>(&s.go))
            clip->gotoFrame(*n);
        else
            EXPECT_TRUE(clip->gotoFrame(std::get<std::string>(s.go)));
        EXPECT_EQ(clip->currentFrame(), s.frame);
        EXPECT_EQ(clip->currentFrameNumber(), s.frame);
        EXPECT_EQ(clip->currentLabel(), s.label);
        EXPECT_EQ(shownParts(*clip), s.shown) << "frame " << s.frame;
    }

    // Moves to a known frame first, so that the failed jump has something to leave unchanged.
    clip->gotoFrame(2);
    EXPECT_FALSE(clip->gotoFrame("missing"));
    EXPECT_EQ(clip->currentFrame(), 2) << "an unknown label leaves the frame";
    EXPECT_EQ(clip->frameOfLabel("broken"), 4);
    // Frames count from 1, which leaves 0 free to mean "no such label".
    EXPECT_EQ(clip->frameOfLabel("missing"), 0);
}

TEST(ClipFrames, ClipWithoutFramesHasOneAndKeepsItsParts)
{
    auto clip = make<Clip>();
    clip->addPart("a", make<DisplayObject>());
    EXPECT_EQ(clip->totalFrames(), 1);
    EXPECT_EQ(clip->currentLabel(), "");
    // A clip without frames still counts as one, so 3 is clamped to 1, and with no part set to
    // apply the part stays visible.
    clip->gotoFrame(3);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_TRUE(clip->part("a")->visible);
}

TEST(ClipFrames, SetupRunsOnEveryEntryAndFramesWithoutPartsKeepVisibility)
{
    auto clip = make<Clip>();
    auto badge = make<DisplayObject>();
    badge->addChild(make<DisplayObject>("star"));
    clip->addPart("badge", badge);
    clip->addPart("hint", make<DisplayObject>());
    int entries = 0;
    clip->addFrame("plain", { "badge" });
    // std::nullopt means that the frame says nothing about parts, whereas an empty list would hide
    // them all. "hint" therefore stays hidden, as frame "plain" left it.
    clip->addFrame({ "big", std::nullopt, [&](Clip& c) {
                        ++entries;
                        c.part("badge/star")->scaleX = 2;
                    } });

    EXPECT_FALSE(clip->part("hint")->visible);
    clip->gotoFrame("big");
    // Going to the frame the clip is already on counts as an entry too, so the setup function runs
    // a second time.
    clip->gotoFrame("big");
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(clip->part("badge/star")->scaleX, 2);
    EXPECT_TRUE(clip->part("badge")->visible);
    EXPECT_FALSE(clip->part("hint")->visible) << "a frame without a part set leaves visibility alone";
    EXPECT_EQ(clip->part("nothing"), nullptr);
}

TEST(ClipFrames, APartAddedLaterTakesTheCurrentFramesVisibility)
{
    auto clip = make<Clip>();
    clip->addFrame("one", { "late" });
    clip->addFrame("two", {});
    // The clip has to stand on "two" before the part exists: the part must pick up its hidden
    // state when it is added, not at the next frame change.
    clip->gotoFrame("two");
    EXPECT_FALSE(clip->addPart("late", make<DisplayObject>())->visible);
    clip->gotoFrame("one");
    EXPECT_TRUE(clip->part("late")->visible);
}

TEST(ClipFrames, FrameTweenDrivesTheClip)
{
    Scheduler scheduler;
    auto clip = lampClip();
    scheduler.tween(clip, 1.0).to(TweenProp::Frame, 4).ease(Ease::Linear);
    scheduler.tick(0.5);
    EXPECT_EQ(clip->currentFrame(), 3); // 1 + 3 * 0.5 rounds to 3
    // The second half second completes the tween at 1 + 3 = 4, the frame labelled "broken".
    scheduler.tick(0.5);
    EXPECT_EQ(clip->currentLabel(), "broken");
}

// The frames list no parts, so the playback tests look at frame numbers alone.
std::shared_ptr<Clip> numberedClip(int frames)
{
    auto clip = make<Clip>();
    for (int i = 1; i <= frames; ++i)
        clip->addFrame("f" + std::to_string(i), {});
    return clip;
}

TEST(ClipPlayback, StepsOneFramePerFrameTimeAndStopsAtTheEnd)
{
    Scheduler scheduler;
    auto clip = numberedClip(4);
    int completions = 0;
    clip->play(scheduler, { .fps = 20, .onComplete = [&] { ++completions; } });
    EXPECT_TRUE(clip->isPlaying());

    // At 20 frames a second a frame lasts 0.05 s, or two ticks: tick 2 reaches frame 2, tick 4
    // frame 3 and tick 6 frame 4. The last two ticks leave the clip on its final frame.
    const int expectedFrames[] = { 1, 2, 2, 3, 3, 4, 4, 4 }; // ticks of 1/40 s
    for (int expected : expectedFrames) {
        scheduler.tick(1.0 / 40);
        EXPECT_EQ(clip->currentFrame(), expected);
    }
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(completions, 1);
    scheduler.tick(1);
    EXPECT_FALSE(scheduler.hasActiveWork());
}

TEST(ClipPlayback, SixtyTicksAtSixtyFramesASecondMakeSixtySteps)
{
    Scheduler scheduler;
    auto clip = numberedClip(100);
    clip->play(scheduler, { .fps = 60 });
    // 1/60 has no exact binary form, so sixty ticks add up with rounding errors. A step lost to
    // them would leave the clip on frame 60; 1 + 60 steps must give 61.
    for (int i = 0; i < 60; ++i)
        scheduler.tick(1.0 / 60);
    EXPECT_EQ(clip->currentFrame(), 61);
}

TEST(ClipPlayback, LoopsWithinARangeAndCatchesUpOnLongTicks)
{
    Scheduler scheduler;
    auto clip = numberedClip(6);
    clip->gotoFrame(2);
    clip->play(scheduler, { .fps = 10, .loop = true, .firstFrame = 2, .lastFrame = 4 });
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        scheduler.tick(0.1);
        seen.push_back(clip->currentFrame());
    }
    // The clip starts on 2, and after the last frame of the range, 4, it goes back to 2 and not to
    // frame 1.
    EXPECT_EQ(seen, (std::vector<int> { 3, 4, 2, 3, 4 }));
    // At 0.1 s a frame, 0.35 s holds three whole steps: from 4 to 2, 3 and 4 again.
    scheduler.tick(0.35); // three frames in one tick
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->stop();
    scheduler.tick(1);
    EXPECT_EQ(clip->currentFrame(), 4);
}

TEST(ClipPlayback, CompletionMayRestartOrDestroyTheClip)
{
    Scheduler scheduler;
    auto clip = numberedClip(2);
    int rounds = 0;
    // The callback captures itself by reference and is copied into each play() call, so the
    // variable has to live as long as playback may complete. The first two completions rewind and
    // play again; the third drops the clip.
    std::function<void()> again = [&] {
        if (++rounds < 3) {
            clip->gotoFrame(1);
            clip->play(scheduler, { .fps = 10, .onComplete = again });
        } else {
            // The test's only owner of the clip goes away while the clip's own completion is
            // running, so playback has to cope with the clip being gone when the callback returns.
            clip.reset();
        }
    };
    clip->play(scheduler, { .fps = 10, .onComplete = again });
    for (int i = 0; i < 10; ++i)
        scheduler.tick(0.1);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(clip, nullptr);
    EXPECT_FALSE(scheduler.hasActiveWork());
}

TEST(ClipPlayback, ADestroyedClipIsDroppedByTheScheduler)
{
    Scheduler scheduler;
    auto clip = numberedClip(10);
    // Looping playback has no end of its own, so when the scheduler later reports no active work,
    // the destroyed clip must be the reason.
    clip->play(scheduler, { .fps = 10, .loop = true });
    scheduler.tick(0.1);
    clip.reset();
    scheduler.tick(0.1);
    EXPECT_FALSE(scheduler.hasActiveWork());
}

} // namespace
} // namespace rt
