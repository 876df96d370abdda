// What the research endpoint and the analytics service receive from the app.
#include "AppFixture.h"
#include "LogCapture.h"

#include "engagement/qzAnalytics.h"
#include "runtime/Storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <set>

namespace {

using qztest::AppFixture;
using qztest::ContentServer;
using qztest::DecodedHit;
using qztest::FakeDevice;
using qztest::HarnessOptions;
using qztest::LogCapture;

// Drives the app's main object through a fixture and checks what leaves it: block reports as
// fields received on the research path, and analytics hits as the fixture decodes them. Two of the
// research tests start from HebrewUser, whose gender, level, age and name must be set before a
// report is made because they end up in the record. Records travel asynchronously, so a test
// tracks, waits with waitForRecords and then reads records(). Analytics hits can be read straight
// after the call that makes them. This set holds the field names a record must have, no more and
// no fewer.
const std::set<std::string> kRecordFields { "app_name", "app_ver", "app_lang", "user_id", "user_id_alt", "user_locale", "user_gender",
    "user_age", "user_os", "user_device", "user_alt", "game_type", "level_name", "level_number", "theme_code", "block_num", "state_text",
    "state_text_len", "state_positive", "num_errors", "num_touches", "time_respond", "time_clear", "throw_velocity", "is_sound_on",
    "is_from_push", "assess_score", "assess_full", "is_last_block", "user_mood", "positive_chance", "assess_change", "relevancy",
    "comments" };

// "I succeed" in Hebrew: nine UTF-16 units.
const char* kHebrewStatement = "\xD7\x90\xD7\xA0\xD7\x99 \xD7\x9E\xD7\xA6\xD7\x9C\xD7\x99\xD7\x97";

// The records the research endpoint received, each as its decoded fields.
std::vector<httplib::Params> records(AppFixture& app) {
    std::vector<httplib::Params> out;
    for (auto& r : app.server.received(ContentServer::kResearchPath))
        out.push_back(r.params);
    return out;
}

// Lets the app run until at least count requests have arrived. A surplus record does not fail the
// wait, so callers check the exact number afterwards.
bool waitForRecords(AppFixture& app, size_t count)
{
    return app.h.runUntil([&] { return app.server.received(ContentServer::kResearchPath).size() >= count; });
}

// A missing field reads as "<absent>", so it cannot pass for one that was sent empty, as user_alt
// is. If a name came twice only one of its values is seen, which is why the tests check the number
// of fields too.
std::string value(const httplib::Params& fields, const std::string& name)
{
    auto it = fields.find(name);
    return it == fields.end() ? "<absent>" : it->second;
}

// A female user on a Hebrew phone, in level 1 of the loaded content.
struct HebrewUser {
    AppFixture app;
    HebrewUser() : app(options())
    {
        app.start();
        if (!app.loadContent()) {
            // An ASSERT macro cannot be used in a constructor, so the failure is recorded here and
            // the rest of the setup is skipped. The test's own body still runs.
            ADD_FAILURE() << "the content did not arrive";
            return;
        }
        // Comes back in the record as user_gender "F".
        app.main->selectGender("b_1");
        // Set before the statements are made; the records then carry level_number "1" and the name
        // "First steps".
        app.state().CURRENT_LEVEL = 1;
        app.main->createLevelStatements();
        app.state().updateUserAge(34, "Dana");
    }
    static HarnessOptions options()
    {
        HarnessOptions o;
        // This locale is what the record shows as user_locale "he-IL" and app_lang "he".
        o.device = FakeDevice::android("he-IL");
        return o;
    }
};

TEST(Telemetry, ABlockRecordCarriesExactlyTheThirtyFourFieldsWithTheirValues)
{
    HebrewUser user;
    AppFixture& app = user.app;
    // The goal decides is_last_block: block 5 of 5 must give "1", so another goal in the content
    // would make the expectations below meaningless.
    ASSERT_EQ(app.state().CURRENT_LEVEL_BLOCKS_GOAL, 5) << "the level's \"num correct\"";

    qz::BlockReport report;
    report.blockNum = 5;
    report.stateText = kHebrewStatement;
    report.statePositive = "true";
    report.numErrors = 2;
    report.numTouches = 3;
    report.timeRespond = 1.25;
    // 0.1 has no exact binary value; the expected text "0.1" rules out a number written with all
    // its stored digits.
    report.timeClear = 0.1;
    report.throwVelocity = 3;
    report.gameType = "level";
    app.main->trackQZBlock(report);
    ASSERT_TRUE(waitForRecords(app, 1));

    auto received = records(app);
    ASSERT_EQ(received.size(), 1u);
    const httplib::Params& fields = received[0];
    // A set drops repeated names, so a field sent twice shows up only in the size comparison that
    // follows it.
    std::set<std::string> names;
    for (auto& [name, v] : fields)
        names.insert(name);
    EXPECT_EQ(names, kRecordFields);
    EXPECT_EQ(fields.size(), kRecordFields.size()) << "each field once";

    // Fields without a value are still sent: user_alt and relevancy arrive empty and assess_score
    // as one space. The Hebrew text takes 17 bytes in UTF-8, but state_text_len counts UTF-16
    // units and gives 9.
    const std::pair<const char*, std::string> expected[] = {
        { "app_name", ContentServer::kBundleId },
        { "app_ver", "1.0.0" },
        { "app_lang", "he" },
        { "user_id", app.state().USER_ID },
        { "user_id_alt", "var-he" },
        { "user_locale", "he-IL" },
        { "user_gender", "F" },
        { "user_age", "34" },
        { "user_os", "AND 33,0,0,0" },
        { "user_device", "samsung" },
        { "user_alt", "" },
        { "game_type", "level" },
        { "level_name", "First steps" },
        { "level_number", "1" },
        { "theme_code", app.state().CURRENT_TOPIC },
        { "block_num", "5" },
        { "state_text", kHebrewStatement },
        { "state_text_len", "9" },
        { "state_positive", "true" },
        { "num_errors", "2" },
        { "num_touches", "3" },
        { "time_respond", "1.25" },
        { "time_clear", "0.1" },
        { "throw_velocity", "3" },
        { "is_sound_on", "true" },
        { "is_from_push", "false" },
        { "assess_score", " " },
        { "assess_full", "0" },
        { "is_last_block", "1" },
        { "user_mood", "3" },
        { "positive_chance", "NaN" },
        { "assess_change", "0" },
        { "relevancy", "" },
        { "comments", "Dana" },
    };
    for (auto& [name, v] : expected)
        EXPECT_EQ(value(fields, name), v) << name;
    // The table compares user_id with the state it was taken from, which would hold for a
    // malformed id too, so its shape is checked here: digits, an underscore, digits.
    EXPECT_TRUE(std::regex_match(value(fields, "user_id"), std::regex("[0-9]+_[0-9]+")));
}

TEST(Telemetry, RecordTextsAndNumbersArriveExactlyAsGiven)
{
    struct Case {
        const char* text;
        int blockNum;
        double timeRespond, throwVelocity;
        const char* length;
        const char* lastBlock;
        const char* respond;
        const char* velocity;
    };
    // The texts hold characters that have a meaning in a URL and must arrive unchanged. Lengths
    // are in UTF-16 units: "I ", the emoji and " it" make 2 + 2 + 3 = 7. Against a goal of 5,
    // block 5 is the last and block 6 is not, so the goal must be met exactly. Numbers keep the
    // digits needed to read them back, and 1e21 switches to exponent form.
    const Case cases[] = {
        { "5 + 5 = 10 & 100% sure", 4, 0.5, -12.75, "22", "0", "0.5", "-12.75" },
        { "I \xF0\x9F\x98\x80 it", 1, 2.0 / 3, 1e21, "7", "0", "0.6666666666666666", "1e+21" }, // the emoji counts 2
        { "a&b=c?d#e f", 5, 0, 0, "11", "1", "0", "0" },
        { "", 6, 10, 1000, "0", "0", "10", "1000" },
    };
    HebrewUser user;
    AppFixture& app = user.app;
    for (const Case& c : cases) {
        qz::BlockReport report;
        report.blockNum = c.blockNum;
        report.stateText = c.text;
        report.statePositive = "false";
        report.timeRespond = c.timeRespond;
        report.throwVelocity = c.throwVelocity;
        report.gameType = "level";
        app.main->trackQZBlock(report);
    }
    ASSERT_TRUE(waitForRecords(app, std::size(cases)));
    auto received = records(app);
    ASSERT_EQ(received.size(), std::size(cases));
    // Several records may be in flight at once: match them by their block numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The block numbers 4, 1, 5 and 6 are all different, so each case finds its own record.
        // Keep them so when adding a case.
        auto it = std::find_if(received.begin(), received.end(), [&](auto& f) { return value(f, "block_num") == std::to_string(c.blockNum); });
        ASSERT_NE(it, received.end());
        EXPECT_EQ(value(*it, "state_text"), c.text);
        EXPECT_EQ(value(*it, "state_text_len"), c.length);
        EXPECT_EQ(value(*it, "is_last_block"), c.lastBlock);
        EXPECT_EQ(value(*it, "time_respond"), c.respond);
        EXPECT_EQ(value(*it, "throw_velocity"), c.velocity);
        EXPECT_EQ(value(*it, "state_positive"), "false");
        EXPECT_EQ(it->size(), kRecordFields.size());
    }
}

