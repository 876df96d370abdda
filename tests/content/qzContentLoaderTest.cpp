// The content loader on its own, with a recording listener in place of the app, against a loopback
// content host: the three steps in order and what each tells the listener, each step's failures
// and the retry of exactly that step, the kept tables, and the gateway's steps.
#include "Harness.h"
#include "PipelineServer.h"

#include "content/qzContentLoader.h"
#include "content/qzStatementBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using qz::ContentStep;
using qz::qzContentLoader;
using qztest::ServerFault;

// Stands in both rows of the fixture's master table and is also given to the loader. The two have
// to match, or the loader would find no row for the app.
const char* const kBundle = "com.example.qz";

// Records what the loader tells, as short lines.
struct RecordingListener : qz::qzContentListener {
    // The last value comes back as the "seed=4242" that ends each table address. The language is
    // the part that changes during a test, when the loader falls back.
    qz::ContentContext context { "en", "en", 0.5, 4242 };
    // Tests compare this list as a whole, so the order of calls matters as much as their content.
    // Log lines are kept apart to leave these comparisons undisturbed.
    std::vector<std::string> events;
    std::vector<std::string> logLines;
    qz::LanguageList languages;
    std::string failureText;
    // Counts finished loads and is not reset between them, so a test that loads twice has to wait
    // for the value 2.
    int loaded = 0;

    // Answers with the context as it stands now, so a language changed by the fallback is what the
    // loader gets the next time it asks.
    qz::ContentContext contentContext() const override { return context; }
    void contentLog(const std::string& line) override { logLines.push_back(line); }
    void contentLoading(bool shown) override { events.push_back(shown ? "loading" : "done"); }
    // The language list arrives even when no row was found, so it is stored in both cases.
    void contentMasterRead(const qz::LanguageList& list, bool rowFound) override
    {
        languages = list;
        events.push_back(rowFound ? "master" : "master without a row");
    }
    void contentLanguageFellBack(const std::string& language) override
    {
        // The listener has to take over the new language itself; otherwise contentContext would go
        // on reporting the one without content.
        context.language = language;
        events.push_back("fell back to " + language);
    }
    void contentLevelsRead(int totalLevels) override { events.push_back("levels " + std::to_string(totalLevels)); }
    // The suffix makes the offer of kept tables part of the event text, so an expected "failed
    // levels" also asserts that nothing was offered.
    void contentFailed(ContentStep step, const std::string& text, bool offerKeptTables) override
    {
        failureText = text;
        events.push_back(std::string("failed ") + stepName(step) + (offerKeptTables ? " (kept tables offered)" : ""));
    }
    // A null pointer means the tables came over the network; otherwise it names the kept set that
    // was read.
    void contentLoaded(const qz::KeptTables* kept) override
    {
        ++loaded;
        events.push_back(kept ? "loaded from kept " + kept->language : "loaded");
    }
    void contentLevelArrived(int level) override { events.push_back("level " + std::to_string(level)); }

    // The switch has no default, so a compiler can warn when a step is added without a name here.
    // The last return covers values outside the enumeration.
    static const char* stepName(ContentStep step)
    {
        switch (step) {
        case ContentStep::Master: return "master";
        case ContentStep::Levels: return "levels";
        case ContentStep::Statements: return "statements";
        case ContentStep::Level: return "level";
        }
        return "?";
    }
};

// A plain class and not a test base, so each test creates its own server, content and loader. The
// constructor only prepares: nothing is requested until getData, which leaves a test time to
// change bodies, addresses or the language.
class LoaderFixture {
public:
    explicit LoaderFixture(bool useGateway = false)
    {
        // These addresses are written into the master table below, so they must be made first.
        // They already carry a query, and the loader's seed follows as a further parameter.
        levelsUrl = server.url("/levels?gid=1");
        statementsUrl = server.url("/statements?gid=2");
        // One row each for "en" and "he", both pointing to the same levels and statements. There
        // is no row for "fr", which the fallback test relies on.
        master = std::string("bundle,language,c2,c3,c4,c5,variation,language name,levels,statements,b ok\r\n") + kBundle
            + ",en,,,,,en-a,English," + levelsUrl + "," + statementsUrl + ",Okay\r\n" + kBundle + ",he,,,,,he-a,Hebrew," + levelsUrl + ","
            + statementsUrl + ",OK\r\n";
        // Two levels with a single topic column, which is where the expected "levels 2" and a
        // MAX_TOPICS of 1 come from.
        levels = "level name,1 star,Topic 1\r\nFirst,60,work\r\nSecond,,home\r\n";
        statements = "module,language,topic,neg m,neg f,pos m,pos f\r\n"
                     "m,en,work,neg work m,neg work f,pos work m,pos work f\r\nm,en,home,neg home m,neg home f,pos home m,pos home f\r\n";
        server.setBody("master", master);
        server.setBody("levels", levels);
        server.setBody("statements", statements);
        loader = std::make_shared<qzContentLoader>(h.http(), listener, content, bank, kBundle, useGateway);
        loader->masterKeyURL = server.url("/master?gid=0");
        loader->gatewayURL = server.url("/gateway");
    }

