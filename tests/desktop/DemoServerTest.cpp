// The launcher's demo server on a real loopback socket: the tables it serves (with its own address
// in them), the recordings of research and analytics hits, and what it refuses.
#include "DemoServer.h"

#include "content/CsvTable.h"
#include "content/qzContent.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Without the variable the path is relative to the working directory, so the tests then need to
// run from the source root.
std::string sourceContentDir()
{
    const char* source = std::getenv("QZ_SOURCE_DIR"); // set by the test registration
    return std::string(source ? source : ".") + "/demo-content";
}

// Binary mode keeps CR LF as stored on platforms that translate line ends; the served tables are
// compared with this text byte for byte.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file that cannot be opened gives an empty list, so callers check the number of lines before
// they index. A line that is not complete JSON makes parse throw, which fails the test.
std::vector<nlohmann::json> jsonLines(const fs::path& path)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::string pathOf(const std::string& url)
{
    size_t hostEnd = url.find('/', url.find("//") + 2);
    return url.substr(hostEnd);
}

// Gives each test a running server of its own and an empty data directory, so the recordings a
// test reads back come from its own requests.
class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test processes that run side by side apart. The directory
        // is cleared first in case an earlier run with the same id left files.
        dataDir = fs::temp_directory_path() / ("qz-demo-server-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        server = std::make_unique<desktop::DemoServer>(sourceContentDir(), dataDir.string());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can rely on
        // a started server and its port.
        ASSERT_TRUE(server->start()) << server->error();
    }
    void TearDown() override
    {
        // The server goes first: it writes its files in this directory, which must not be removed
        // under it.
        server.reset();
        fs::remove_all(dataDir);
    }
    // With keep-alive off a request leaves no open connection behind that could still be there
    // when the server is stopped.
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", server->port());
        c.set_keep_alive(false);
        return c;
    }

    fs::path dataDir;
    // Held by pointer so that a test can stop the server early and then read its log; the reset in
    // TearDown does nothing in that case.
    std::unique_ptr<desktop::DemoServer> server;
};

TEST_F(DemoServerTest, ServesEveryTableAsStoredWithItsOwnAddressAndCrLfLineEnds)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(server->port());
    auto c = client();
    for (const char* name : { "master", "levels_en", "levels_he", "statements_en", "statements_he" }) {
        SCOPED_TRACE(name);
        // The app's own query, seed included, must not matter.
        auto res = c.Get(std::string("/demo/") + name + ".csv?gid=1&single=true&output=csv&seed=4711");
        // The result is empty if no answer arrived at all, so this has to be checked before status
        // or body is read.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/csv; charset=utf-8");

        std::string expected = readFile(fs::path(sourceContentDir()) / (std::string(name) + ".csv"));
        // The placeholder has 8 characters. Each search starts from the beginning again and the
        // loop ends because the address put in does not contain the placeholder.
        for (size_t at = expected.find("{{BASE}}"); at != std::string::npos; at = expected.find("{{BASE}}"))
            expected.replace(at, 8, base);
        EXPECT_EQ(res->body, expected);
        EXPECT_EQ(res->body.find("{{BASE}}"), std::string::npos);
        EXPECT_TRUE(res->body.ends_with("\r\n"));
    }
}

