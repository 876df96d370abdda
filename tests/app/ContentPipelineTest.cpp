// The content pipeline of the real app against a real loopback content host: the order of the three
// table requests, each kind of failure with its message and retry, the choice of the master row,
// genders, a language change and the gateway path.
#include "PipelineFixture.h"

#include "content/qzContentLoader.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "ui/qzUtils.h"

#include <optional>

namespace {

using qztest::HarnessOptions;
using qztest::LoopbackServer;
using qztest::PipelineFixture;
using qztest::ServerFault;

// The menu expected whenever the master row's "menu buttons" cell is absent or too short to be
// used.
const std::vector<std::string> kDefaultMenu { "b map", "b sound on", "b about", "b tutorial", "b push on", "b survey", "b lang" };

// The locale has to be in the options before the fixture is built from them, because the app
// chooses its master row by the device's language.
HarnessOptions withLocale(const std::string& locale)
{
    HarnessOptions options;
    options.device.setLocale(locale);
    return options;
}

// Listed in the order in which the tables are requested. FailureCase::step indexes both this list
// and kTablePaths, so the two must keep the same order and length.
const std::vector<std::string> kTableKeys { "master", "levels", "statements" };
// The targets of the English row without their seed, which seedSuffix adds. The Hebrew row's level
// table has a different address, with "&lang=he" in it.
const std::vector<std::string> kTablePaths { "/master?gid=0&single=true&output=csv", "/levels?gid=1&single=true&output=csv",
    "/statements?gid=2&single=true&output=csv" };

// The seed belongs to the app object, so the expected target can only be put together after the
// fixture has started.
std::string seedSuffix(const qz::qzMain& app) { return "&seed=" + std::to_string(app.seed); }

// --- Order of the requests -----------------------------------------------------------------

TEST(ContentPipelineTest, TablesAreRequestedOneAfterAnotherWithOneSeed)
{
    PipelineFixture f;
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded()) << f.h.describeTree();

    auto requests = f.server.requests();
    // Asserted rather than expected: the loop below indexes kTablePaths by request, and a fourth
    // request would read past its end.
    ASSERT_EQ(f.server.keys(), kTableKeys);
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].target);
        EXPECT_EQ(requests[i].target, kTablePaths[i] + seedSuffix(*f.app));
        if (i > 0) {
            EXPECT_GE(requests[i].started, requests[i - 1].ended) << "a table was requested before the previous one had arrived";
        }
    }
    // Backs up the time comparison in the loop: no moment of the run had two requests open.
    EXPECT_LE(f.mostInFlight, 1u);
    EXPECT_EQ(f.logged("All Data loaded."), 1);
    EXPECT_FALSE(f.loadingShown());
    EXPECT_EQ(f.state().TOTAL_LEVELS, 2);
    EXPECT_EQ(f.app->bank.statements().size(), 2u);
}

TEST(ContentPipelineTest, MasterAddressWithoutQueryGetsTheSeedAppendedAsIs)
{
    PipelineFixture f;
    f.settings.masterUrl = f.server.url("/master");
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());
    ASSERT_FALSE(f.server.requests().empty());
    // The seed is joined with "&" even though the address has no "?", so the target is
    // "/master&seed=" and the number, with no query part at all.
    EXPECT_EQ(f.server.requests()[0].target, "/master" + seedSuffix(*f.app));
}

// --- Failures and their retry --------------------------------------------------------------

enum class Failure { Refused, UntrustedTls, NotFound, ServerError, Stall, ResetMidBody, OverCap, Drip };

// One way of failing at one of the three table requests, with the message the user should then
// see.
struct FailureCase {
    std::string name;
    Failure failure;
    size_t step; // index into kTableKeys
    std::string message;
};

// Lets GoogleTest print a failing parameter by its name; without an operator it would dump the
// object's bytes. The other case types below have one for the same reason.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class TableFailureTest : public ::testing::TestWithParam<FailureCase> { };

