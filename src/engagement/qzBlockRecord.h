#pragma once
// The research record of one answered block: 34 named query fields describing the user, the level,
// the statement and how the user handled it. Numbers are written in their shortest round-trip form
// ("NaN" when not set), flags as "true"/"false".
#include <string>
#include <utility>
#include <vector>

namespace qz {

class qzAppState;

struct BlockReport {
    int blockNum = 0;
    std::string stateText;
    std::string statePositive; // "true"/"false", or "correct"/"error" from the memory game
    int numErrors = 0;
    int numTouches = 0;
    double timeRespond = 0;
    double timeClear = 0;
    double throwVelocity = 0;
    std::string ongoingAssessScore = " ";
    int assessChange = 0;
    std::string gameType = "none";
    std::string relevancy;
};

// What the record takes from outside the user state.
struct BlockRecordContext {
    std::string bundleId;
    std::string locale;
    std::string runtimeVersion;
    std::string manufacturer;
    std::string levelName;
};

using QueryFields = std::vector<std::pair<std::string, std::string>>;

QueryFields blockRecordFields(const BlockReport& report, const qzAppState& state, const BlockRecordContext& context);

// The record's fields as the query text of its GET, each name and value percent-encoded; and the
// address of that GET at an endpoint (which may hold a query of its own).
std::string researchRecordQuery(const QueryFields& fields);
std::string researchRecordUrl(const std::string& endpoint, const std::string& query);

// Length of a UTF-8 text in UTF-16 code units.
size_t utf16Length(const std::string& utf8);

} // namespace qz