// Follows the path of the app: the master table gives a row for the language, the row gives the
// addresses of levels and statements, and both are fetched from the same server.
TEST_F(DemoServerTest, MasterRowsAddressTablesThatTheServerAnswers)
{
    auto c = client();
    auto master = c.Get(pathOf(server->masterUrl()));
    ASSERT_TRUE(master && master->status == 200);
    qz::Table table = qz::readTable(master->body);
    ASSERT_EQ(table.rows.size(), 3u);

    struct Expected {
        const char* language;
        size_t statements;
    };
    // The number of records in each statement table of the demo content. Adding or removing a
    // statement there means changing it here.
    for (auto [language, statements] : { Expected { "en", 71 }, Expected { "he", 71 } }) {
        SCOPED_TRACE(language);
        qz::MasterChoice choice = qz::chooseMasterRow(table, "com.example.qz", language, 0.5);
        ASSERT_TRUE(choice.found);
        qz::qzContent content;
        content.applyMasterRow(table, choice.row);
        ASSERT_TRUE(content.levelsURL.starts_with(server->baseUrl() + "/demo/")) << content.levelsURL;

        // The app appends the seed with "&", so the address must carry a query already.
        auto levels = c.Get(pathOf(content.levelsURL + "&seed=12"));
        ASSERT_TRUE(levels && levels->status == 200) << content.levelsURL;
        content.setLevels(qz::readTable(levels->body));
        EXPECT_GE(content.totalLevels(), 16);
        std::set<std::string> gameTypes;
        // Levels are numbered from 1. The types are gathered in a set because it matters only that
        // each one occurs at least once in either language.
        for (int level = 1; level <= content.totalLevels(); ++level)
            gameTypes.insert(content.getLevelData(level, "game type"));
        for (const char* type : { "blocks", "assessment", "quiz", "waves", "regular" })
            EXPECT_TRUE(gameTypes.count(type)) << "no level of game type " << type;

        auto bank = c.Get(pathOf(content.dataURL + "&seed=12"));
        ASSERT_TRUE(bank && bank->status == 200) << content.dataURL;
        EXPECT_EQ(qz::readTable(bank->body).rows.size(), statements);
    }
}

TEST_F(DemoServerTest, RecordsResearchHitsAsJsonLinesWithDecodedFields)
{
    auto c = client();
    httplib::Params first { { "user_id", "u-17" }, { "statement", "I can, and I will" }, { "theme_code", "self-worth" } };
    httplib::Params second { { "user_id", "u-17" }, { "statement", "אני יכולה" } };
    ASSERT_EQ(c.Get(pathOf(server->researchUrl()), first, httplib::Headers {})->status, 200);
    ASSERT_EQ(c.Get(pathOf(server->researchUrl()), second, httplib::Headers {})->status, 200);

    auto lines = jsonLines(dataDir / desktop::DemoServer::kResearchFile);
    ASSERT_EQ(lines.size(), 2u);
    // The whole object is compared, so an extra field would fail as well as a missing or still
    // encoded one.
    EXPECT_EQ(lines[0]["fields"], nlohmann::json({ { "user_id", "u-17" }, { "statement", "I can, and I will" }, { "theme_code", "self-worth" } }));
    EXPECT_EQ(lines[1]["fields"]["statement"], "אני יכולה");
    for (auto& line : lines)
        EXPECT_TRUE(line["received"].get<std::string>().ends_with("Z")) << line.dump();
    // The analytics file must not appear through the start of the server or through research hits.
    EXPECT_FALSE(fs::exists(dataDir / desktop::DemoServer::kAnalyticsFile));
}

TEST_F(DemoServerTest, RecordsAnalyticsPostsAsJsonLinesWithDecodedFormFields)
{
    auto c = client();
    // The escapes %20 and %2C have to arrive as a space and a comma, and "cd" is sent twice on
    // purpose.
    auto res = c.Post(pathOf(server->analyticsUrl()), "v=1&t=event&ec=Block&ea=Approach&el=I%20can%2C%20slowly&cd=a&cd=b",
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    auto lines = jsonLines(dataDir / desktop::DemoServer::kAnalyticsFile);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["fields"]["el"], "I can, slowly");
    // A field sent once is recorded as a plain string; only repetition turns it into an array.
    EXPECT_EQ(lines[0]["fields"]["ea"], "Approach");
    EXPECT_EQ(lines[0]["fields"]["cd"], nlohmann::json::array({ "a", "b" })); // a repeated field keeps every value
}

