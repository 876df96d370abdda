// The repository's demo content must pass the content check, and broken copies of it must not.
#include "TempDir.h"

#include "content/CsvTable.h"
#include "contentcheck/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace qztest;
namespace fs = std::filesystem;

namespace {

// Without QZ_SOURCE_DIR the path is relative, so the test must then run from the directory that
// holds demo-content.
std::string demoDirectory() { return std::string(std::getenv("QZ_SOURCE_DIR") ? std::getenv("QZ_SOURCE_DIR") : ".") + "/demo-content"; }

std::string readFile(const fs::path& path)
{
    // Binary mode keeps the carriage returns on platforms that translate line ends; the case with
    // LF only depends on seeing them.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A table as records of cells, quotes kept, so that writing it back reads the same.
using Records = std::vector<std::vector<std::string>>;

Records recordsOf(const std::string& text)
{
    Records records;
    for (auto& record : qz::parseTableRecords(text))
        records.push_back(qz::splitCells(record));
    return records;
}

// Cells are joined as they are, since they still carry their quotes. A case that puts in a value
// with a comma has to write the quotes itself.
std::string csvOf(const Records& records)
{
    std::string text;
    for (auto& cells : records) {
        for (size_t i = 0; i < cells.size(); ++i)
            text += (i ? "," : "") + cells[i];
        text += "\r\n";
    }
    return text;
}

// Needs at least one record, because the names are looked up in records[0], the header.
size_t columnOf(const Records& records, const std::string& name)
{
    auto at = std::find(records[0].begin(), records[0].end(), name);
    EXPECT_NE(at, records[0].end()) << "the demo table has a column " << name;
    return size_t(at - records[0].begin());
}

struct CliRun {
    int code;
    std::string out;
};

// Runs the command line entry point inside the test process. The error stream's text follows all
// of the normal output, whatever order the two were written in.
CliRun check(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    int code = qzcheck::runContentCheck(args, out, err);
    return { code, out.str() + err.str() };
}

} // namespace

TEST(DemoContentCheck, DemoContentPasses)
{
    // Stops here if the demo directory is not found, so a wrong path is not mistaken for a content
    // error.
    ASSERT_TRUE(fs::exists(demoDirectory() + "/master.csv"));
    CliRun demo = check({ "--demo-dir", demoDirectory() });
    EXPECT_EQ(demo.code, qzcheck::kExitClean) << demo.out;
    // The leading space matters: without it "10 errors," would match as well.
    EXPECT_NE(demo.out.find(" 0 errors,"), std::string::npos) << demo.out;
}

TEST(DemoContentCheck, BrokenCopiesAreCaught)
{
    struct Case {
        const char* fault;
        const char* file;
        std::function<std::string(const std::string&)> breakIt;
        std::string expected; // part of the finding's line
    };
    const std::vector<Case> cases {
        { "level colour edited", "levels_en.csv",
            [](const std::string& text) {
                Records r = recordsOf(text);
                // Record 0 is the header, so record 1 is the row that the finding calls row 2.
                r[1][columnOf(r, "color")] = "teal";
                return csvOf(r);
            },
            "levels_en.csv, row 2, column \"color\"" },
        { "star column removed", "levels_he.csv",
            [](const std::string& text) {
                Records r = recordsOf(text);
                size_t star = columnOf(r, "1 star");
                // The header record loses its cell too, so the column is missing altogether and
                // the finding points to row 1.
                for (auto& cells : r)
                    cells.erase(cells.begin() + long(star));
                return csvOf(r);
            },
            "levels_he.csv, row 1, column \"1 star\"" },
        { "master address emptied", "master.csv",
            [](const std::string& text) {
                Records r = recordsOf(text);
                r[1][columnOf(r, "statements")] = "";
                return csvOf(r);
            },
            "master.csv, row 2, column \"statements\"" },
        { "statements converted to LF only", "statements_en.csv",
            [](const std::string& text) {
                std::string lf = text;
                lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
                return lf;
            },
            "statements_en.csv: The lines of this file end with a line feed only" },
    };
    for (auto& c : cases) {
        // Each case gets its own directory with a full copy, so one fault cannot show up in the
        // next case's output.
        TempDir dir;
        // copy_file throws on a subdirectory, so demo-content has to stay a flat directory of
        // files.
        for (auto& entry : fs::directory_iterator(demoDirectory()))
            fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
        fs::path target = fs::path(dir.path()) / c.file;
        // The argument is worked out before write() runs, so the file is read in full before it is
        // replaced.
        dir.write(c.file, c.breakIt(readFile(target)));
        CliRun broken = check({ "--demo-dir", dir.path() });
        EXPECT_EQ(broken.code, qzcheck::kExitErrors) << c.fault << "\n" << broken.out;
        // The line must name the broken copy by its full path, which is why each expected text
        // starts with the file name. EXPECT lets the remaining cases run after a failure.
        EXPECT_NE(broken.out.find("error: " + dir.path() + "/" + c.expected), std::string::npos) << c.fault << "\n" << broken.out;
    }
}
