#pragma once
// The level map of the real app in the harness: content from a loopback table host (a level table
// made of the given rows), the user's progress set as the app would have stored it, and the map
// put on the stage as qzMain's map decision does.
//
//   MapFixture f(MapFixture::plainLevels(6));
//   ASSERT_TRUE(f.load());
//   f.state().UNLOCKED_LEVEL = 3;
//   qz::qzMap& map = f.openMap();
//   f.app.h.tap("map/segment_2/dot");
#include "AppFixture.h"

#include "map/qzMap.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qztest {

class MapFixture {
public:
    using Row = std::map<std::string, std::string>;

    // Rows of plain block levels named "Level 1" ..., each in a colour of its own.
    static std::vector<Row> plainLevels(int count);
    // The table's CSV: a "level" column, then every column any row names.
    static std::string levelTable(const std::vector<Row>& rows);

    explicit MapFixture(const std::vector<Row>& rows, HarnessOptions options = {});

    // Starts the app and loads the content.
    bool load();
    // A new map named "map" on top of qzMain, in place of any map there, after one frame.
    qz::qzMap& openMap();
    qz::qzMap* map() const;

    qz::qzAppState& state() { return app.state(); }
    double W() { return app.h.stage().stageWidth(); }
    double H() { return app.h.stage().stageHeight(); }
    double s() { return W() / 640.0; }
    // Frames until the map has stopped moving by itself (no scroll, no glide).
    void settle(int maxFrames = 900);
    // Ids of the sounds played since `from` (an index into the sound history).
    std::vector<std::string> soundsSince(size_t from);
    size_t soundMark();

    AppFixture app;
};

} // namespace qztest
