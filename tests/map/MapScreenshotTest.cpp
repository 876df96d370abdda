// Screenshots of the map with the demo content, to look at: finished levels with stars, a crown
// and an assessment result, the current level with its tag, and locked levels above it.
#include "MapFixture.h"

#include "Picture.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using qztest::MapFixture;


std::string demoLevels()
{
    const char* source = std::getenv("QZ_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/demo-content/levels_en.csv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MapScreenshots, APlayedMapAtTwoPhoneSizes)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "qz-shots";
    fs::create_directories(dir);
    for (auto [width, height] : { std::pair { 360, 640 }, std::pair { 1080, 1920 } }) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        qztest::HarnessOptions options;
        options.width = width;
        options.height = height;
        MapFixture f({}, options);
        const std::string levels = demoLevels();
        ASSERT_FALSE(levels.empty());
        f.app.server.setTable(qztest::ContentServer::kLevelsPath, levels);
        ASSERT_TRUE(f.load());
        qz::qzAppState& s = f.state();
        s.addToolboxRelevancy("family");
        s.UNLOCKED_LEVEL = 7;
        s.LAST_LEVEL = 6;
        s.updateLevelScore(1, 20, 3, 1);
        s.updateLevelScore(2, 0, 0, 0, 11);
        s.updateLevelScore(3, 30, 2, 0);
        s.updateLevelScore(4, 40, 1, 0);
        s.updateLevelScore(5, 25, 3, 0);
        s.updateLevelScore(6, 35, 2, 1);
        qz::qzMap& map = f.openMap();
        f.settle();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_TRUE(f.app.h.screenshot((dir / ("map-current-" + size + ".png")).string()));
        {
            // The current level's band in its own colour, its dot on the screen and the tag beside
            // it, reading "Play" as the sheet says.
            const int current = map.currentMapPosition;
            EXPECT_EQ(current, 7);
            qztest::Picture picture(f.app.h);
            ASSERT_TRUE(picture.ok());
            rt::Clip* segment = map.segment(current);
            ASSERT_NE(segment, nullptr);
            rt::DisplayObject* dot = segment->part("dot");
            const rt::Point dotCentre = qztest::Harness::centreOf(*dot);
            ASSERT_GT(dotCentre.y, 0);
            ASSERT_LT(dotCentre.y, height);
            EXPECT_EQ(picture.rgb(3, int(dotCentre.y)), f.app.main->getLevelColor(current)) << "the band at the screen's left edge";
            ASSERT_TRUE(map.posInd);
            const rt::Rect tag = map.posInd->boundsIn(&f.app.h.stage());
            EXPECT_GT(tag.x, dotCentre.x) << "right of the dot";
            EXPECT_LE(tag.x + tag.width, width + 1) << "inside the screen";
            EXPECT_LT(tag.y, dotCentre.y);
            EXPECT_GT(tag.y + tag.height, dotCentre.y) << "level with the dot";
            auto* label = map.posInd->partAs<rt::TextField>("txt");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), f.app.main->getAppText("b play"));
        }

        // Down the column to the finished levels.
        map.mapScarollTo(3);
        f.settle();
        EXPECT_TRUE(f.app.h.screenshot((dir / ("map-done-" + size + ".png")).string()));

        // Up to the locked levels, halfway through a scroll.
        map.mapScarollTo(11);
        f.app.h.advanceSeconds(0.4);
        EXPECT_TRUE(f.app.h.screenshot((dir / ("map-scrolling-" + size + ".png")).string()));
        f.settle();
        EXPECT_TRUE(f.app.h.screenshot((dir / ("map-locked-" + size + ".png")).string()));

        // Every pixel of the screen belongs to the map: no stage colour shows at the column's ends.
        for (int level : { 1, 18 }) {
            map.mapScarollTo(level);
            f.settle();
            EXPECT_TRUE(f.app.h.screenshot((dir / ("map-level-" + std::to_string(level) + "-" + size + ".png")).string()));
            qztest::Picture picture(f.app.h);
            ASSERT_TRUE(picture.ok());
            for (int y = 0; y < height; y += height / 16)
                EXPECT_NE(picture.rgb(width / 2 + width / 3, y), 0x000000u) << "level " << level << " row " << y;
        }
    }
}

} // namespace