// Makes one request fail, either through an address that can't be reached or through a fault of
// the content server. It then checks the message, that nothing happens without a tap, and that the
// tap repeats the failed request and goes on from there, leaving the earlier tables alone.
TEST_P(TableFailureTest, ShowsItsMessageAndOkRepeatsOnlyTheFailedStep)
{
    const FailureCase& c = GetParam();
    const std::string key = kTableKeys[c.step];
    // Addresses where nobody answers, or answers with a certificate nobody trusts.
    std::optional<qztest::RefusingPort> refusing;
    // Both ports are declared before the fixture and so outlive it. As optionals they are opened
    // only in the case that needs one.
    std::optional<qztest::UntrustedTlsPort> tls;
    std::string unreachable;
    if (c.failure == Failure::Refused) {
        refusing.emplace();
        unreachable = refusing->url(kTablePaths[c.step]);
    } else if (c.failure == Failure::UntrustedTls) {
        tls.emplace();
        unreachable = tls->url(kTablePaths[c.step]);
    }

    PipelineFixture f;
    std::string live = f.server.url(kTablePaths[c.step]);
    if (!unreachable.empty()) {
        // The master address comes from the settings, but the other two are cells of the master
        // table. They are changed in row 1, the English one, so the app learns of the bad address
        // only by reading the master.
        if (c.step == 0)
            f.settings.masterUrl = unreachable;
        else
            f.master.rows[1][c.step == 1 ? "levels" : "statements"] = unreachable;
    }
    // At most one of these conditions holds. Refused and UntrustedTls match none of them, since
    // their request never gets as far as this server.
    if (c.failure == Failure::NotFound)
        f.server.failNext(key, ServerFault::NotFound);
    if (c.failure == Failure::ServerError)
        f.server.failNext(key, ServerFault::ServerError);
    if (c.failure == Failure::Stall)
        f.server.failNext(key, ServerFault::Stall);
    if (c.failure == Failure::ResetMidBody)
        f.server.failNext(key, ServerFault::ResetMidBody);
    if (c.failure == Failure::OverCap)
        f.server.failNext(key, ServerFault::OverCap);
    if (c.failure == Failure::Drip)
        f.server.failNext(key, ServerFault::Drip);
    // Shorter limits only where the failure is a slow answer, and even there far above what a
    // loaded machine takes to send the tables before the failing one: those go under the same
    // limits. Elsewhere a loaded machine (a TLS handshake under the sanitizers) must not turn the
    // failure into a time-out.
    const bool slow = c.failure == Failure::Stall || c.failure == Failure::Drip;
    f.start([&](qz::qzMain& app) {
        app.contentLoader().tableIdleTimeoutMs = slow ? 2500 : 5000;
        // The cap is the same in every case, so the fixture's ordinary tables have to stay below
        // 4096 bytes as well; otherwise the requests before the failing one, and the retry, would
        // fail too.
        app.contentLoader().tableMaxBodyBytes = 4096;
        // 20 bytes a second against at least 100 over 2.5 s; every table here arrives at once.
        app.contentLoader().tableLowSpeedWindowMs = slow ? 2500 : 5000;
    });

    ASSERT_TRUE(f.waitForMessage()) << f.h.describeTree();
    EXPECT_EQ(f.message()->text(), c.message);
    EXPECT_EQ(f.message()->color(), qz::qzMessage::kDefaultColor);
    if (c.failure == Failure::Drip) {
        // The message is the same as for other transfer failures, so only the log tells that the
        // low-speed check ended the request and not the idle limit.
        EXPECT_TRUE(f.loggedContaining("stalled below")) << "a drip never goes idle for long: the low-speed check ends it";
    }
    EXPECT_FALSE(f.loadingShown());
    // An unreachable address leaves no trace on the content server, so its count for that step is
    // 0 before the retry; a server fault is counted as 1.
    int failedOnServer = unreachable.empty() ? 1 : 0;
    // Steps before the failing one are expected once, both before and after the retry. For Stall
    // at "levels" the counts are 1, 1, 0 before the tap and 1, 2, 1 after it; for Refused at
    // "levels" they are 1, 0, 0 and then 1, 1, 1.
    auto expectCounts = [&](int failedStepCount, int laterCount) {
        for (size_t i = 0; i < kTableKeys.size(); ++i)
            EXPECT_EQ(f.server.count(kTableKeys[i]), i < c.step ? 1 : i == c.step ? failedStepCount : laterCount) << kTableKeys[i];
    };
    expectCounts(failedOnServer, 0);

    // Nothing is retried until the user taps.
    f.h.advanceSeconds(3);
    EXPECT_NE(f.message(), nullptr);
    expectCounts(failedOnServer, 0);

    // The network is back.
    if (c.step == 0)
        f.app->contentLoader().masterKeyURL = live;
    else if (c.step == 1)
        f.app->content.levelsURL = live;
    else
        f.app->content.dataURL = live;
    // The tap has to use the address as it stands now, not the one that failed. The unreachable
    // cases can succeed only because the live address was written into the app just before.
    ASSERT_TRUE(f.tapMessageButton());
    ASSERT_TRUE(f.waitUntilLoaded()) << f.h.describeTree();
    EXPECT_EQ(f.message(), nullptr);
    expectCounts(failedOnServer + 1, 1);
    // Whichever step failed, the run ends with the statement table, and the seed is still the one
    // the app started with.
    EXPECT_EQ(f.server.requests().back().target, kTablePaths.back() + seedSuffix(*f.app));
    EXPECT_EQ(f.logged("All Data loaded."), 1);
}

// Crosses the eight kinds with the three tables, which makes 24 cases. UntrustedTls is the only
// kind that expects the security message; the others share the one for failed transfers.
std::vector<FailureCase> failureCases()
{
    struct Kind {
        const char* name;
        Failure failure;
        std::string message;
    };
    const std::vector<Kind> kinds { { "Refused", Failure::Refused, qztest::kIoFailure },
        { "UntrustedTls", Failure::UntrustedTls, qztest::kSecurityFailure }, { "Http404", Failure::NotFound, qztest::kIoFailure },
        { "Http500", Failure::ServerError, qztest::kIoFailure }, { "Stall", Failure::Stall, qztest::kIoFailure },
        { "ResetMidBody", Failure::ResetMidBody, qztest::kIoFailure }, { "OverCap", Failure::OverCap, qztest::kIoFailure },
        { "Drip", Failure::Drip, qztest::kIoFailure } };
    std::vector<FailureCase> cases;
    // The name joins the kind and the table, as in "Stall_levels". GoogleTest allows only letters,
    // digits and underscores in such a name and needs each to be unique within the suite.
    for (size_t step = 0; step < kTableKeys.size(); ++step)
        for (const Kind& kind : kinds)
            cases.push_back({ std::string(kind.name) + "_" + kTableKeys[step], kind.failure, step, kind.message });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKindAtEveryStep, TableFailureTest, ::testing::ValuesIn(failureCases()),
    [](const auto& info) { return info.param.name; });

