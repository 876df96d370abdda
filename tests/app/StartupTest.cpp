// The app's start-up as it plays on a device: the files of a first and a second launch, the run's
// seed on every content request, the loading overlay, the scale, the platform steps and the order
// in which content loading and analytics begin.
#include "AppFixture.h"
#include "LogCapture.h"

#include "runtime/DebugConsole.h"
#include "runtime/Stage.h"
#include "runtime/Storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using qztest::AppFixture;
using qztest::ContentServer;
using qztest::FakeDevice;
using qztest::HarnessOptions;
using qztest::LogCapture;

// A storage directory that outlives one harness, so that two launches share their files.
struct SharedStorage {
    // Stays empty when the directory could not be made, which a test has to check before it uses
    // it.
    std::string path;
    SharedStorage()
    {
        // mkdtemp replaces the six X in place with characters that make the name unique, and
        // returns null on failure.
        std::string pattern = (std::filesystem::temp_directory_path() / "qz-apptest-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    // Runs after the apps that used the files are gone, as long as the storage is declared before
    // them. The error code keeps a failed removal from throwing out of the destructor.
    ~SharedStorage()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A missing file reads as an empty string, so it shows up as a failed parse or comparison in
    // the test, not as an error here.
    std::string read(const std::string& name) const
    {
        std::ifstream in(std::filesystem::path(path) / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The names come in document order, so comparing the list checks the order of the elements as well
// as their presence.
std::vector<std::string> childNames(const pugi::xml_node& node)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        names.emplace_back(child.name());
    return names;
}

// Used with regex_match, which wants the whole string: "12_345" passes, "12_345x" and an empty id
// do not.
const std::regex kUserId("[0-9]+_[0-9]+");

// Each launch has its own block, so the first app is destroyed before the second opens the same
// directory. What the second finds can then only have come through the files.
TEST(Startup, FirstAndSecondLaunchLeaveTheirUserDataAndToolboxFiles)
{
    SharedStorage storage;
    ASSERT_FALSE(storage.path.empty());
    HarnessOptions options;
    options.storageDirectory = storage.path;
    std::string firstUserId;
    {
        AppFixture app(options);
        app.start();
        // Read while the app is still running: the file must be complete when start() returns, not
        // just after a clean exit.
        std::string text = storage.read("userdata_mk71b3.xml");
        EXPECT_FALSE(text.starts_with("<?xml")) << text;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str())) << text;
        pugi::xml_node root = doc.child("appdata");
        EXPECT_EQ(childNames(root), (std::vector<std::string> { "games", "hiscores", "unlocked", "totalgames", "assessment", "launchnum",
                                        "totalblocks", "unlocked_level", "hearts", "faces", "levels", "user" }));
        EXPECT_STREQ(root.child("launchnum").attribute("num").value(), "0");
        // A missing attribute converts to false, so this checks that it is absent, not that its
        // value is "0". The second launch does write it, as "0".
        EXPECT_FALSE(root.child("launchnum").attribute("onboard"));
        EXPECT_STREQ(root.child("unlocked_level").attribute("num").value(), "1");
        EXPECT_STREQ(root.child("user").attribute("lang").value(), "en");
        EXPECT_FALSE(root.child("user").attribute("variator")) << "a first launch draws no variator";
        firstUserId = root.child("user").attribute("id").value();
        EXPECT_TRUE(std::regex_match(firstUserId, kUserId)) << firstUserId;
        EXPECT_EQ(app.state().USER_ID, firstUserId);
        // The id exists before analytics reports it.
        ASSERT_FALSE(app.hits().empty());
        EXPECT_EQ(app.hits().front()["uid"], firstUserId);

        // With exceptions turned off, a missing or broken file gives a discarded value, which
        // fails the comparison below instead of ending the test with a throw.
        nlohmann::json toolbox = nlohmann::json::parse(storage.read("userdata_toolbox_en_.json"), nullptr, false);
        EXPECT_EQ(toolbox, nlohmann::json::parse(R"({"project":"RA Vidiruru","statements":[],"relevancy":[]})"));
    }
    {
        AppFixture app(options);
        app.start();
        std::string text = storage.read("userdata_mk71b3.xml");
        EXPECT_FALSE(text.starts_with("<?xml"));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str())) << text;
        pugi::xml_node root = doc.child("appdata");
        EXPECT_EQ(root.first_child().name(), std::string("games"));
        EXPECT_STREQ(root.child("launchnum").attribute("num").value(), "1");
        EXPECT_STREQ(root.child("launchnum").attribute("onboard").value(), "0");
        EXPECT_EQ(root.child("user").attribute("id").value(), firstUserId) << "the user keeps the id of the first launch";
        pugi::xml_attribute variator = root.child("user").attribute("variator");
        // Checked first because a missing attribute would read as 0.0 and give a misleading
        // failure in the range check.
        ASSERT_TRUE(variator);
        double v = variator.as_double();
        EXPECT_GE(v, 0.01);
        EXPECT_LE(v, 1.0);
        // The tolerance is needed because steps of 0.01 are not exact in binary: 0.07 * 100 comes
        // out as 7.000000000000001, while 0.075 * 100 is half a step off and fails.
        EXPECT_NEAR(v * 100, std::round(v * 100), 1e-9) << "steps of 0.01: " << variator.value();
        // Compared exactly, so the number written to the file must read back as the very value the
        // app holds.
        EXPECT_EQ(app.state().USER_VARIATOR, v);
        EXPECT_TRUE(nlohmann::json::parse(storage.read("userdata_toolbox_en_.json"), nullptr, false).is_object());
    }
}