TEST(Telemetry, AFailedRecordIsKeptQuietly)
{
    AppFixture app;
    // Only the research address is changed, so the content must still load.
    app.settings.researchUrl = "http://127.0.0.1:1/appdata/qzblockdata2018.php"; // nobody listens there
    app.start();
    ASSERT_TRUE(app.loadContent());
    qz::BlockReport report;
    report.blockNum = 1;
    report.stateText = "Lost";
    app.main->trackQZBlock(report);
    // Counted after the report is tracked, so the comparison sees only what the failure itself
    // adds to the stage.
    size_t children = app.main->numChildren();
    EXPECT_TRUE(app.h.runUntil([&] { return app.h.http().activeCount() == 0; }));
    // The request has ended by now; a few more frames give a message the chance to appear before
    // the children are counted again.
    app.h.advanceFrames(5);
    EXPECT_EQ(app.main->numChildren(), children) << "no message for the user";
    EXPECT_EQ(app.main->outbox()->pendingHits(qz::qzOutbox::Channel::Research), 1u) << "kept to be sent again";
}

// --- Analytics -----------------------------------------------------------------------------

TEST(Analytics, EventsLeaveOutAnEmptyLabelAndADefaultValueAndCutRealsToWholeNumbers)
{
    struct Case {
        const char* category;
        const char* action;
        const char* label;
        double value;
        const char* sentLabel; // null: no el field
        const char* sentValue; // null: no ev field
    };
    // A value of -1 is the default and is left out, while 0 is a real value and is sent as "0".
    // Fractions are cut towards zero: 2.9 gives "2" and 90.7 gives "90". The cut comes before the
    // test for leaving out, so -0.5 becomes 0 and is sent. NaN has no whole number, so ev is left
    // out.
    const Case cases[] = {
        { "Menu", "Tap", "", -1, nullptr, nullptr },
        { "Menu", "Button", "b lang", -1, "b lang", nullptr },
        { "Push", "Toggle", "Off", 0, "Off", "0" },
        { "Push", "Toggle", "On", 1, "On", "1" },
        { "Block", "Approach", "I can learn", 2.9, "I can learn", "2" },
        { "Block", "Reject", "5 + 5 = 10 & more", 0.99, "5 + 5 = 10 & more", "0" },
        { "Stars", "won", "Level 3", 3, "Level 3", "3" },
        { "Quit", "Game", "Level", 12, "Level", "12" },
        { "App", "Activate", "running time", 90.7, "running time", "90" },
        { "Block", "Approach", "cut, then compared", -0.5, "cut, then compared", "0" },
        { "Block", "Approach", "not a number", std::nan(""), "not a number", nullptr },
    };
    AppFixture app;
    app.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.action + " " + c.label);
        // Starting the app already sends a hit, so each case counts from the current number and
        // expects exactly one more.
        size_t before = app.hits().size();
        app.main->trackEvent(c.category, c.action, c.label, c.value);
        auto hits = app.hits();
        ASSERT_EQ(hits.size(), before + 1);
        const DecodedHit& hit = hits.back();
        EXPECT_EQ(hit["t"], "event");
        EXPECT_EQ(hit["ec"], c.category);
        EXPECT_EQ(hit["ea"], c.action);
        // Presence is checked apart from content, so a label sent empty fails where none should be
        // sent.
        EXPECT_EQ(hit.has("el"), c.sentLabel != nullptr);
        if (c.sentLabel) {
            EXPECT_EQ(hit["el"], c.sentLabel);
        }
        EXPECT_EQ(hit.has("ev"), c.sentValue != nullptr);
        if (c.sentValue) {
            EXPECT_EQ(hit["ev"], c.sentValue);
        }
    }
    // Left out: the default value, and nothing else.
    app.main->trackEvent("Menu", "Tap");
    // The defaulted arguments must act like the "" and -1 written out in the first case.
    EXPECT_FALSE(app.hits().back().has("ev"));
    EXPECT_FALSE(app.hits().back().has("el"));
}