TEST(ContentPipelineTest, FailureMessagesStayAsWrittenInHebrew)
{
    PipelineFixture f(withLocale("he-IL"));
    // The last table fails on purpose: by then the Hebrew row has been chosen and isRTL is set. A
    // failure of the master would come before the app knew that the language runs right to left.
    f.server.failNext("statements", ServerFault::ServerError);
    f.start();
    ASSERT_TRUE(f.waitForMessage());
    ASSERT_TRUE(f.state().isRTL);
    // The comparison is with the stored wording, so a message that had been through toRTL would
    // fail it.
    EXPECT_EQ(f.message()->text(), qztest::kIoFailure);
}

// --- The last step -------------------------------------------------------------------------

struct MenuCase {
    const char* name;
    std::optional<std::string> cell; // none: the master table has no such column
    std::vector<std::string> menu;
};

std::ostream& operator<<(std::ostream& out, const MenuCase& c) { return out << c.name; }

class MenuButtonsTest : public ::testing::TestWithParam<MenuCase> { };

TEST_P(MenuButtonsTest, CellReplacesTheDefaultMenuOnlyWhenLongerThanEight)
{
    const MenuCase& c = GetParam();
    PipelineFixture f;
    // An absent value takes the column out of the header, which is a different input from an empty
    // cell: the first leaves the app no such key, the second gives it an empty text.
    if (c.cell)
        f.master.rows[1]["menu buttons"] = *c.cell;
    else
        std::erase(f.master.header, "menu buttons");
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());
    EXPECT_EQ(f.app->menuButtons, c.menu);
}

// The limit is on the length of the whole cell, not on the number of entries. "b map,bx" has 8
// characters and leaves the default menu; "b map,b x" has 9 and is split. The split is at the
// comma alone, so "b map, b lang" keeps the space in front of its second entry.
INSTANTIATE_TEST_SUITE_P(Cells, MenuButtonsTest,
    ::testing::Values(MenuCase { "TwoIds", "b map,b lang", { "b map", "b lang" } }, MenuCase { "OneShortId", "b map", kDefaultMenu },
        MenuCase { "Empty", "", kDefaultMenu }, MenuCase { "NoColumn", std::nullopt, kDefaultMenu },
        MenuCase { "SpaceAfterComma", "b map, b lang", { "b map", " b lang" } },
        MenuCase { "EightCharacters", "b map,bx", kDefaultMenu }, MenuCase { "NineCharacters", "b map,b x", { "b map", "b x" } }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Choice of the master row --------------------------------------------------------------

TEST(ContentPipelineTest, HebrewDeviceGetsTheHebrewRowShownRightToLeft)
{
    PipelineFixture f(withLocale("he-IL"));
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());
    EXPECT_EQ(f.state().VARIATION_NAME, "he-A");
    EXPECT_TRUE(f.state().isRTL);
    EXPECT_EQ(f.app->getAppText("b ok", true), qztest::kHebrewOk);
    // The same key gives the stored text with asStored set and the display order without it. The
    // line after this one makes sure that the two differ, since a word that reads the same both
    // ways would prove nothing.
    EXPECT_EQ(f.app->getAppText("b ok"), qz::qzUtils::toRTL(qztest::kHebrewOk));
    EXPECT_NE(f.app->getAppText("b ok"), qztest::kHebrewOk);
    // The level table is the Hebrew row's.
    ASSERT_EQ(f.server.keys(), kTableKeys);
    // Only the Hebrew row's level address contains "lang=he", so finding it shows that the chosen
    // row also decides which tables are fetched next.
    EXPECT_NE(f.server.requests()[1].target.find("&lang=he&seed="), std::string::npos);
}

TEST(ContentPipelineTest, LanguageWithoutRowFallsBackToEnglishAndListsEveryLanguage)
{
    PipelineFixture f(withLocale("fr-FR"));
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());
    EXPECT_EQ(f.state().currentLang, "en");
    EXPECT_EQ(f.state().VARIATION_NAME, "en-A");
    EXPECT_FALSE(f.state().isRTL);
    EXPECT_EQ(f.app->getAppText("b ok"), "Okay");
    // The list is compared in order and comes from the table as a whole, not just from the row in
    // use.
    std::vector<std::pair<std::string, std::string>> expected { { "en", "English" }, { "he", qztest::kHebrewName },
        { "de", "Deutsch" } };
    EXPECT_EQ(f.state().supported_languages, expected);
    EXPECT_EQ(f.server.count("master"), 1) << "the fallback reads the same table again";
    // The user's own language is tried again at the next start.
    auto stored = f.h.storage().readText(qz::qzAppState::kUserDataFile);
    ASSERT_TRUE(stored);
    // The stored language stays "fr" although currentLang is "en": the fallback holds for this run
    // and isn't written over the user's own language.
    EXPECT_NE(stored->find("lang=\"fr\""), std::string::npos) << *stored;
}

// A master answer that holds no row for this app, together with the device's locale.
struct NoRowCase {
    const char* name;
    std::string locale;
    std::string masterText; // empty: the fixture's master table with only the other app's row
};

std::ostream& operator<<(std::ostream& out, const NoRowCase& c) { return out << c.name; }

class NoMasterRowTest : public ::testing::TestWithParam<NoRowCase> { };

