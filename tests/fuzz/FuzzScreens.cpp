// The road from a level table to the screens: any level table (and, after a NUL byte, any
// statement table) read by the real app beside the demo's master table, then the map built and
// drawn, and the first three levels started as rounds, run for half a second and drawn, all
// headless on a small stage. Level names, tips and statements reach text fields here, in English
// and in Hebrew (right to left): a cell of any size or shape must neither hang nor crash, and
// every level started puts its round on the stage.
//
// The first input byte picks the language (bit 0) and whether the levels are unlocked (bit 1).
// Every address of the content and of the research and analytics hits is one no request can be
// made to, and the tables are handed to the pipeline's completion steps directly: nothing leaves
// the process.
#include "FuzzCheck.h"

#include "Harness.h"
#include "SoftwareTarget.h"
#include "app/qzMain.h"
#include "content/qzContentLoader.h"
#include "content/CsvTable.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "runtime/AssetsDirectory.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string demoFile(const std::string& name)
{
    std::ifstream in(std::string(QZ_DEMO_CONTENT_DIR) + "/" + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The demo's own addresses name its server; here they name nothing that can be fetched.
    for (size_t at; (at = text.find("{{BASE}}")) != std::string::npos;)
        text.replace(at, 8, "x-fuzz:");
    return text;
}

struct World {
    std::string dir;
    std::string master = demoFile("master.csv");
    std::string statements[2] = { demoFile("statements_en.csv"), demoFile("statements_he.csv") };

    World()
    {
        rt::FontLibrary::setAssetsDirectory(rt::defaultAssetsDirectory());
        // In memory where there is such a file system: every stored file is written with fsync,
        // which on a disk costs more than all the rest of an input.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "qz-fuzz-screens-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
    }
    ~World() { fs::remove_all(dir); }
};

void drawOnce(qztest::Harness& h, rt::test::SoftwareTarget& target)
{
    target.render(h.stage());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    if (size < 1)
        return 0;
    const bool hebrew = data[0] & 1;
    const bool unlocked = data[0] & 2;
    std::string_view rest = qzfuzz::textOf(data + 1, size - 1);
    size_t nul = rest.find('\0');
    std::string levelsText(rest.substr(0, nul));
    std::string statementsText = nul == std::string_view::npos ? world.statements[hebrew] : std::string(rest.substr(nul + 1));

    // Every input starts from no stored files.
    for (const auto& entry : fs::directory_iterator(world.dir))
        fs::remove_all(entry.path());
    qztest::HarnessOptions options;
    options.width = 180;
    options.height = 320;
    options.storageDirectory = world.dir;
    options.device.setLocale(hebrew ? "he-IL" : "en-US");
    qztest::Harness h(options);
    rt::test::SoftwareTarget target(options.width, options.height);

    qz::qzSettings settings;
    settings.bundleId = "com.example.qz";
    settings.masterUrl = "x-fuzz:master";
    settings.researchUrl = "x-fuzz:research";
    settings.analyticsUrl = "x-fuzz:analytics";
    settings.useGateway = false;
    auto main = std::make_shared<qz::qzMain>(h.runtime(), settings);
    h.setRoot(main);
    main->contentLoader().loadCsvCompleteHandlerKey(qz::readTable(world.master));
    main->contentLoader().loadCsvCompleteHandlerLevels(qz::readTable(levelsText));
    qz::qzAppState& state = main->appState();
    if (state.TOTAL_LEVELS == 0 || main->content.levels.empty()) {
        h.setRoot(nullptr);
        return 0;
    }
    main->contentLoader().loadCsvCompleteHandlerStatements(qz::readTable(statementsText));
    h.advanceFrames(2);
    drawOnce(h, target);

    if (unlocked)
        state.UNLOCKED_LEVEL = state.TOTAL_LEVELS;
    main->removeAllGames();
    auto map = std::make_shared<qz::qzMap>(*main, main->content.levels);
    map->name = "map";
    main->addChild(map);
    h.advanceFrames(3);
    drawOnce(h, target);
    FUZZ_CHECK(map->currentMapPosition <= state.TOTAL_LEVELS, "the map's current level is past the last level");
    main->removeChild(map.get());

    const int levels = std::min(state.TOTAL_LEVELS, 3);
    for (int level = 1; level <= levels; ++level) {
        state.CURRENT_LEVEL = level;
        main->createGame(level);
        bool roundShown = false;
        for (const auto& child : main->children())
            roundShown = roundShown || child->as<qz::qzGame>();
        FUZZ_CHECK(roundShown, "a level started without its round on the stage");
        h.advanceFrames(30);
        drawOnce(h, target);
        FUZZ_CHECK(state.CURRENT_LEVEL_BLOCKS_GOAL >= 0, "a negative goal");
        main->removeAllGames();
        h.advanceFrames(1);
    }
    h.setRoot(nullptr);
    return 0;
}