    bool runUntil(const std::function<bool()>& done) { return h.runUntil(done, 6000); }
    // Earlier failures stay in the event list, so a retry passes the number already there: with 1,
    // the wait ends at a second failure or at a load. It cannot wait for a second load, because
    // one finished load already satisfies it.
    bool runUntilLoadedOrFailed(size_t failuresBefore = 0)
    {
        return runUntil([&] { return listener.loaded > 0 || failures() > failuresBefore; });
    }
    size_t failures() const
    {
        // Searching backwards from position 0 can match only at the start, so this counts the
        // events that begin with "failed", whichever step they name.
        size_t n = 0;
        for (const std::string& e : listener.events)
            n += e.rfind("failed", 0) == 0;
        return n;
    }

    // The original texts are kept so that a test can put a good body back after breaking it and
    // can compare what the loader stored.
    std::string master, levels, statements, levelsUrl, statementsUrl;
    // Gone in the reverse order: the loader before the harness whose HTTP client it uses, that
    // before the server.
    qztest::PipelineServer server;
    qztest::Harness h;
    RecordingListener listener;
    qz::qzContent content;
    qz::qzStatementBank bank;
    std::shared_ptr<qzContentLoader> loader;
};

TEST(ContentLoader, EachStepTellsItsOutcomeAndStartsTheNext)
{
    LoaderFixture f;
    f.loader->getData();
    ASSERT_TRUE(f.runUntilLoadedOrFailed());
    // Each of the three requests is enclosed by its own "loading" and "done", and its outcome is
    // told only after "done", before the next step starts.
    EXPECT_EQ(f.listener.events, (std::vector<std::string> { "loading", "done", "master", "loading", "done", "levels 2", "loading", "done", "loaded" }));
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "master", "levels", "statements" }));
    for (const auto& request : f.server.requests())
        EXPECT_TRUE(request.target.ends_with("&seed=4242")) << request.target;
    // What each step stored, read once where it arrived.
    EXPECT_EQ(f.content.appText("b ok"), "Okay");
    EXPECT_EQ(f.content.variationName, "en-a");
    EXPECT_EQ(f.listener.languages, (qz::LanguageList { { "en", "English" }, { "he", "Hebrew" } }));
    EXPECT_EQ(f.content.totalLevels(), 2);
    EXPECT_EQ(f.content.MAX_TOPICS, 1);
    EXPECT_EQ(f.content.level(1).starLimits[0], 60);
    EXPECT_EQ(f.bank.statements().size(), 2u);
    // The texts as they came, for keeping on the device.
    auto arrived = f.loader->arrivedTables("en");
    // The optional must hold a value before it is read below. The texts are compared exactly, line
    // endings included, because they are meant to be stored as they came.
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->master, f.master);
    EXPECT_EQ(arrived->statements, f.statements);
}

TEST(ContentLoader, ALanguageWithoutContentFallsBackToTheDefaultOnTheSameTable)
{
    LoaderFixture f;
    f.listener.context.language = "fr";
    f.loader->getData();
    ASSERT_TRUE(f.runUntilLoadedOrFailed());
    // No second "loading" stands between the fallback and the final "master", which shows that the
    // table already in hand was searched again.
    EXPECT_EQ(std::vector<std::string>(f.listener.events.begin(), f.listener.events.begin() + 5),
        (std::vector<std::string> { "loading", "done", "master without a row", "fell back to en", "master" }));
    EXPECT_EQ(f.server.count("master"), 1) << "the same table is read again, not fetched";
    EXPECT_EQ(f.listener.loaded, 1);
}

// One way for a step to go wrong: either the transport fails or a body arrives that holds nothing
// usable. The event and the text are what the listener must have received last.
struct StepFailure {
    const char* name;
    std::string key; // the table that fails
    std::optional<ServerFault> fault; // none: the body below arrives instead
    std::string body;
    std::string event;
    std::string text;
};

// Lets the test framework print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const StepFailure& c) { return out << c.name; }

class LoaderStepFailure : public ::testing::TestWithParam<StepFailure> { };