TEST_P(NoMasterRowTest, ShowsTheMessageOnceAndRetriesOnlyOnOk)
{
    const NoRowCase& c = GetParam();
    PipelineFixture f(withLocale(c.locale));
    // Copied before the table is cut down, because the retry at the end needs the full one.
    qztest::CsvTable usable = f.master;
    if (c.masterText.empty())
        f.master.rows.resize(1); // the other app's row only
    f.start([&](qz::qzMain&) {
        if (!c.masterText.empty())
            f.server.setBody("master", c.masterText);
    });
    ASSERT_TRUE(f.waitForMessage()) << f.h.describeTree();
    EXPECT_EQ(f.message()->text(), qztest::kNoContentFailure);
    EXPECT_FALSE(f.loadingShown());
    // Three seconds without a tap must bring neither another master request nor a level request,
    // which would mean that the app had gone on without a row.
    f.h.advanceSeconds(3);
    EXPECT_EQ(f.server.count("master"), 1);
    EXPECT_EQ(f.server.count("levels"), 0);

    f.server.setBody("master", usable.csv());
    ASSERT_TRUE(f.tapMessageButton());
    ASSERT_TRUE(f.waitUntilLoaded());
    // The master is read a second time because it was the unusable table; the other two then
    // follow once each, as in a normal start.
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "master", "master", "levels", "statements" }));
}

// An empty masterText selects the fixture's own table, so the case of an empty answer has to send
// a lone line break instead. The two portal pages differ only in their line endings, so that
// neither kind of line break lets HTML pass as a table.
INSTANTIATE_TEST_SUITE_P(Masters, NoMasterRowTest,
    ::testing::Values(NoRowCase { "OnlyAnotherApp", "en-US", "" }, NoRowCase { "OnlyAnotherAppInHebrew", "he-IL", "" },
        NoRowCase { "CaptivePortalPage", "en-US",
            "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n<body><p>Sign in, then browse.</p></body></html>\n" },
        NoRowCase { "CaptivePortalPageCrLf", "en-US",
            "<!DOCTYPE html>\r\n<html><head><title>Sign in</title></head>\r\n<body><p>Sign in, then browse.</p></body></html>\r\n" },
        NoRowCase { "EmptyAnswer", "en-US", "\r\n" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Genders -------------------------------------------------------------------------------

struct GenderCase {
    // The cell and storedIndex are the input: the codes on offer and the choice saved earlier. The
    // gender, index and statement are what the app should make of them.
    const char* name;
    std::string cell;
    int storedIndex;
    std::string gender;
    int index;
    std::string negativeStatement;
};

std::ostream& operator<<(std::ostream& out, const GenderCase& c) { return out << c.name; }

class GenderTest : public ::testing::TestWithParam<GenderCase> { };

TEST_P(GenderTest, GendersCellChoosesTheCodeAndTheForm)
{
    const GenderCase& c = GetParam();
    PipelineFixture f;
    std::string xml = qz::qzAppState::getDefaultXML();
    // The text `gender="0"` is 10 characters long, which is the length replaced. If the default
    // XML stopped containing it, find would return npos and replace would throw, so the test can't
    // pass by accident with an unchanged index.
    xml.replace(xml.find("gender=\"0\""), 10, "gender=\"" + std::to_string(c.storedIndex) + "\"");
    // The file has to be there before start(), since the app takes the saved gender from it when
    // it starts.
    ASSERT_TRUE(f.h.storage().writeAtomic(qz::qzAppState::kUserDataFile, xml));
    f.master.rows[1]["genders"] = c.cell;
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());
    EXPECT_EQ(f.state().gender, c.gender);
    EXPECT_EQ(f.state().currentGender, c.index);

    // The statements are gathered for the current level, so it is set first. The expected texts
    // all name "work", the topic of level 1; their last letter shows whether the male or the
    // female form was taken.
    f.state().CURRENT_LEVEL = 1;
    f.app->createLevelStatements();
    EXPECT_EQ(f.app->getThought(false), c.negativeStatement);
}

// Saved index 1 picks the second code, and the code keeps its case: "m,f" gives "f" and still the
// female form. An index past the end falls back to 0, so "M,F" with 2 gives "M". A cell with a
// single code gives "X" with index 0 and the male form.
INSTANTIATE_TEST_SUITE_P(Cells, GenderTest,
    ::testing::Values(GenderCase { "ThreeCodesFemale", "M,F,O", 1, "F", 1, "neg work f" },
        GenderCase { "LowerCaseFemale", "m,f", 1, "f", 1, "neg work f" }, GenderCase { "SingleCode", "M", 1, "X", 0, "neg work m" },
        GenderCase { "IndexBeyondTheList", "M,F", 2, "M", 0, "neg work m" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Unusable level and statement tables ---------------------------------------------------

TEST(ContentPipelineTest, EmptyLevelTableShowsAMessageAndOkFetchesOnlyTheLevels)
{
    PipelineFixture f;
    qztest::CsvTable usable = f.levels;
    // The header stays, so the answer is a well-formed table with no levels in it. The request
    // itself succeeds, and what fails is the check of its content.
    f.levels.rows.clear();
    f.start();
    ASSERT_TRUE(f.waitForMessage());
    EXPECT_EQ(f.message()->text(), qztest::kNoLevelsFailure);
    EXPECT_FALSE(f.loadingShown());
    f.h.advanceSeconds(3);
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "master", "levels" }));

    f.levels = usable;
    // Putting the rows back changes only the fixture's copy; this call hands it to the server
    // before the tap asks for it again.
    f.serveTables();
    ASSERT_TRUE(f.tapMessageButton());
    ASSERT_TRUE(f.waitUntilLoaded());
    // The master appears once: the retry starts at the level table and keeps the row chosen
    // before.
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "master", "levels", "levels", "statements" }));
    EXPECT_EQ(f.state().TOTAL_LEVELS, 2);
}