// The name passed to trackView must come back unchanged as dp, spaces included.
TEST(Analytics, PageViewsCarryTheirPath)
{
    AppFixture app;
    app.start();
    for (const char* name : { "Level 4", "Main Menu", "Toolbox Game 7" }) {
        app.main->trackView(name);
        DecodedHit hit = app.hits().back();
        EXPECT_EQ(hit["t"], "pageview");
        EXPECT_EQ(hit["dp"], name);
    }
}

TEST(Analytics, EveryHitNamesTheServiceVersionPropertyClientAndUser)
{
    AppFixture app;
    app.start();
    app.main->trackView("Level 1");
    app.main->trackEvent("Menu", "Button", "b map");
    ASSERT_TRUE(app.loadContent());
    app.main->trackEvent("Stars", "won", "Level 1", 2);
    auto hits = app.hits();
    // One hit comes from the start of the app and three from the calls above; loading the content
    // adds none.
    ASSERT_EQ(hits.size(), 4u);
    // The form of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::string cid = hits[0]["cid"];
    EXPECT_TRUE(std::regex_match(cid, uuid)) << cid;
    for (const DecodedHit& hit : hits) {
        EXPECT_EQ(hit.endpoint, app.settings.analyticsUrl);
        EXPECT_EQ(hit["v"], "1");
        EXPECT_EQ(hit["tid"], app.settings.analyticsProperty);
        EXPECT_EQ(hit["cid"], cid);
        EXPECT_EQ(hit["uid"], app.state().USER_ID);
        EXPECT_EQ(hit["sr"], "320x568");
        EXPECT_EQ(hit["ul"], "en-us");
        EXPECT_EQ(hit["fl"], "AND 33,0,0,0");
    }
}