TEST(Startup, EveryContentRequestOfARunCarriesThatRunsSeed)
{
    AppFixture app;
    app.start();
    ASSERT_TRUE(app.loadContent()) << app.h.describeTree();
    int seed = app.main->seed;
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, 100000);

    // Joined with "&" and not "?", because the addresses already have a query. With a seed of 4711
    // each target must end in "&seed=4711".
    std::string expected = "&seed=" + std::to_string(seed);
    for (const char* path : { ContentServer::kMasterPath, ContentServer::kLevelsPath, ContentServer::kStatementsPath }) {
        SCOPED_TRACE(path);
        auto requests = app.server.received(path);
        // Exactly one request per table; the assertion also guards the indexing below.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].target.ends_with(expected)) << requests[0].target;
        // The suffix check alone would still pass if the seed had been added twice.
        EXPECT_EQ(requests[0].params.count("seed"), 1u);
        EXPECT_EQ(requests[0].params.find("seed")->second, std::to_string(seed));
    }
    // The address's own query stays in front of the seed.
    auto master = app.server.received(ContentServer::kMasterPath);
    EXPECT_EQ(master[0].params.find("gid")->second, "0");
    EXPECT_EQ(master[0].params.find("output")->second, "csv");

    // A different harness seed stands for a new run, so the comparison is repeatable and does not
    // hang on chance.
    HarnessOptions otherRun;
    otherRun.seed = 2;
    AppFixture next(otherRun);
    next.start();
    EXPECT_NE(next.main->seed, seed) << "a new run draws its own seed";
}

TEST(Startup, TheLoadingOverlayIsUpUntilTheContentHasArrived)
{
    AppFixture app;
    app.start();
    // Only good until the content has loaded, when the overlay is taken away. That is why the last
    // check looks it up by name again instead of using this pointer.
    rt::DisplayObject* loading = app.main->childByName("loading");
    ASSERT_NE(loading, nullptr) << app.h.describeTree();
    // Later children are drawn over earlier ones, so the last child is the one on top.
    EXPECT_EQ(app.main->children().back().get(), loading) << "on top of the app";
    EXPECT_TRUE(loading->onStage());
    ASSERT_TRUE(app.loadContent());
    EXPECT_EQ(app.main->childByName("loading"), nullptr);
}

TEST(Startup, RealScaleIsStageWidthOver640)
{
    struct Case {
        int width;
        double scale;
    };
    // 1080 / 640 is 1.6875 and 320 / 640 is 0.5. These quotients are exact in binary, so the scale
    // can be compared without a tolerance.
    for (Case c : { Case { 640, 1.0 }, Case { 1080, 1.6875 }, Case { 320, 0.5 } }) {
        SCOPED_TRACE(c.width);
        HarnessOptions options;
        options.width = c.width;
        // The same for all three widths, so the differences in scale come from the width alone.
        options.height = 200;
        AppFixture app(options);
        app.start();
        EXPECT_EQ(qz::qzMain::getRealScale(), c.scale);
        // The accessor is static, so in each pass it must give the stage of the app just started
        // and not that of the pass before.
        EXPECT_EQ(qz::qzMain::getStage(), &app.h.stage());
    }
}