TEST(ContentPipelineTest, StatementRowsWithFewerThanSevenCellsAreSkippedAndLogged)
{
    PipelineFixture f;
    f.start([&](qz::qzMain&) {
        std::string text = f.statements.csv();
        // Puts two short rows, of four cells and of two, between the "work" and the "home"
        // statement. The inserted text starts with a line break and ends without one, because the
        // break it is placed in front of closes its last row.
        text.insert(text.find("\r\nm,en,home"), "\r\nm,en,work,only four\r\nx,y");
        f.server.setBody("statements", text);
    });
    ASSERT_TRUE(f.waitUntilLoaded());
    EXPECT_EQ(f.logged("Skipped 2 statement rows with fewer than seven cells."), 1);
    ASSERT_EQ(f.app->bank.statements().size(), 2u);
    // The second statement is the one after the short rows, so they were passed over without
    // ending the read or taking a place in the list.
    EXPECT_EQ(f.app->bank.statements()[1].negativeMale, "neg home m");
    EXPECT_EQ(f.message(), nullptr);
}

// A statement table that is no table (a portal's page, junk, a UTF-16 export, a header alone)
// gives the message and its retry, as the master and level tables do, instead of levels without
// statements; the level table's page gets its own message.
TEST(ContentPipelineTest, AStatementTableThatIsNoTableShowsTheMessageAndOkFetchesItAgain)
{
    auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        // Each ASCII character is followed by a zero byte, as in little-endian UTF-16, whose byte
        // order mark starts the text. The braces build a string of exactly two characters; a C
        // string would end at the zero.
        for (char c : ascii)
            out += std::string { c, '\0' };
        return out;
    };
    // Never started: it only supplies the text of a good statement table for the UTF-16 answer.
    PipelineFixture probe;
    const std::string good = probe.statements.csv();
    // The portal page has a line with seven comma-separated cells, and the header alone has seven
    // as well. Both would pass a check that only counted cells, yet neither holds a statement.
    const std::vector<std::pair<std::string, std::string>> answers {
        { "portal page", "<!DOCTYPE html>\r\n<html><head><title>Sign in to the network</title></head>\r\n<body>a,b,c,d,e,f,g</body></html>\r\n" },
        { "junk", "\x89PNG\r\n\x1a\nIHDR random bytes without a table\r\n" },
        { "UTF-16", utf16(good) },
        { "header only", "module,language,topic,neg m,neg f,pos m,pos f\r\n" },
    };
    for (const auto& [what, body] : answers) {
        SCOPED_TRACE(what);
        PipelineFixture f;
        f.start([&](qz::qzMain&) { f.server.setBody("statements", body); });
        ASSERT_TRUE(f.waitForMessage()) << f.h.describeTree();
        EXPECT_EQ(f.message()->text(), "We could not find any statements. Can you please try to re-connect, then tap to retry?");
        EXPECT_EQ(f.logged("All Data loaded."), 0);
        EXPECT_FALSE(f.loadingShown());

        f.serveTables();
        ASSERT_TRUE(f.tapMessageButton());
        ASSERT_TRUE(f.waitUntilLoaded());
        EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "master", "levels", "statements", "statements" }));
        EXPECT_EQ(f.app->bank.statements().size(), 2u);
    }

    PipelineFixture f;
    // A byte order mark and two spaces stand before the tag, so the page has to be recognised even
    // when "<html>" isn't at the very start.
    f.start([&](qz::qzMain&) { f.server.setBody("levels", "\xEF\xBB\xBF  <html><body>Not published</body></html>\r\nx\r\n"); });
    ASSERT_TRUE(f.waitForMessage());
    EXPECT_EQ(f.message()->text(), qztest::kNoLevelsFailure);
}

TEST(ContentPipelineTest, ATableThatEndsInsideAQuotedCellIsAFailedRequestWithItsRetry)
{
    // A correct Content-Length over a body that was cut short: the last record's quote never
    // closes, and a statement cut mid-word would otherwise have become a card.
    for (const std::string key : { "master", "levels", "statements" }) {
        SCOPED_TRACE(key);
        PipelineFixture f;
        const std::string good = key == "master" ? f.master.csv() : key == "levels" ? f.levels.csv() : f.statements.csv();
        // The line break is added only if the table doesn't already end in one. The cut record
        // then begins on its own line; joined to the last good record, its quote would belong to
        // that row instead.
        const std::string cut = good + (good.size() >= 2 && good.compare(good.size() - 2, 2, "\r\n") == 0 ? "" : "\r\n")
            + "demo,en,work,\"I can let my thoughts co";
        f.start([&](qz::qzMain&) { f.server.setBody(key, cut); });
        ASSERT_TRUE(f.waitForMessage()) << f.h.describeTree();
        EXPECT_EQ(f.message()->text(), qztest::kIoFailure);
        EXPECT_EQ(f.logged("All Data loaded."), 0);
        EXPECT_FALSE(f.loadingShown());

        f.serveTables();
        ASSERT_TRUE(f.tapMessageButton());
        ASSERT_TRUE(f.waitUntilLoaded());
        const std::vector<std::string> keys = f.server.keys();
        // The table under test is requested twice and the other two once, which gives the four
        // requests checked next. A retry that began again from the master would give more for the
        // later tables.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 2) << "the cut table is fetched again";
        EXPECT_EQ(keys.size(), 4u);
        // After the reload no part of the cut record may be left among the statements.
        for (const auto& statement : f.app->bank.statements())
            EXPECT_EQ(statement.negativeMale.find("thoughts co"), std::string::npos);
    }
    // The first text opens a quote that never closes, and the line break inside it doesn't end the
    // cell. In the second, the doubled quote is a quote character within the cell and the single
    // one after it closes the cell. Empty text has no quote to leave open.
    EXPECT_TRUE(qz::endsInsideQuotedCell("a,\"b\r\nc"));
    EXPECT_FALSE(qz::endsInsideQuotedCell("a,\"b\"\"c\",d\r\n"));
    EXPECT_FALSE(qz::endsInsideQuotedCell(""));
}