TEST_P(LoaderStepFailure, IsToldWithItsTextAndTheRetryRepeatsOnlyThatStep)
{
    const StepFailure& c = GetParam();
    LoaderFixture f;
    if (c.fault)
        f.server.failNext(c.key, *c.fault);
    else
        f.server.setBody(c.key, c.body);
    f.loader->getData();
    ASSERT_TRUE(f.runUntilLoadedOrFailed());
    ASSERT_EQ(f.listener.events.back(), c.event);
    EXPECT_EQ(f.listener.failureText, c.text);
    EXPECT_EQ(f.listener.events[f.listener.events.size() - 2], "done") << "the overlay goes before the failure is told";
    EXPECT_EQ(f.listener.loaded, 0);

    // Taken before the clock moves, this list serves twice: to show that waiting sends no further
    // request, and as the start of the sequence expected after the retry.
    const std::vector<std::string> before = f.server.keys();
    EXPECT_EQ(before.back(), c.key);
    f.h.advanceSeconds(3);
    EXPECT_EQ(f.server.keys(), before) << "nothing is retried by itself";

    // Puts the good table back for the step that failed. After a transport fault the body was
    // never changed, so this does no harm there.
    f.server.setBody(c.key, c.key == "master" ? f.master : c.key == "levels" ? f.levels : f.statements);
    f.loader->getData();
    ASSERT_TRUE(f.runUntilLoadedOrFailed(1));
    EXPECT_EQ(f.listener.loaded, 1) << f.listener.events.back();
    // The failed table is asked for again, then those later ones that were not reached. A levels
    // failure gives master, levels, levels, statements; a statements failure gives master, levels,
    // statements, statements.
    std::vector<std::string> expected = before;
    expected.push_back(c.key);
    for (const char* later : { "levels", "statements" })
        if (std::find(expected.begin(), expected.end(), later) == expected.end())
            expected.push_back(later);
    EXPECT_EQ(f.server.keys(), expected);
}

// Transport faults share one text whatever the step, while a body without usable rows has a text
// for its step. A web page arrives intact, so it counts as missing content and not as a transport
// failure. The lambda's names must be unique and plain, as they become part of the test names.
INSTANTIATE_TEST_SUITE_P(EveryStep, LoaderStepFailure,
    ::testing::Values(StepFailure { "MasterHttp500", "master", ServerFault::ServerError, "", "failed master (kept tables offered)", qzContentLoader::kIoFailure },
        StepFailure { "MasterWithoutThisApp", "master", std::nullopt, "bundle,language\r\nother.app,en\r\n", "failed master (kept tables offered)",
            qzContentLoader::kNoContentFailure },
        StepFailure { "MasterAWebPage", "master", std::nullopt, "<!DOCTYPE html><html><body>Sign in</body></html>", "failed master (kept tables offered)",
            qzContentLoader::kNoContentFailure },
        StepFailure { "LevelsHttp404", "levels", ServerFault::NotFound, "", "failed levels (kept tables offered)", qzContentLoader::kIoFailure },
        StepFailure { "LevelsCutShort", "levels", ServerFault::ResetMidBody, "", "failed levels (kept tables offered)", qzContentLoader::kIoFailure },
        StepFailure { "LevelsOnlyAHeader", "levels", std::nullopt, "level name,1 star\r\n", "failed levels (kept tables offered)",
            qzContentLoader::kNoLevelsFailure },
        StepFailure { "StatementsHttp500", "statements", ServerFault::ServerError, "", "failed statements (kept tables offered)",
            qzContentLoader::kIoFailure },
        StepFailure { "StatementsNone", "statements", std::nullopt, "module,language,topic,neg m,neg f,pos m,pos f\r\n", "failed statements (kept tables offered)",
            qzContentLoader::kNoStatementsFailure }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentLoader, AnAddressThatCannotBeRequestedFailsAtOnceWithoutOfferingKeptTables)
{
    LoaderFixture f;
    // Only http addresses of the test server are used elsewhere; this one has another scheme, so
    // no request can be started for it.
    f.loader->masterKeyURL = "file:///etc/passwd?";
    f.loader->getData();
    // Read without running the harness, so the failure must be told within getData itself. "done"
    // comes without a "loading" before it.
    EXPECT_EQ(f.listener.events, (std::vector<std::string> { "done", "failed master" }));
    EXPECT_EQ(f.listener.failureText, qzContentLoader::kStartFailure);
    EXPECT_TRUE(f.server.keys().empty());
}

TEST(ContentLoader, KeptTablesLoadWithoutTheNetworkAndAreNoWayOutWhenTheyFail)
{
    LoaderFixture f;
    // The set holds the language followed by the three texts in the order the steps read them. The
    // result is checked straight after the call, with no event loop in between.
    f.loader->loadKeptTables({ "en", f.master, f.levels, f.statements });
    EXPECT_EQ(f.listener.loaded, 1) << "read at once";
    EXPECT_EQ(f.listener.events.back(), "loaded from kept en");
    EXPECT_TRUE(f.server.keys().empty());
    EXPECT_FALSE(f.loader->isLoadingKeptTables());
    EXPECT_FALSE(f.loader->arrivedTables("en")) << "nothing came from the network to keep";
    EXPECT_EQ(f.content.totalLevels(), 2);

    // A kept set whose statements are gone: the failure offers no kept tables, and the retry asks
    // the network for the failed step.
    f.listener.events.clear();
    // The statements text has a header and no rows, so the first two steps succeed and the last
    // one fails.
    f.loader->loadKeptTables({ "en", f.master, f.levels, "topic\r\n" });
    EXPECT_EQ(f.listener.events.back(), "failed statements");
    EXPECT_FALSE(f.loader->isLoadingKeptTables());
    f.loader->getData();
    // One load is already counted from the first half of the test, so the shared helper would
    // return at once; this waits for the second.
    ASSERT_TRUE(f.runUntil([&] { return f.listener.loaded == 2; }));
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "statements" }));
}

