/*
 * Runs the content checker through its command line entry point, in process, and judges it by exit
 * code and by the text it writes to its two streams. A ContentFixture supplies the tables; a test
 * damages some cells, then passes them either as files in a temporary directory or through a
 * loopback HTTP server. Over HTTP the master table names the addresses of the other two, so its
 * address cells are rewritten before the handlers take their copy of the text.
 */
#include "ContentFixture.h"

#include "LoopbackServer.h"
#include "TempDir.h"
#include "contentcheck/CommandLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

using namespace qztest;

namespace {

struct CliRun {
    int code;
    std::string out, err;
};

// The arguments start with the first option, without a program name. Both streams are kept so that
// a failing assertion can print what the checker said.
CliRun run(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    int code = qzcheck::runContentCheck(args, out, err);
    return { code, out.str(), err.str() };
}

// Writes the three tables into the directory and returns the options that name them. The file
// names are fixed, so a second call with the same directory replaces the tables of the first: run
// the checker before preparing the next set.
std::vector<std::string> fileArgs(const TempDir& dir, const ContentFixture& content)
{
    return { "--master-file", dir.write("master.csv", content.master.csv()), "--levels-file", dir.write("levels.csv", content.levels.csv()),
        "--statements-file", dir.write("statements.csv", content.statements.csv()) };
}

} // namespace

TEST(ContentCheckCommandLine, ExitCodeTellsCleanErrorsAndBadInput)
{
    TempDir dir;
    ContentFixture clean = ContentFixture::clean();
    CliRun ok = run(fileArgs(dir, clean));
    EXPECT_EQ(ok.code, qzcheck::kExitClean) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("0 errors, 0 warnings in 2 languages/variations of com.example.qz"), std::string::npos) << ok.out;

    ContentFixture warned = ContentFixture::clean();
    // An empty text is a warning, and warnings alone still give the exit code for success.
    warned.master.set(0, "b ok", "");
    EXPECT_EQ(run(fileArgs(dir, warned)).code, qzcheck::kExitClean);

    ContentFixture broken = ContentFixture::clean();
    broken.levels.set(1, "as range", "x");
    CliRun bad = run(fileArgs(dir, broken));
    EXPECT_EQ(bad.code, qzcheck::kExitErrors);

    // Another bundle has no row in these tables.
    auto other = fileArgs(dir, clean);
    // The tables were written anew by the call above, so the other bundle is the one thing wrong
    // here.
    other.insert(other.end(), { "--bundle", "org.example.other" });
    EXPECT_EQ(run(other).code, qzcheck::kExitErrors);

    // Unusable options and unreadable paths share one exit code, distinct from the one for faults
    // found in tables that could be read.
    const std::vector<std::vector<std::string>> usage {
        {},
        { "--master-file", "a.csv" }, // the other two files missing
        { "--demo", "--master", "http://127.0.0.1:1/x?a=1" },
        { "--bundle" },
        { "--frobnicate" },
        { "--master-file", dir.path() + "/none.csv", "--levels-file", dir.path() + "/none.csv", "--statements-file", dir.path() + "/none.csv" },
        { "--demo-dir", dir.path() + "/nothing-here" },
    };
    for (auto& args : usage) {
        CliRun r = run(args);
        EXPECT_EQ(r.code, qzcheck::kExitUsage) << ::testing::PrintToString(args) << r.out;
        // The explanation belongs on the error stream; the report stream is printed above just to
        // help with a failure.
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(ContentCheckCommandLine, ReportGroupsFindingsByLanguageAndVariation)
{
    TempDir dir;
    ContentFixture content = ContentFixture::clean();
    // Three faults for three places in the report: data row 0 is spreadsheet row 2 (en), data row
    // 1 is row 3 (he), and a column missing from the header concerns the table as a whole.
    content.master.set(0, "b ok", "");
    content.master.set(1, "b play", "");
    content.master.removeColumn("b tip");
    CliRun r = run(fileArgs(dir, content));
    std::string master = "Master table " + dir.path() + "/master.csv:\n";
    size_t head = r.out.find(master), en = r.out.find("en / A (master row 2):\n"), he = r.out.find("he / A (master row 3):\n");
    ASSERT_NE(head, std::string::npos) << r.out;
    ASSERT_NE(en, std::string::npos) << r.out;
    ASSERT_NE(he, std::string::npos) << r.out;
    // Findings about the whole table come first, then the groups in the order of the master rows.
    EXPECT_LT(head, en);
    EXPECT_LT(en, he);
    EXPECT_NE(r.out.find("  warning: " + dir.path() + "/master.csv, row 2, column \"b ok\": "), std::string::npos) << r.out;
    EXPECT_GT(r.out.find("column \"b play\""), he) << r.out;
    // The removed column counts once, not once per language: 1 + 1 + 1 = 3.
    EXPECT_NE(r.out.find("0 errors, 3 warnings"), std::string::npos) << r.out;
}

// The tables come over real HTTP, each address with the seed appended as the app does.
TEST(ContentCheckCommandLine, FetchesTheTablesTheMasterRowsName)
{
    LoopbackServer server;
    ContentFixture content = ContentFixture::clean();
    // Both master rows get the same two addresses, which lets the request count below show whether
    // a shared table is fetched again.
    for (size_t r = 0; r < content.master.rows.size(); ++r) {
        content.master.set(r, "levels", server.url("/levels?gid=1"));
        content.master.set(r, "statements", server.url("/statements?gid=2"));
    }
    // Atomic because the handlers run on the server's worker threads.
    std::atomic<int> seeded { 0 };
    auto serve = [&](const std::string& body) {
        // The handler holds its own copy of the body, since the text passed in is a temporary that
        // is gone once the route is registered.
        return [&, body](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("seed") == "0")
                ++seeded;
            res.set_content(body, "text/csv");
        };
    };
    server.server().Get("/master", serve(content.master.csv()));
    server.server().Get("/levels", serve(content.levels.csv()));
    server.server().Get("/statements", serve(content.statements.csv()));

    CliRun ok = run({ "--master", server.url("/master?gid=0") });
    EXPECT_EQ(ok.code, qzcheck::kExitClean) << ok.out << ok.err;
    EXPECT_EQ(seeded.load(), 3); // master once; each shared table once for both rows

    // No route matches this path. A master table that cannot be fetched counts as bad input, not
    // as a table with errors.
    CliRun missing = run({ "--master", server.url("/nothing?gid=0") });
    EXPECT_EQ(missing.code, qzcheck::kExitUsage) << missing.out;
}