// --- A language change ---------------------------------------------------------------------

TEST(ContentPipelineTest, LanguageChangeFetchesAllThreeTablesAgain)
{
    PipelineFixture f;
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());
    // The Hebrew toolbox file must not exist yet, or finding it at the end would say nothing about
    // the language change.
    ASSERT_FALSE(f.h.storage().exists("userdata_toolbox_he_.json"));

    f.app->selectLanguage("he");
    // The first load has already finished, so the wait is for the second; otherwise it would be
    // satisfied before the new tables came.
    ASSERT_TRUE(f.waitUntilLoaded(2)) << f.h.describeTree();
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "master", "levels", "statements", "master", "levels", "statements" }));
    auto requests = f.server.requests();
    // The seed stays the same across both loads: it belongs to the run of the app, not to one pass
    // through the tables.
    for (const auto& r : requests)
        EXPECT_TRUE(r.target.ends_with(seedSuffix(*f.app))) << r.target;
    // Requests 0 to 2 are the English load and 3 is the second master, so 4 is the level table of
    // the newly chosen row.
    EXPECT_NE(requests[4].target.find("&lang=he&seed="), std::string::npos) << "the new row's level table";
    EXPECT_LE(f.mostInFlight, 1u);
    EXPECT_TRUE(f.state().isRTL);
    EXPECT_EQ(f.state().VARIATION_NAME, "he-A");
    EXPECT_EQ(f.app->getAppText("b ok", true), qztest::kHebrewOk);
    EXPECT_TRUE(f.h.storage().exists("userdata_toolbox_he_.json"));
}

// --- The gateway path ----------------------------------------------------------------------

class GatewayFixture : public PipelineFixture {
public:
    GatewayFixture()
    {
        settings.useGateway = true;
        settings.gatewayUrl = server.url("/gateway");
        // The texts sit under "1", with underscores where the app's keys have spaces: "b_ok" is
        // read back as "b ok". The "levels" value is never used as an address, because the gateway
        // itself delivers the map. English is listed twice on purpose, and the test below expects
        // both entries to be kept.
        masterAnswer = nlohmann::json { { "1",
                                            { { "levels", "unused" }, { "statements", statementsUrl }, { "genders", "M,F" },
                                                { "b_ok", "Okay" }, { "menu_buttons", "b map,b lang" } } },
            { "app_languages",
                { { { "lang", "en" }, { "name", "English" } }, { { "lang", "he" }, { "name", qztest::kHebrewName } },
                    { { "lang", "en" }, { "name", "English" } } } } }
                           .dump();
        // One element per level in playing order, again with underscores in the keys. The second
        // level has no "num_correct", so levels needn't all carry the same keys.
        mapAnswer = nlohmann::json::array({ { { "level_name", "First level" }, { "Topic_1", "work" }, { "num_correct", "2" } },
            { { "level_name", "Second level" }, { "Topic_1", "home" } } })
                        .dump();
    }
    // The server tells gateway requests apart by their "level" parameter: without it the key is
    // "gateway", with "map" it is "gateway:map", and a single level's is "gateway:1". Calling this
    // again puts the good answers back after a test has replaced one.
    void serveGateway()
    {
        server.setBody("gateway", masterAnswer);
        server.setBody("gateway:map", mapAnswer);
    }
    std::string masterAnswer;
    std::string mapAnswer;
};

TEST(ContentPipelineGatewayTest, MasterAndMapComeAsJsonThenTheStatementsAsCsv)
{
    GatewayFixture f;
    f.serveGateway();
    f.start();
    // Checked straight after the start, before frames have been run to bring in the answers, which
    // is when an overlay would be showing.
    EXPECT_FALSE(f.loadingShown()) << "no loading overlay for gateway requests";
    ASSERT_TRUE(f.waitUntilLoaded()) << f.h.describeTree();

    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "gateway", "gateway:map", "statements" }));
    auto requests = f.server.requests();
    // Only the first two requests go to the gateway; the third is the ordinary statement table and
    // is checked separately below.
    for (size_t i = 0; i < 2; ++i) {
        const auto& r = requests[i];
        SCOPED_TRACE(r.target);
        EXPECT_EQ(r.target.rfind("/gateway?", 0), 0u);
        // Gives a readable word for a parameter that wasn't sent. The first request is expected to
        // have no "level" at all, and the comparison below relies on this word for it.
        auto field = [&](const std::string& name) { return r.params.count(name) ? r.params.find(name)->second : "(absent)"; };
        EXPECT_EQ(field("bundle"), f.settings.bundleId);
        EXPECT_EQ(field("language"), "en");
        EXPECT_EQ(field("variator"), "0.5");
        EXPECT_EQ(field("level"), i == 0 ? "(absent)" : "map");
        auto header = [&](const std::string& name) { return r.headers.count(name) ? r.headers.find(name)->second : "(absent)"; };
        EXPECT_EQ(header("Accept"), "application/json");
        EXPECT_EQ(header("Content-Type"), "multipart/form-data");
    }
    EXPECT_EQ(requests[2].target, "/statements?gid=2&single=true&output=csv" + seedSuffix(*f.app));

    EXPECT_EQ(f.app->getAppText("b ok"), "Okay");
    EXPECT_EQ(f.state().genders, (std::vector<std::string> { "M", "F" }));
    std::vector<std::pair<std::string, std::string>> languages { { "en", "English" }, { "he", qztest::kHebrewName },
        { "en", "English" } };
    EXPECT_EQ(f.state().supported_languages, languages);
    EXPECT_EQ(f.state().TOTAL_LEVELS, 2);
    EXPECT_EQ(f.app->getLevelData(1, "level name"), "First level");
    // The map answer calls this "Topic_1"; the level is looked up by the same spelling as a column
    // of the CSV table.
    EXPECT_EQ(f.app->getLevelData(2, "Topic 1"), "home");
    EXPECT_EQ(f.app->menuButtons, (std::vector<std::string> { "b map", "b lang" }));
    EXPECT_EQ(f.app->bank.statements().size(), 2u);
}

