/*
 * Exercises the test harness itself: touch input on an object tree, stepped clocks, HTTP answers,
 * throwaway storage and screenshots. Each test builds its own Harness; the touch tests also hand
 * it the root of an App, whose dots record taps in a list that the assertions read back. Touches
 * are aimed in stage pixels while objects move in the units of their parent, so the map's offset
 * and scale take part in the expected numbers.
 */
#include "Box.h"
#include "Harness.h"
#include "LoopbackServer.h"

#include "runtime/Shape.h"

#include <SDL_image.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qztest::box;
using qztest::Harness;

constexpr uint32_t kBoxColor = 0x3366CC;

// An app root with a scaled map of dots and an overlay that covers part of it.
struct App {
    std::shared_ptr<rt::DisplayObject> root = rt::make<rt::DisplayObject>("app");
    std::shared_ptr<rt::DisplayObject> map = rt::make<rt::DisplayObject>("map");
    std::vector<std::string> tapped;

    App()
    {
        map->x = 20;
        map->y = 40;
        map->scaleX = map->scaleY = 1.5;
        root->addChild(map);
        for (int i = 1; i <= 3; ++i) {
            auto segment = rt::make<rt::DisplayObject>("segment_" + std::to_string(i));
            segment->y = (i - 1) * 100;
            auto dot = box("dot", 10 * i, 10, 30, 30, kBoxColor);
            // The listener keeps a raw pointer to this App and its own copy of i, so the App must
            // stay at one address while its dots can still be tapped.
            dot->addTouchListener(rt::TouchType::Tap, [this, i](rt::TouchEvent&) { tapped.push_back("dot " + std::to_string(i)); });
            segment->addChild(dot);
            map->addChild(segment);
        }
        // Added after the map, so it lies above it. Dot 3 starts at map y 200 + 10, which is stage
        // y 40 + 210 * 1.5 = 355, past the overlay's 330; dot 2 starts at 40 + 110 * 1.5 = 205 and
        // stays reachable.
        auto overlay = box("overlay", 0, 330, 320, 200, kBoxColor);
        root->addChild(overlay);
    }
};

TEST(Harness, TapOnANamedPathReachesThatObject)
{
    Harness h;
    App app;
    h.setRoot(app.root);
    EXPECT_TRUE(h.tap("app/map/segment_2/dot"));
    EXPECT_TRUE(h.tap("map/segment_1/dot")); // below the root
    EXPECT_EQ(app.tapped, (std::vector<std::string> { "dot 2", "dot 1" }));

    // Segment 3 lies under the overlay: the harness says so instead of tapping the overlay.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.tap("map/segment_3/dot")), "would touch \"overlay\"");
    // The inner EXPECT_FALSE passes, so the one failure that the macro demands has to come from
    // tap itself.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(h.tap("map/segment_9/dot")), "nothing at");
    EXPECT_EQ(app.tapped.size(), 2u);
}

TEST(Harness, DragAndThrowMoveADraggableObject)
{
    Harness h;
    App app;
    h.setRoot(app.root);
    auto* dot = static_cast<rt::Shape*>(h.find("map/segment_1/dot"));
    ASSERT_NE(dot, nullptr);
    auto dotPtr = std::static_pointer_cast<rt::DisplayObject>(dot->shared_from_this());
    // Touching the dot does not move it by itself: this listener ties it to the touch that began
    // on it.
    dot->addTouchListener(rt::TouchType::Begin, [&](rt::TouchEvent& e) { h.input().startDrag(dotPtr, e.touchId); });
    double x0 = dot->x, y0 = dot->y;
    int framesBefore = h.framesRun();
    EXPECT_TRUE(h.drag("map/segment_1/dot", { 30, 15 }, 0.5));
    // Stage pixels become map units through the map's scale of 1.5.
    EXPECT_NEAR(dot->x, x0 + 20, 1e-9);
    EXPECT_NEAR(dot->y, y0 + 10, 1e-9);
    EXPECT_GE(h.framesRun() - framesBefore, 30); // one sample per frame over half a second

    x0 = dot->x;
    rt::Point from = *h.centreOf("map/segment_1/dot");
    h.throwFrom(from, { 600, 0 }, 0.1); // six samples and a release one frame further on
    // Seven frames of 1/60 s at 600 pixels per second make 70 stage pixels, or about 46.67 map
    // units.
    EXPECT_NEAR(dot->x, x0 + 600 * 7 / 60.0 / 1.5, 1e-9);
}

TEST(Harness, FramesAdvanceTheClocksAndTheScheduler)
{
    Harness h;
    int64_t epoch0 = h.clock().epochMs();
    bool called = false;
    h.scheduler().delayedCall(1.0, [&] { called = true; });
    // 59 frames are about 0.983 s, just short of the delay; the single frame after them completes
    // the second.
    h.advanceFrames(59);
    EXPECT_FALSE(called);
    h.advanceSeconds(1.0 / 60);
    EXPECT_TRUE(called);
    EXPECT_NEAR(h.clock().nowMs(), 1000, 1e-6);
    // The epoch clock counts whole milliseconds, so the difference may be off by one.
    EXPECT_NEAR(double(h.clock().epochMs() - epoch0), 1000, 1);
    EXPECT_EQ(&h.runtime().wallClock, static_cast<rt::WallClock*>(&h.clock()));
}

TEST(Harness, RunUntilWaitsForRealHttpAnswers)
{
    // Declared before the harness, so the harness and its HTTP client are destroyed first and the
    // server need not wait for their connections.
    qztest::LoopbackServer server;
    server.server().Get("/table.csv", [](const httplib::Request&, httplib::Response& res) { res.set_content("a,b\r\n1,2\r\n", "text/csv"); });
    Harness h;
    std::string body;
    rt::HttpRequest request;
    request.url = server.url("/table.csv");
    h.http().send(request, [&](const rt::HttpResult& r) { body = r.body; });
    EXPECT_TRUE(h.runUntil([&] { return !body.empty(); }, 3000));
    EXPECT_EQ(body, "a,b\r\n1,2\r\n");
    EXPECT_FALSE(h.runUntil([] { return false; }, 5));
}

TEST(Harness, StorageLivesInAFreshDirectoryThatIsRemovedAfterwards)
{
    std::string dir;
    {
        Harness h;
        dir = h.storage().directory();
        EXPECT_FALSE(h.storage().exists("user.xml"));
        EXPECT_TRUE(h.storage().writeAtomic("user.xml", "<user/>"));
        // A second harness alive at the same time must not see the file just written by the first.
        Harness other;
        EXPECT_NE(other.storage().directory(), dir);
        EXPECT_FALSE(other.storage().exists("user.xml"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(Harness, ScreenshotIsAPngOfTheStage)
{
    qztest::HarnessOptions small;
    small.width = 120;
    small.height = 80;
    Harness h(small);
    h.setRoot(box("panel", 10, 10, 50, 30, kBoxColor));
    std::string path = h.storage().pathOf("shot.png");
    ASSERT_TRUE(h.screenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    // Stops here on failure, because the size checks dereference the surface.
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 120);
    EXPECT_EQ(png->h, 80);
    SDL_FreeSurface(png);
}

} // namespace
