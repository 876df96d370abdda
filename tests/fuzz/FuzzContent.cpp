// The content lookups and the statement bank on three tables from one input (master, levels and
// statements, separated by NUL bytes): choosing the master row, the app texts, every level's
// cells, colour and goal, and dealing and drawing each level's statements. Goals are never
// negative, colours fit in 24 bits and no draw is longer than what the tables hold.
#include "FuzzCheck.h"

#include "content/CellNumber.h"
#include "content/CsvTable.h"
#include "content/qzContent.h"
#include "content/qzStatementBank.h"
#include "runtime/Device.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> threeParts(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (int i = 0; i < 2; ++i) {
        size_t nul = text.find('\0');
        parts.push_back(text.substr(0, nul));
        text = nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1);
    }
    parts.push_back(text);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parts = threeParts(qzfuzz::textOf(data, size));
    qz::Table master = qz::readTable(parts[0]);
    qz::Table levels = qz::readTable(parts[1]);
    qz::Table statements = qz::readTable(parts[2]);

    qz::qzContent content;
    for (const char* language : { "en", "he" }) {
        for (double variator : { 0.01, 0.5, 1.0 }) {
            qz::MasterChoice choice = qz::chooseMasterRow(master, "com.example.qz", language, variator);
            FUZZ_CHECK(!choice.found || choice.row < master.rows.size(), "a master row outside the table");
            if (choice.found)
                content.applyMasterRow(master, choice.row);
        }
    }
    for (const auto& key : master.header) {
        std::string text = content.appText(key);
        (void)qz::cellNumber(text);
        (void)qz::parseGenders(content.appText(key, true));
    }

    content.setLevels(levels);
    content.findMaxTopics();
    content.findToolboxLevel();
    const int total = std::min(content.totalLevels(), 40);
    for (int level = -1; level <= total + 1; ++level) {
        for (const auto& column : levels.header)
            (void)qz::cellWhole(content.getLevelData(level, column));
        FUZZ_CHECK(content.getLevelColor(level) <= 0xFFFFFF, "a colour of more than 24 bits");
    }

    qz::qzStatementBank bank;
    bank.setStatements(statements);
    rt::Random random(1);
    const std::vector<std::string> toolbox { "kept one", "kept two", "kept three" };
    for (int level = 0; level <= total; ++level) {
        for (bool gateway : { false, true }) {
            qz::LevelStatementsSetup setup = bank.createLevelStatements(content, level, toolbox, gateway, random);
            FUZZ_CHECK(setup.goal >= 0, "a negative goal");
            const int draws = std::min(setup.goal, 30) + 2;
            for (int i = 0; i < draws; ++i) {
                qz::Thought thought = bank.getThought(i % 2 == 0, i % 3 == 0, random);
                FUZZ_CHECK(thought.text.size() <= size + toolbox[2].size(), "a statement longer than the tables");
            }
        }
    }
    return 0;
}