// --- The gateway ---------------------------------------------------------------------------

class GatewayLoader : public LoaderFixture {
public:
    // Turns on gateway mode in the base class, then adds the gateway's answers. The master and
    // levels tables stay on the server, and the expected keys show that they are not asked for.
    GatewayLoader()
        : LoaderFixture(true)
    {
        // App texts come under names with underscores. The statements entry points to the ordinary
        // table, which is why that step still appears as "statements", while the levels come from
        // the map answer.
        server.setBody("gateway", R"({"1":{"b_ok":"Okay","levels":"unused","statements":")" + statementsUrl
                + R"("},"app_languages":[{"lang":"en","name":"English"}]})");
        // The first level lacks "1_star" and the second has it, which gives the gateway tests one
        // level of each kind: still to be completed, and already loaded.
        server.setBody("gateway:map", R"([{"level_name":"First","Topic_1":"work"},{"level_name":"Second","1_star":"30"}])");
    }
};

TEST(ContentLoaderGateway, MasterAndMapComeFromTheGatewayWithoutAnOverlay)
{
    GatewayLoader f;
    f.loader->getData();
    ASSERT_TRUE(f.runUntilLoadedOrFailed());
    // The first "loading" belongs to the statements; the two gateway phases before it report only
    // their outcomes.
    EXPECT_EQ(f.listener.events, (std::vector<std::string> { "master", "levels 2", "loading", "done", "loaded" }));
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "gateway", "gateway:map", "statements" }));
    EXPECT_EQ(f.content.appText("b ok", true), "Okay");
    EXPECT_EQ(f.content.level(1).name, "First");
    EXPECT_FALSE(f.loader->isLevelLoaded(1)) << "no \"1 star\": its full data is still to come";
    EXPECT_TRUE(f.loader->isLevelLoaded(2));
}

TEST(ContentLoaderGateway, AFailedPhaseIsRetriedAloneAndALevelsDataArrivesOnRequest)
{
    GatewayLoader f;
    f.server.failNext("gateway:map", ServerFault::ServerError);
    f.loader->getData();
    ASSERT_TRUE(f.runUntilLoadedOrFailed());
    EXPECT_EQ(f.listener.events.back(), "failed levels") << "the gateway offers no kept tables";
    EXPECT_EQ(f.listener.failureText, qzContentLoader::kGatewayFailure);
    f.loader->getData();
    ASSERT_TRUE(f.runUntilLoadedOrFailed(1));
    // The map phase appears twice and the first phase once, so the retry kept what had already
    // arrived.
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "gateway", "gateway:map", "gateway:map", "statements" }));

    // A level's data: its answer replaces the record, and an answer that is not JSON names its phase.
    f.server.setBody("gateway:1", "Service unavailable");
    // Waits below look at the last event, because the load counter is already above zero by now.
    f.loader->requestLevel(1);
    ASSERT_TRUE(f.runUntil([&] { return f.listener.events.back() == "failed level"; }));
    // Only the beginning of the log line is compared, so what follows the phase name may vary.
    EXPECT_EQ(f.listener.logLines.back().rfind("The gateway answered with something that is not JSON (phase LEVEL)", 0), 0u) << f.listener.logLines.back();
    EXPECT_FALSE(f.loader->isLevelLoaded(1));
    // The record comes wrapped in an object and includes "1_star", so the level now counts as
    // loaded and its name and limit are taken from this answer.
    f.server.setBody("gateway:1", R"({"0":{"level_seq":"1","level_name":"First, in full","1_star":"45"}})");
    f.loader->requestLevel(1);
    ASSERT_TRUE(f.runUntil([&] { return f.listener.events.back() == "level 1"; }));
    EXPECT_TRUE(f.loader->isLevelLoaded(1));
    EXPECT_EQ(f.content.level(1).name, "First, in full");
    EXPECT_EQ(f.content.level(1).starLimits[0], 45);
    EXPECT_EQ(f.server.requests().back().params.find("level")->second, "1");
}

} // namespace