// The key names the phase that fails, "gateway" for the master or "gateway:map" for the levels.
struct GatewayFailureCase {
    const char* name;
    std::string key;
    std::optional<std::string> badAnswer; // none: HTTP 500
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const GatewayFailureCase& c) { return out << c.name; }

class GatewayFailureTest : public ::testing::TestWithParam<GatewayFailureCase> { };

TEST_P(GatewayFailureTest, ShowsItsMessageAndOkRepeatsThatPhase)
{
    const GatewayFailureCase& c = GetParam();
    GatewayFixture f;
    f.serveGateway();
    if (c.badAnswer)
        f.server.setBody(c.key, *c.badAnswer);
    else
        f.server.failNext(c.key, ServerFault::ServerError);
    f.start();
    ASSERT_TRUE(f.waitForMessage()) << f.h.describeTree();
    EXPECT_EQ(f.message()->text(), c.message);
    f.h.advanceSeconds(3);
    EXPECT_EQ(f.server.count(c.key), 1);
    // Neither phase may be passed over: while one of them has no usable answer, the statements
    // aren't requested.
    EXPECT_EQ(f.server.count("statements"), 0);

    f.serveGateway();
    ASSERT_TRUE(f.tapMessageButton());
    ASSERT_TRUE(f.waitUntilLoaded());
    EXPECT_EQ(f.server.count(c.key), 2);
    // The phase that didn't fail is requested once. If the master failed, the map was first asked
    // for after the retry; if the map failed, the master isn't read again.
    EXPECT_EQ(f.server.count(c.key == "gateway" ? "gateway:map" : "gateway"), 1);
    EXPECT_EQ(f.server.count("statements"), 1);
    EXPECT_EQ(f.state().TOTAL_LEVELS, 2);
}

// Being valid JSON isn't enough. An object without the texts counts as a gateway failure, while an
// empty list is a readable map with no levels and gets the message for that.
INSTANTIATE_TEST_SUITE_P(Answers, GatewayFailureTest,
    ::testing::Values(GatewayFailureCase { "MasterNotJson", "gateway", "<html><body>Sign in</body></html>", qztest::kGatewayFailure },
        GatewayFailureCase { "MapNotJson", "gateway:map", "Service unavailable", qztest::kGatewayFailure },
        GatewayFailureCase { "MasterHttp500", "gateway", std::nullopt, qztest::kGatewayFailure },
        GatewayFailureCase { "MapHttp500", "gateway:map", std::nullopt, qztest::kGatewayFailure },
        GatewayFailureCase { "MasterWithoutTexts", "gateway", R"({"error":"unknown bundle"})", qztest::kGatewayFailure },
        GatewayFailureCase { "MapWithoutLevels", "gateway:map", "[]", qztest::kNoLevelsFailure },
        // Nested far deeper than any answer: refused while it is parsed, not copied level by level.
        GatewayFailureCase { "MapNestedDeep", "gateway:map", std::string(60000, '[') + std::string(60000, ']'), qztest::kGatewayFailure }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentPipelineGatewayTest, LevelAnswersReplaceTheRecordOrAreLogged)
{
    GatewayFixture f;
    f.serveGateway();
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());

    // A single level's answer is expected under "0" whatever the level's number is. Here the
    // record for level 1 sits under "1", so it is logged and the level keeps its data.
    f.server.setBody("gateway:1", R"({"1":{"level_seq":"1","level_name":"Wrong place"}})");
    f.app->contentLoader().requestLevel(1);
    ASSERT_TRUE(f.runUntil([&] { return f.loggedContaining("level answer has no element 0"); }));
    EXPECT_EQ(f.app->getLevelData(1, "level name"), "First level");

    // The next answer is logged with the same words. Without clearing the log, the wait would be
    // satisfied by the line of the first answer.
    f.log.lines.clear();
    // Element 0 is there but is a string instead of an object, and it is treated like an absent
    // one.
    f.server.setBody("gateway:1", R"({"0":"not a level"})");
    f.app->contentLoader().requestLevel(1);
    ASSERT_TRUE(f.runUntil([&] { return f.loggedContaining("level answer has no element 0"); }));
    EXPECT_EQ(f.app->getLevelData(1, "level name"), "First level");

    f.server.setBody("gateway:2", "Service unavailable");
    f.app->contentLoader().requestLevel(2);
    ASSERT_TRUE(f.runUntil([&] { return f.loggedContaining("not JSON (phase LEVEL)"); }));
    // A level requested directly fails only into the log. The message belongs to a level that the
    // user is waiting for, as the test of a tapped level shows.
    EXPECT_EQ(f.message(), nullptr);

    // A usable answer takes the place of the record the map gave for this level, which adds the "1
    // star" value that the map didn't have.
    f.server.setBody("gateway:2", R"({"0":{"level_seq":"2","level_name":"Second level","1_star":"30"}})");
    f.app->contentLoader().requestLevel(2);
    ASSERT_TRUE(f.runUntil([&] { return f.app->getLevelData(2, "1 star") == "30"; }));
    EXPECT_EQ(f.app->getLevelData(2, "level name"), "Second level");
    EXPECT_EQ(f.server.requests().back().params.find("level")->second, "2");
    EXPECT_EQ(f.message(), nullptr);
    // The answer is stored in the existing place of level 2, so the number of levels doesn't grow.
    EXPECT_EQ(f.state().TOTAL_LEVELS, 2);
}

