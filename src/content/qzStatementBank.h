#pragma once
// The statement bank and the pools a level draws from. Every bank row belongs to a topic and holds
// a negative and a positive statement, each in a male and a female form. A level start fills the
// negative and positive pools (or, for an assessment level, one shuffled queue); each draw takes a
// statement out, so nothing repeats within a level.
#include "content/CsvTable.h"

#include <functional>
#include <string>
#include <vector>

namespace rt {
class Random;
}

namespace qz {

class qzContent;

struct StatementRecord {
    std::string topic;
    std::string negativeMale, negativeFemale;
    std::string positiveMale, positiveFemale;
};

struct PoolEntry {
    std::string male;
    std::string female;
    int polarity = 0; // in the assessment queue: 1 positive, 0 negative; always 0 in the level pools
    std::string topic; // lower case; "TOOLBOX" for the user's own statements
};

// What a level start decided, for the user state.
struct LevelStatementsSetup {
    int goal = 0;
    bool isToolboxLevel = false;
    std::string assessmentTopic;
};

struct Thought {
    std::string text;
    bool positive = false;
    std::string topic;
    bool switchedPolarity = false; // the asked pool was empty and the other one served
};

class qzStatementBank {
public:
    static constexpr int minimum_toolbox_statements = 3;

    // Reads the statement table; records with fewer than seven cells are skipped (and counted).
    int setStatements(const Table& table);
    // Whether a table holds at least one statement the bank would take.
    static bool hasStatements(const Table& table);
    const std::vector<StatementRecord>& statements() const { return m_statements; }

    // `toolbox` holds the user's toolbox statements as they are to be shown (already converted for
    // right-to-left display by the caller when needed).
    LevelStatementsSetup createLevelStatements(const qzContent& content, int level, const std::vector<std::string>& toolbox,
        bool gatewayPath, rt::Random& random);

    // The next statement of the wanted polarity in the user's form (female when `female`). When
    // both pools (or the assessment queue) have run out, the level's statements are dealt again.
    Thought getThought(bool isPositive, bool female, rt::Random& random);

    // Removes random elements one by one into a new list; the input is left empty.
    template <class T> static std::vector<T> randomizeArray(std::vector<T>& input, rt::Random& random);

    std::vector<std::vector<PoolEntry>> level_statements { {}, {} }; // [0] negative, [1] positive
    std::vector<PoolEntry> assessment_statements;
    bool isAssessmentLevel = false;
    std::function<void(const std::string&)> log;

private:
    void refillIfExhausted(rt::Random& random);

    std::vector<StatementRecord> m_statements;
    std::vector<std::vector<PoolEntry>> m_levelPoolsAtStart { {}, {} };
    std::vector<PoolEntry> m_queueAtStart;
    int m_level = 0;
};

bool isAssessmentLevelData(const qzContent& content, int level);

} // namespace qz

#include "runtime/Device.h"

template <class T> std::vector<T> qz::qzStatementBank::randomizeArray(std::vector<T>& input, rt::Random& random)
{
    std::vector<T> output;
    output.reserve(input.size());
    while (!input.empty()) {
        size_t i = size_t(random.next() * double(input.size()));
        output.push_back(std::move(input[i]));
        input.erase(input.begin() + long(i));
    }
    return output;
}