TEST_F(DemoServerTest, AnswersNotFoundOutsideItsEndpoints)
{
    auto c = client();
    c.set_url_encode(false); // the escaped slashes must reach the server as sent
    // The second path decodes to "/demo/../demo-content/master.csv", which names a real table if
    // it is followed, so a 404 shows that the name itself is refused. The others try a missing
    // table, a hidden name, another extension and paths outside "/demo/".
    for (const char* path : { "/demo/missing.csv", "/demo/..%2Fdemo-content%2Fmaster.csv", "/demo/.hidden.csv", "/demo/master.txt", "/collect", "/", "/appdata/other.php" }) {
        auto res = c.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    EXPECT_FALSE(fs::exists(dataDir / desktop::DemoServer::kResearchFile));
}

TEST(DemoServerStart, RefusesADirectoryWithoutAMasterTableAndSaysWhatToDo)
{
    desktop::DemoServer server((fs::temp_directory_path() / "qz-no-such-demo-content").string(), fs::temp_directory_path().string());
    EXPECT_FALSE(server.start());
    EXPECT_FALSE(server.isRunning());
    // The message has to name the environment variable, so that whoever starts the launcher can
    // see what to set.
    EXPECT_NE(server.error().find("QZ_DEMO_CONTENT_DIR"), std::string::npos) << server.error();
}

} // namespace

namespace {

TEST_F(DemoServerTest, LogsEveryRequestWithItsQueryToItsOwnFileAndNothingToStandardError)
{
    auto c = client();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(c.Get("/demo/master.csv?gid=0&seed=4711")->status, 200);
    ASSERT_EQ(c.Get("/demo/missing.csv")->status, 404);
    server.reset(); // the logger has run for both once the server has stopped
    // Read after the server has stopped, so output from late requests or from the shutdown itself
    // would be caught too.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    auto lines = jsonLines(dataDir / desktop::DemoServer::kServerLogFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "started");
    // Each request is logged once its answer has gone out, so the two may be logged in either order.
    std::map<std::string, nlohmann::json> byPath;
    // Starts at 1 to pass over the "started" line.
    for (size_t i = 1; i < lines.size(); ++i)
        byPath[lines[i]["path"].get<std::string>()] = lines[i];
    // Has to hold before the lookups below, since operator[] on a map would quietly add a null
    // entry for a missing path.
    ASSERT_EQ(byPath.size(), 2u);
    EXPECT_EQ(byPath["/demo/master.csv"]["query"], nlohmann::json({ { "gid", "0" }, { "seed", "4711" } }));
    EXPECT_EQ(byPath["/demo/master.csv"]["status"], 200);
    EXPECT_EQ(byPath["/demo/missing.csv"]["status"], 404);
}

TEST(DemoServerStart, RecordsHitsWithoutTablesWhenTheContentComesFromElsewhere)
{
    // There is no fixture here, so the test clears its own directory. It does so at the start as
    // well, because a failed ASSERT returns before the last line.
    fs::path dataDir = fs::temp_directory_path() / ("qz-demo-hits-only-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    {
        // The content directory does not exist, which an ordinary start refuses. The inner block
        // destroys the server before its recordings are read and removed.
        desktop::DemoServer server((fs::temp_directory_path() / "qz-no-such-demo-content").string(), dataDir.string());
        ASSERT_TRUE(server.start(desktop::DemoServer::Serves::HitsOnly)) << server.error();
        httplib::Client c("127.0.0.1", server.port());
        c.set_keep_alive(false);
        EXPECT_EQ(c.Get("/demo/master.csv")->status, 404);
        EXPECT_EQ(c.Get(pathOf(server.researchUrl()) + "?user_id=u-1")->status, 200);
    }
    auto lines = jsonLines(dataDir / desktop::DemoServer::kResearchFile);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["fields"]["user_id"], "u-1");
    fs::remove_all(dataDir);
}

} // namespace
