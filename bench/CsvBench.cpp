// Reading content tables: a 10 MB table for throughput, and the three demo-sized tables that a
// start-up reads (goal: under 5 ms together).
//
// QZ_CSV_FILE names a table file to read instead of the generated 10 MB one (bench/compare_csv.sh
// uses it to measure against Python's csv module on the very same bytes). The demo tables are
// read from demo-content/*.csv when there are any, else generated.
#include "content/CsvTable.h"

#include <benchmark/benchmark.h>

#if defined(QZ_HAVE_LIBCSV)
#include <csv.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Deterministic, so every run reads the same text.
class Generator {
public:
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    std::size_t below(std::size_t n) { return next() % n; }

private:
    std::uint32_t m_state = 0x9e3779b9u;
};

const std::vector<std::string>& phrases()
{
    static const std::vector<std::string> words = {
        "I can handle this", "nobody likes me", "I am learning every day", "it will never work",
        "my friends care about me", "I always fail", "I did my best today", "this is too hard",
        "אני יכול להתמודד עם זה", "אף אחד לא אוהב אותי", "אני לומד כל יום", "זה לעולם לא יצליח",
        "החברים שלי אכפת להם ממני", "אני תמיד נכשל", "עשיתי כמיטב יכולתי היום",
    };
    return words;
}

// One cell the way published sheets export it: mostly plain, some quoted with commas, a few with
// doubled quotes or a line break inside.
std::string contentCell(Generator& random)
{
    const auto& words = phrases();
    std::string text = words[random.below(words.size())];
    switch (random.below(10)) {
    case 0:
    case 1:
        return "\"" + text + ", " + words[random.below(words.size())] + "\"";
    case 2:
        return "\"" + text + " \"\"really\"\"\"";
    case 3:
        return "\"" + text + "\r\n" + words[random.below(words.size())] + "\"";
    case 4:
        return std::to_string(random.below(1000));
    case 5:
        return "";
    default:
        return text;
    }
}

std::string generateTable(std::size_t rows, std::size_t columns, Generator& random)
{
    std::string text;
    for (std::size_t c = 0; c < columns; ++c)
        text += (c ? ",column " : "column ") + std::to_string(c + 1);
    text += "\r\n";
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            if (c)
                text += ',';
            text += contentCell(random);
        }
        text += "\r\n";
    }
    return text;
}

std::string generateLargeTable(std::size_t targetBytes)
{
    Generator random;
    std::string text = generateTable(0, 7, random);
    while (text.size() < targetBytes) {
        std::string block = generateTable(1000, 7, random);
        text.append(block, block.find('\n') + 1);
    }
    return text;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string& largeTable()
{
    static const std::string text = [] {
        if (const char* path = std::getenv("QZ_CSV_FILE"))
            return readFile(path);
        return generateLargeTable(10u << 20);
    }();
    return text;
}

std::vector<std::string> demoTables()
{
    std::vector<std::string> tables;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(QZ_DEMO_CONTENT_DIR, error)) {
        if (entry.path().extension() == ".csv")
            tables.push_back(readFile(entry.path()));
    }
    if (!tables.empty())
        return tables;
    Generator random;
    tables.push_back(generateTable(4, 20, random));   // master
    tables.push_back(generateTable(30, 25, random));  // levels
    tables.push_back(generateTable(400, 7, random));  // statements
    return tables;
}

// glibc merges small freed blocks only at the next large allocation, which would bill the
// previous table's frees to the next read. One large allocation here does that work now.
void finishDeferredFrees()
{
    void* block = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

void BM_ReadLargeTable(benchmark::State& state)
{
    const std::string& text = largeTable();
    std::size_t rows = 0;
    for (auto _ : state) {
        qz::Table table = qz::readTable(text);
        rows = table.rows.size();
        benchmark::DoNotOptimize(table);
        // Freeing the table is not reading it (the Python side frees outside its timing too).
        state.PauseTiming();
        table = {};
        finishDeferredFrees();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["rows"] = double(rows);
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadLargeTable)->Unit(benchmark::kMillisecond);

void BM_ReadAndFreeLargeTable(benchmark::State& state)
{
    const std::string& text = largeTable();
    for (auto _ : state) {
        qz::Table table = qz::readTable(text);
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ReadAndFreeLargeTable)->Unit(benchmark::kMillisecond);

#if defined(QZ_HAVE_LIBCSV)
// libcsv on the same bytes with callbacks that only count: its parsing alone, without keeping any
// cell, as a floor for what a general CSV reader costs. (Its rules are RFC 4180's, not the content
// tables', so its counts differ.)
void BM_LibcsvCallbacksLargeTable(benchmark::State& state)
{
    const std::string& text = largeTable();
    struct Counts {
        std::size_t fields = 0, bytes = 0, records = 0;
    } counts;
    auto onField = [](void*, std::size_t length, void* data) {
        auto* c = static_cast<Counts*>(data);
        ++c->fields;
        c->bytes += length;
    };
    auto onRecord = [](int, void* data) { ++static_cast<Counts*>(data)->records; };
    for (auto _ : state) {
        csv_parser parser;
        if (csv_init(&parser, 0) != 0) {
            state.SkipWithError("csv_init failed");
            return;
        }
        csv_parse(&parser, text.data(), text.size(), onField, onRecord, &counts);
        csv_fini(&parser, onField, onRecord, &counts);
        csv_free(&parser);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["records"] = double(counts.records) / double(state.iterations());
}
BENCHMARK(BM_LibcsvCallbacksLargeTable)->Unit(benchmark::kMillisecond);
#endif

void BM_ReadDemoTables(benchmark::State& state)
{
    const std::vector<std::string> tables = demoTables();
    std::size_t bytes = 0;
    for (const std::string& text : tables)
        bytes += text.size();
    for (auto _ : state) {
        for (const std::string& text : tables) {
            qz::Table table = qz::readTable(text);
            benchmark::DoNotOptimize(table);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["tables"] = double(tables.size());
}
BENCHMARK(BM_ReadDemoTables)->Unit(benchmark::kMicrosecond);

} // namespace