// A level tapped on the map is gone from it at once; the gateway's answer for it starts it, also
// an answer without "1 star" (asking again would bring the same), and a failed answer gives the
// message whose OK asks again.
TEST(ContentPipelineGatewayTest, ALevelTappedOnTheMapStartsWhenItsDataArrive)
{
    GatewayFixture f;
    f.serveGateway();
    f.server.setBody("gateway:1",
        R"({"0":{"level_seq":"1","level_name":"First level","Topic_1":"work","num_correct":"2","1_star":"60","2_star":"40","3_star":"25","tip_before":""}})");
    // Has no "1_star", unlike the answer for level 1. If the app took that key as the sign that a
    // level's data had arrived, level 2 would never start or would be asked for again with each
    // tap.
    f.server.setBody("gateway:2", R"({"0":{"level_seq":"2","level_name":"Second level","Topic_1":"home","tip_before":""}})");
    f.start();
    ASSERT_TRUE(f.waitUntilLoaded());
    ASSERT_TRUE(f.runUntil([&] { return f.app->map() != nullptr; }));
    // The app's pointer to the round is weak, so it has to be locked first. A round counts as
    // shown only when the app is its parent; one that is merely still alive doesn't.
    auto roundOnScreen = [&] {
        auto round = f.app->game.lock();
        return round && round->parent() == f.app.get();
    };

    f.app->gameTap(1);
    // Set while the tapped level waits for its data and cleared once the round is there.
    EXPECT_TRUE(f.app->CREATE_LEVEL);
    ASSERT_TRUE(f.runUntil(roundOnScreen)) << f.h.describeTree();
    EXPECT_FALSE(f.app->CREATE_LEVEL);
    EXPECT_EQ(f.server.count("gateway:1"), 1);
    EXPECT_EQ(f.app->getLevelData(1, "1 star"), "60");
    EXPECT_EQ(f.state().LAST_LEVEL, 1);

    f.app->removeAllGames();
    f.app->gameTap(2);
    ASSERT_TRUE(f.runUntil(roundOnScreen)) << f.h.describeTree();
    EXPECT_EQ(f.app->getLevelData(2, "level name"), "Second level");
    f.app->removeAllGames();
    f.app->gameTap(2);
    // Asserted right after the tap with no frames in between, because the data of level 2 are
    // already there and the round can start at once.
    ASSERT_TRUE(roundOnScreen());
    EXPECT_EQ(f.server.count("gateway:2"), 1) << "a level answered once is not asked for again";

    // A failed answer: the message, and its OK asks again.
    f.app->removeAllGames();
    f.server.setBody("gateway:1", "Service unavailable");
    // Loads the tables afresh, so the data kept for level 1 no longer count and the next tap has
    // to ask the gateway again, this time for an answer that isn't JSON.
    f.app->reloadAppData();
    ASSERT_TRUE(f.waitUntilLoaded(2));
    f.app->gameTap(1);
    ASSERT_TRUE(f.waitForMessage()) << f.h.describeTree();
    EXPECT_EQ(f.message()->text(), qztest::kGatewayFailure);
    EXPECT_FALSE(roundOnScreen());
    f.server.setBody("gateway:1", R"({"0":{"level_seq":"1","level_name":"First level","1_star":"60","tip_before":""}})");
    ASSERT_TRUE(f.tapMessageButton());
    ASSERT_TRUE(f.runUntil(roundOnScreen)) << f.h.describeTree();
    // One request for the first tap, one that failed after the reload, and one from the message's
    // button.
    EXPECT_EQ(f.server.count("gateway:1"), 3);
}

} // namespace

TEST(ContentPipelineTest, AnAddressThatCannotBeRequestedShowsTheStartFailure)
{
    PipelineFixture f;
    // Changed in each row, so the outcome doesn't depend on which row the app chooses.
    for (auto& row : f.master.rows)
        row["levels"] = ""; // reads as "[missing text]", which is no address at all
    f.start();
    ASSERT_TRUE(f.waitForMessage());
    EXPECT_EQ(f.message()->text(), "We had an error loading data. Can you please try to re-connect, then tap to retry?");
    EXPECT_FALSE(f.loadingShown());
    // The level request fails before anything is sent, so the server has seen the master and
    // nothing else.
    EXPECT_EQ(f.server.keys(), (std::vector<std::string> { "master" }));
    EXPECT_TRUE(f.loggedContaining("[missing text]"));
}