TEST(Startup, OnlyMobileDevicesGetNotificationsAndOnlyAndroidTheChannel)
{
    struct Case {
        const char* name;
        FakeDevice device;
        bool ios, android;
    };
    const Case cases[] = {
        { "android", FakeDevice::android(), false, true },
        { "ios", FakeDevice::ios(), true, false },
        { "desktop", FakeDevice::desktop(), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.device = c.device;
        // Made before the app, so that it hears the start-up lines, and anew in each pass, so that
        // a line logged for one device does not count for the next.
        LogCapture log;
        AppFixture app(options);
        app.start();
        bool mobile = c.ios || c.android;
        EXPECT_EQ(app.main->isIOS(), c.ios);
        EXPECT_EQ(app.main->isAndroid(), c.android);
        EXPECT_EQ(app.main->isMobileDevice(), mobile);
        EXPECT_EQ(log.has("Mobile device detected."), mobile);
        auto& console = app.main->debugConsole()->history();
        EXPECT_EQ(std::find(console.begin(), console.end(), "Mobile device detected.") != console.end(), mobile) << "on the debug log too";
        // The desktop case must leave the notification service untouched, not merely without a
        // channel.
        EXPECT_EQ(app.h.notifications().initialiseCount, mobile ? 1 : 0);
        auto& channels = app.h.notifications().channels;
        if (c.android) {
            ASSERT_EQ(channels.size(), 1u);
            EXPECT_EQ(channels[0].id, "qz");
            EXPECT_EQ(channels[0].name, "DA Divo reminders");
            EXPECT_EQ(channels[0].description, "Local notification");
        } else {
            EXPECT_TRUE(channels.empty());
        }
        // Opening a reminder only tells the developer about it.
        bool listened = app.h.notifications().fire(false, 7, "focus");
        // fire() reports whether anybody listened. On the desktop nobody does, so there are no
        // lines to look for.
        EXPECT_EQ(listened, mobile);
        if (mobile) {
            EXPECT_TRUE(log.has("was app active when notification was dispatched? false"));
            EXPECT_TRUE(log.has("notificationId: 7"));
            EXPECT_TRUE(log.has("payload: focus"));
        }
    }
}

TEST(Startup, ANotificationOpenedAfterTheAppIsGoneIsDropped)
{
    HarnessOptions options;
    options.device = FakeDevice::android();
    AppFixture app(options);
    app.start();
    // The stage and the fixture both hold the app, so both must let go before it is destroyed. The
    // harness lives on, and with it the notification service that the app had registered with.
    app.h.setRoot(nullptr);
    app.main.reset();
    // Made only now, so that it holds nothing but what the late notification causes.
    LogCapture log;
    app.h.notifications().fire(true, 3, "daily");
    EXPECT_FALSE(log.has("notificationId: 3")) << "nothing of the app that is gone runs";
}

// Relies on an unknown id leaving no trace in the sound history. That is tested first; after it, a
// new entry in the history proves that the id was loaded.
TEST(Startup, EverySoundEffectIsLoadedUnderItsId)
{
    const char* ids[] = { "touch", "touchrev", "hay", "blip", "strum-1", "strum-2", "strum-3", "strum-4", "bubble", "approach",
        "reject", "clearall", "mutedring", "star1", "star2", "star3", "star1n", "star2n", "star3n", "crown-win", "fail",
        "toolbox-add", "relevant", "as-over", "harp", "alert", "bell", "drop", "wave" };
    AppFixture app;
    app.start();
    auto& history = app.h.sound().history();
    size_t before = history.size();
    app.main->playSound("no-such-effect");
    ASSERT_EQ(history.size(), before) << "only loaded ids are heard";
    for (const char* id : ids) {
        app.main->playSound(id, 0.5);
        // Each sound must add exactly one entry. The expected count moves up with every pass, so a
        // single id that is not loaded stops the test and is named.
        ASSERT_EQ(history.size(), ++before) << id << " is not loaded";
        EXPECT_EQ(history.back().id, id);
    }
}

TEST(Startup, TheDebugConsoleStartsHiddenOverEverythingAndItsPasswordShowsIt)
{
    HarnessOptions options;
    options.width = 640;
    options.height = 300;
    AppFixture app(options);
    app.start();
    rt::DebugConsole* console = app.main->debugConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(console->shown());
    EXPECT_EQ(console->x, 20);
    EXPECT_EQ(console->y, 50);
    EXPECT_EQ(console->scaleX, 1.8);
    // The console is a child of the stage beside the app, not inside it, so it also covers what
    // the app adds later.
    EXPECT_EQ(app.h.stage().children().back().get(), console) << "over the app";
    // The extra "x" shows that the password is found at the end of what was typed, even after
    // other characters. Typing it a second time hides the console again.
    app.main->onTextInput("x" + app.settings.debugPassword);
    EXPECT_TRUE(console->shown());
    app.main->onTextInput(app.settings.debugPassword);
    EXPECT_FALSE(console->shown());
}

TEST(Startup, TheMainViewIsTheFirstAnalyticsHit)
{
    AppFixture app;
    app.start();
    auto hits = app.hits();
    // A count of one also shows that nothing else is reported during start-up; it must hold before
    // the first hit is read.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["t"], "pageview");
    EXPECT_EQ(hits[0]["dp"], "Main");
    EXPECT_EQ(hits[0].endpoint, app.settings.analyticsUrl);
}

// Sees the app as it is at the moment of its first analytics hit.
class FirstHitProbe final : public rt::AnalyticsTransport {
public:
    // Called from inside send(), and so in the middle of the app's start-up. May be left empty.
    std::function<void()> atFirstHit;
    int hits = 0;
    // The count is compared before it is raised, so the callback runs for the first hit only and
    // already sees hits as 1. Delivery is confirmed at once, before send() returns.
    SendId send(const std::string&, const std::string&, Delivered delivered = {}) override
    {
        if (hits++ == 0 && atFirstHit)
            atFirstHit();
        if (delivered)
            delivered(true);
        return 0;
    }
};

// The order of the start-up steps cannot be seen once start() has returned, so two callbacks take
// notes while it runs: one at the log line of the notification step, one at the first analytics
// hit. The checks then compare the notes.
TEST(Startup, ContentLoadingIsUnderWayBeforeTheConsoleNotificationsAndAnalyticsStart)
{
    FirstHitProbe probe;
    LogCapture log;
    AppFixture app; // an Android device: the notification step runs too
    size_t requestsAtFirstHit = 0, requestsAtMobileLine = 0;
    bool overlayAtFirstHit = false, consoleAtFirstHit = false;
    probe.atFirstHit = [&] {
        // One request in flight at this point means that the master table has been asked for and
        // not yet answered.
        requestsAtFirstHit = app.h.http().activeCount();
        overlayAtFirstHit = app.main->childByName("loading") != nullptr;
        consoleAtFirstHit = app.main->debugConsole() != nullptr;
    };
    // Set before start(), as the line it waits for is logged during start-up.
    log.onLine = [&](std::string_view line) {
        if (line == "Mobile device detected.")
            requestsAtMobileLine = app.h.http().activeCount();
    };
    app.start(probe);
    EXPECT_EQ(probe.hits, 1);
    EXPECT_EQ(requestsAtMobileLine, 1u) << "the master table was asked for before the notification step";
    EXPECT_EQ(requestsAtFirstHit, 1u) << "the master table was asked for before analytics started";
    EXPECT_TRUE(overlayAtFirstHit);
    EXPECT_TRUE(consoleAtFirstHit) << "the debug console starts before analytics";
    // The log outlives the app and the counters, which are declared after it, so the callback that
    // refers to them is taken off before they go.
    log.onLine = nullptr;
}

// The names in the two lists differ by little on purpose: a wrong extension (".txt" for ".hit"), a
// shortened name (".analytics") and a space in the language part ("e n"). A clean-up that looked
// only at the prefix or at ".tmp-" would delete files of the second list.
TEST(Startup, OnlyTheTemporariesOfTheAppsOwnFilesAreRemovedAtStart)
{
    AppFixture app;
    const std::string dir = app.h.storage().directory();
    // Interrupted writes of the user file, a toolbox, the outbox and the analytics id ...
    const std::vector<std::string> ours { ".userdata_mk71b3.xml.tmp-Ab12Cd", ".userdata_toolbox_he_.json.tmp-000000",
        ".outbox_research_12.hit.tmp-zz09AB", ".outbox_analytics.json.tmp-Q1w2E3", ".analytics_client_id.tmp-aaaaaa",
        ".offline_tables_en_.json.tmp-Zz0000" };
    // ... and of files the app never writes, which another program may still be writing.
    const std::vector<std::string> theirs { ".notes.txt.tmp-Ab12Cd", ".outbox_research_12.txt.tmp-Ab12Cd", ".analytics.tmp-Ab12Cd",
        ".offline_tables_e n_.json.tmp-Ab12Cd" };
    // Written after the fixture has made the directory but before start(), which does the
    // clean-up. Each stream is a temporary, so its file is closed by the end of the statement.
    for (const auto& name : ours)
        std::ofstream(dir + "/" + name) << "cut off";
    for (const auto& name : theirs)
        std::ofstream(dir + "/" + name) << "keep";
    app.start();
    for (const auto& name : ours)
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + name)) << name;
    // These must survive; losing one would mean that the app deletes files that are not its own.
    for (const auto& name : theirs)
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + name)) << name;
}

} // namespace