TEST(Analytics, TheClientIdIsKeptInItsOwnFileAcrossLaunches)
{
    std::string dir = (std::filesystem::temp_directory_path() / "qz-apptest-cid-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so dir holds the created directory from
    // here on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    HarnessOptions first;
    first.storageDirectory = dir;
    // Copied after the directory is set, so both launches share it and differ only in the seed.
    HarnessOptions second = first;
    second.seed = 99; // another run's random numbers: the id must come from the file
    std::string cid;
    {
        // The inner block destroys the first app before the second opens the same directory, as a
        // real relaunch would.
        AppFixture app(first);
        app.start();
        cid = app.hits().front()["cid"];
        EXPECT_EQ(app.h.storage().readText(qz::qzAnalytics::kClientIdFile).value_or(""), cid);
    }
    {
        AppFixture app(second);
        app.start();
        EXPECT_EQ(app.hits().front()["cid"], cid);
        EXPECT_EQ(app.hits().front()["uid"], app.state().USER_ID);
    }
    std::error_code ignored;
    // With an error_code, remove_all does not throw for a file it cannot delete, so a failed
    // cleanup does not fail the test.
    std::filesystem::remove_all(dir, ignored);
}

TEST(Analytics, CallsBeforeTheClientStartsAreLoggedAndDropped)
{
    AppFixture app;
    // Must exist before the two calls, or their log lines would be missed.
    LogCapture log;
    auto notStarted = std::make_shared<qz::qzMain>(app.h.runtime(), app.settings); // never put on the stage
    notStarted->trackEvent("Menu", "Tap");
    notStarted->trackView("Main Menu");
    EXPECT_TRUE(app.h.analytics().hits.empty());
    // A dropped trackView is logged under the "trackEvent: " prefix too, hence two lines.
    EXPECT_EQ(log.countStartingWith("trackEvent: "), 2u);
}

} // namespace
