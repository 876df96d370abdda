#pragma once
// Small content tables for the content check's tests: a clean set that the check passes without a
// single finding, and the means to break one cell, column or line end of it.
#include "contentcheck/ContentCheck.h"

#include <string>
#include <vector>

namespace qztest {

// A sheet as an author edits it; csv() writes it with CR LF line ends, as spreadsheets export.
struct Sheet {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    std::string csv() const;
    size_t column(const std::string& name) const; // asserts the column exists
    // Row 0 is the first data row (spreadsheet row 2).
    void set(size_t row, const std::string& column, const std::string& value);
    void removeColumn(const std::string& name);
    void addColumn(const std::string& name, const std::string& value = "");
};

struct ContentFixture {
    Sheet master; // rows: en / A, he / A
    Sheet levels; // 1 blocks, 2 assessment (per-score texts), 3 assessment (bands), 4 quiz, 5 waves, 6 toolbox
    Sheet statements;

    static ContentFixture clean();
    // The three tables as the check gets them; every master row gets the same level and statement tables.
    qzcheck::ContentSources sources() const;
    std::vector<qzcheck::Finding> check() const;
};

inline constexpr const char* kFixtureBundle = "com.example.qz";
inline constexpr const char* kMasterName = "master.csv";
inline constexpr const char* kLevelsName = "levels.csv";
inline constexpr const char* kStatementsName = "statements.csv";

std::string toLineFeedOnly(std::string crlf);
std::string describe(const std::vector<qzcheck::Finding>& findings);

} // namespace qztest
