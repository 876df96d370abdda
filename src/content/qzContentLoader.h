#pragma once
// The content pipeline: the master table, then the level table, then the statement bank, one
// request at a time, each step chosen from what is already loaded, so a retry repeats exactly the
// step that failed. A build switch replaces the first two steps by requests to a JSON gateway,
// which also answers one level's full data when that level is to start.
//
// A table's text goes through here once: it arrives, is checked, read and stored in the content
// or the statement bank, and the owner hears of the outcome (qzContentListener).
//
// Contents
//   qzContentLoader.cpp    choosing the step, table requests, the master, level and statement steps
//   qzContentGateway.cpp   the gateway's requests and answers
#include "content/CsvTable.h"
#include "content/qzContent.h"
#include "content/qzContentListener.h"
#include "state/qzKeptTables.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace rt {
class HttpClient;
}

namespace qz {

class qzStatementBank;

class qzContentLoader : public std::enable_shared_from_this<qzContentLoader> {
public:
    // The failure texts the user is shown; fixed English texts, never converted.
    static constexpr const char* kIoFailure = "Oops, seems like a data loading error. Can you please try to re-connect, then tap to retry?";
    static constexpr const char* kSecurityFailure = "Oops, looks like a network security problem. Can you please try to re-connect, then tap to retry?";
    static constexpr const char* kOtherFailure = "Oops, looks like a connection problem. Can you please try to re-connect, then tap to retry?";
    static constexpr const char* kStartFailure = "We had an error loading data. Can you please try to re-connect, then tap to retry?";
    static constexpr const char* kGatewayFailure = "Error loading data. Please connect and tap to retry.";
    // Not failures of the request: the table arrived but holds nothing this app can use.
    static constexpr const char* kNoContentFailure = "We could not find the content for this app. Can you please try to re-connect, then tap to retry?";
    static constexpr const char* kNoLevelsFailure = "We could not find any levels. Can you please try to re-connect, then tap to retry?";
    static constexpr const char* kNoStatementsFailure = "We could not find any statements. Can you please try to re-connect, then tap to retry?";

    // The listener owns the loader; the loader's requests are bound to the loader's own life.
    qzContentLoader(rt::HttpClient& http, qzContentListener& listener, qzContent& content, qzStatementBank& bank,
        std::string bundleId, bool useGateway);

    // Starts the next step that is missing: at start, after each step, and as the retry of a failure.
    void getData();
    // Empties the tables (not the app texts) so that the next getData loads all three again.
    void clearTables();
    // Loads all three from tables kept on the device instead of the network.
    void loadKeptTables(KeptTables tables);
    bool isLoadingKeptTables() const { return m_kept.has_value(); }
    // The three texts of this load as they arrived from the network, in the language now loaded;
    // none unless all three did.
    std::optional<KeptTables> arrivedTables(const std::string& language) const;

    // The gateway's full data of a level that is to start.
    void requestLevel(int level) { getGatewayData(gatewayURL, ContentStep::Level, level); }
    // Whether the level's full data is here: its record has a "1 star" cell, or the gateway has
    // answered for it since its map (asking again would only bring the same answer).
    bool isLevelLoaded(int level) const;
    void markLevelAnswered(int level) { m_levelsAnswered.insert(level); }

    // The completion steps, on a table that has arrived and been read.
    void loadCsvCompleteHandlerKey(const Table& table);
    void loadCsvCompleteHandlerLevels(const Table& table);
    void loadCsvCompleteHandlerStatements(const Table& table);
    void gatewayLoaderCompleteHandler(ContentStep step, const std::string& body);

    std::string masterKeyURL;
    std::string gatewayURL;
    // Limits of every content request: time without a byte before it counts as an I/O failure,
    // and the largest body accepted. Tests lower them to reach those failures quickly.
    long tableIdleTimeoutMs = 10000;
    size_t tableMaxBodyBytes = 16 * 1024 * 1024;
    // A table that trickles in below this speed over a whole window fails as a stall, like the
    // idle time-out: the user gets the data-loading message and its retry instead of waiting for ever.
    long tableLowSpeedBytesPerSecond = 100;
    long tableLowSpeedWindowMs = 10000;

private:
    void getCSV(const std::string& url, ContentStep step);
    void getGatewayData(const std::string& url, ContentStep step, int level = 0);
    // What a table's text does once it has arrived, from the network or from the kept tables.
    void onTableText(ContentStep step, const std::string& body);
    void readMasterTable(const Table& table, bool fellBack);
    // Tells the listener how many levels were read. With none they are dropped (so the retry asks
    // again), `noLevelsLine` is logged, the failure is reported and the answer is false.
    bool countLevelsOrFail(const std::string& noLevelsLine);
    void fail(ContentStep step, const std::string& text);
    void log(const std::string& line) { m_listener.contentLog(line); }
    void readGatewayMaster(const nlohmann::json& response);
    void readGatewayMap(const nlohmann::json& response);
    void readGatewayLevel(const nlohmann::json& response);

    rt::HttpClient& m_http;
    qzContentListener& m_listener;
    qzContent& m_content;
    qzStatementBank& m_bank;
    std::string m_bundleId;
    bool m_useGateway;
    uint64_t m_tableRequest = 0;
    // The texts of this load's tables as they arrived (master, levels, statements).
    std::string m_arrived[3];
    // Set while the content loads from the kept tables instead of the network.
    std::optional<KeptTables> m_kept;
    // Levels whose gateway answer has come since the map's.
    std::set<int> m_levelsAnswered;
};

} // namespace qz