// What an author sees for a sheet that is not published, or an address copied without its query.
TEST(ContentCheckCommandLine, AnAddressThatIsNoTableIsToldPlainly)
{
    LoopbackServer server;
    server.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!DOCTYPE html><html><body>Sorry, this document is not published.</body></html>", "text/html");
    });
    server.server().Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/csv"); });
    server.server().Get("/master.csv", [](const httplib::Request&, httplib::Response& res) { res.set_content("app id\r\n", "text/csv"); });

    CliRun page = run({ "--master", server.url("/page?gid=0") });
    // The request itself succeeds, so this is an error in the content and not a usage failure.
    EXPECT_EQ(page.code, qzcheck::kExitErrors) << page.out << page.err;
    EXPECT_NE(page.out.find("The address answers with a web page, not a table: is the sheet published to the web as CSV?"), std::string::npos)
        << page.out;
    // The page must not also draw the complaint about line ends, which would send the author after
    // the wrong cause.
    EXPECT_EQ(page.out.find("CR LF"), std::string::npos) << page.out;

    CliRun empty = run({ "--master", server.url("/empty?gid=0") });
    EXPECT_EQ(empty.code, qzcheck::kExitErrors) << empty.out << empty.err;
    EXPECT_NE(empty.out.find("The address answers with nothing, not a table"), std::string::npos) << empty.out;

    // Without "?", "&seed=0" lands in the path: the request fails as the app's would, and the
    // author is told why.
    CliRun noQuery = run({ "--master", server.url("/master.csv") });
    EXPECT_EQ(noQuery.code, qzcheck::kExitUsage) << noQuery.out << noQuery.err;
    EXPECT_NE(noQuery.err.find("The address has no query part"), std::string::npos) << noQuery.err;
    // The message quotes the address as it is built, so the misplaced "&seed" can be seen.
    EXPECT_NE(noQuery.err.find(server.url("/master.csv") + "&seed=..."), std::string::npos) << noQuery.err;
}

// --play over tables with errors does not start the robot, and says so.
TEST(ContentCheckCommandLine, PlayTellsWhyItDoesNotPlayTablesWithErrors)
{
    LoopbackServer server;
    ContentFixture content = ContentFixture::clean();
    for (size_t r = 0; r < content.master.rows.size(); ++r) {
        content.master.set(r, "levels", server.url("/levels?gid=1"));
        content.master.set(r, "statements", server.url("/statements?gid=2"));
    }
    // One star limit that is not a number is enough to make the tables count as faulty.
    content.levels.set(0, "1 star", "sixty");
    auto serve = [](const std::string& body) { return [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/csv"); }; };
    server.server().Get("/master", serve(content.master.csv()));
    server.server().Get("/levels", serve(content.levels.csv()));
    server.server().Get("/statements", serve(content.statements.csv()));
    CliRun r = run({ "--master", server.url("/master?gid=0"), "--play" });
    EXPECT_EQ(r.code, qzcheck::kExitErrors) << r.out << r.err;
    EXPECT_NE(r.out.find("the robot player does not play tables with errors"), std::string::npos) << r.out;
    // The refusal has to come before any play starts, so the line that announces playing must be
    // absent.
    EXPECT_EQ(r.out.find("playing the levels"), std::string::npos) << r.out;
}
