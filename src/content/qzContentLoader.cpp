#include "content/qzContentLoader.h"

#include "content/qzStatementBank.h"
#include "runtime/AsciiCase.h"
#include "runtime/Http.h"

#include <algorithm>
#include <utility>

namespace qz {

namespace {

bool isWebAddress(const std::string& url)
{
    std::string scheme = rt::lowerAscii(std::string_view(url).substr(0, url.find(':')));
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

} // namespace

const char* gatewayPhaseName(ContentStep step)
{
    switch (step) {
    case ContentStep::Master: return "MASTER";
    case ContentStep::Levels: return "MAP";
    case ContentStep::Level: return "LEVEL";
    case ContentStep::Statements: break;
    }
    return "STATEMENTS";
}

qzContentLoader::qzContentLoader(rt::HttpClient& http, qzContentListener& listener, qzContent& content, qzStatementBank& bank,
    std::string bundleId, bool useGateway)
    : m_http(http)
    , m_listener(listener)
    , m_content(content)
    , m_bank(bank)
    , m_bundleId(std::move(bundleId))
    , m_useGateway(useGateway)
{
}

// --- Choosing the step ---------------------------------------------------------------------

void qzContentLoader::getData()
{
    // From what is already loaded, never from a stored phase.
    if (m_content.apps.empty()) {
        if (m_useGateway)
            getGatewayData(gatewayURL, ContentStep::Master);
        else
            getCSV(masterKeyURL, ContentStep::Master);
    } else if (m_content.levels.empty()) {
        if (m_useGateway)
            getGatewayData(gatewayURL, ContentStep::Levels);
        else
            getCSV(m_content.levelsURL, ContentStep::Levels);
    } else {
        getCSV(m_content.dataURL, ContentStep::Statements);
    }
}

void qzContentLoader::clearTables()
{
    // The app texts stay until the new master row replaces them.
    m_content.clearTables();
    m_bank.level_statements = { {}, {} };
    m_bank.assessment_statements.clear();
}

void qzContentLoader::loadKeptTables(KeptTables tables)
{
    // Whatever part of the content did arrive this time is replaced by one consistent set.
    clearTables();
    for (std::string& text : m_arrived)
        text.clear();
    m_kept = std::move(tables);
    getData();
}

std::optional<KeptTables> qzContentLoader::arrivedTables(const std::string& language) const
{
    for (const std::string& text : m_arrived)
        if (text.empty())
            return std::nullopt; // not a load of all three from the network
    return KeptTables { language, m_arrived[0], m_arrived[1], m_arrived[2] };
}

bool qzContentLoader::isLevelLoaded(int level) const
{
    return m_content.level(level).hasStarColumn || m_levelsAnswered.count(level) > 0;
}

void qzContentLoader::fail(ContentStep step, const std::string& text)
{
    if (step == ContentStep::Level) {
        // After the load: no overlay is up and the kept tables play no part.
        m_listener.contentFailed(step, text, false);
        return;
    }
    m_listener.contentLoading(false);
    // Kept tables that fail too are no way out; the retry goes to the network again.
    const bool wereKept = m_kept.has_value();
    m_kept.reset();
    m_listener.contentFailed(step, text, !wereKept && !m_useGateway);
}

// --- Table requests ------------------------------------------------------------------------

void qzContentLoader::getCSV(const std::string& url, ContentStep step)
{
    if (m_kept) {
        const KeptTables& kept = *m_kept;
        onTableText(step, step == ContentStep::Master ? kept.master : step == ContentStep::Levels ? kept.levels : kept.statements);
        return;
    }
    if (!isWebAddress(url)) {
        // An address the request cannot even start with, such as a master row without its
        // "levels" cell ("[missing text]"). The kept tables would hold the same row.
        log("Cannot request the table at \"" + url + "\".");
        m_listener.contentLoading(false);
        m_listener.contentFailed(step, kStartFailure, false);
        return;
    }
    rt::HttpRequest request;
    request.url = url + "&seed=" + std::to_string(m_listener.contentContext().seed);
    request.idleTimeoutMs = tableIdleTimeoutMs;
    request.maxBodyBytes = tableMaxBodyBytes;
    request.lowSpeedBytesPerSecond = tableLowSpeedBytesPerSecond;
    request.lowSpeedWindowMs = tableLowSpeedWindowMs;
    if (m_tableRequest)
        m_http.cancel(m_tableRequest);
    // The step goes with the request: with two tables at one address, comparing addresses alone
    // could not tell which one arrived.
    m_tableRequest = m_http.send(weak_from_this(), std::move(request), [this, step](const rt::HttpResult& result) {
        m_tableRequest = 0;
        if (!result.ok()) {
            log("Table request failed: " + result.errorText);
            fail(step, result.failure == rt::HttpFailure::Io ? kIoFailure
                    : result.failure == rt::HttpFailure::Security ? kSecurityFailure
                                                                   : kOtherFailure);
            return;
        }
        m_arrived[int(step)] = result.body;
        onTableText(step, result.body);
    });
    m_listener.contentLoading(true);
}

void qzContentLoader::onTableText(ContentStep step, const std::string& body)
{
    if (!isTableText(body)) {
        // A captive portal's page, a sign-in, a UTF-16 export: the reader would take any of
        // them, and find nothing usable in it.
        log("A table request answered with a web page or a text that is not UTF-8.");
        fail(step, step == ContentStep::Master ? kNoContentFailure : step == ContentStep::Levels ? kNoLevelsFailure : kNoStatementsFailure);
        return;
    }
    if (endsInsideQuotedCell(body)) {
        // A body cut short (a correct Content-Length, a proxy that gave up) ends inside a quoted
        // cell: its last record would be a cell cut mid-word, and all after it lost.
        log("Table request failed: the table ends inside a quoted cell: it was cut short, or a double quote in it is never closed.");
        fail(step, kIoFailure);
        return;
    }
    Table table = readTable(body);
    switch (step) {
    case ContentStep::Master: loadCsvCompleteHandlerKey(table); break;
    case ContentStep::Levels:
        m_content.levelTableRows = std::max(0, int(countTextRows(body)) - 1);
        loadCsvCompleteHandlerLevels(table);
        break;
    case ContentStep::Statements: loadCsvCompleteHandlerStatements(table); break;
    case ContentStep::Level: break; // only the gateway answers for one level
    }
}

// --- The three steps -----------------------------------------------------------------------

void qzContentLoader::loadCsvCompleteHandlerKey(const Table& table)
{
    m_listener.contentLoading(false);
    readMasterTable(table, false);
}

void qzContentLoader::readMasterTable(const Table& table, bool fellBack)
{
    const ContentContext context = m_listener.contentContext();
    m_content.apps.clear();
    MasterChoice choice = chooseMasterRow(table, m_bundleId, context.language, context.variator);
    if (choice.found) {
        m_content.applyMasterRow(table, choice.row);
        m_listener.contentMasterRead(choice.languages, true);
        getData();
        return;
    }
    m_listener.contentMasterRead(choice.languages, false);
    if (!fellBack && context.language != context.defaultLanguage) {
        log("No content in " + context.language + "; using " + context.defaultLanguage + ".");
        m_listener.contentLanguageFellBack(context.defaultLanguage);
        readMasterTable(table, true);
        return;
    }
    // Neither the user's language nor the default one has a row (a captive portal's page, say):
    // falling back again would never end.
    log("The master table has no row for " + m_bundleId + " in " + context.language + ".");
    fail(ContentStep::Master, kNoContentFailure);
}

bool qzContentLoader::countLevelsOrFail(const std::string& noLevelsLine)
{
    const int total = m_content.totalLevels();
    m_listener.contentLevelsRead(total);
    if (total != 0)
        return true;
    m_content.clearLevels(); // so the retry fetches them again
    log(noLevelsLine);
    fail(ContentStep::Levels, kNoLevelsFailure);
    return false;
}

void qzContentLoader::loadCsvCompleteHandlerLevels(const Table& table)
{
    m_listener.contentLoading(false);
    m_content.setLevels(table);
    if (!countLevelsOrFail("The level table has no levels."))
        return;
    if (m_content.levelTableRows > m_content.totalLevels())
        log("The level table has " + std::to_string(m_content.levelTableRows) + " rows but reads as " + std::to_string(m_content.totalLevels())
            + " levels: a double quote in it is never closed.");
    m_content.findMaxTopics();
    getData();
}

void qzContentLoader::loadCsvCompleteHandlerStatements(const Table& table)
{
    m_listener.contentLoading(false);
    if (!qzStatementBank::hasStatements(table)) {
        // Junk or an empty table: levels would show empty cards. The bank keeps what it had, and
        // the retry asks for the table again.
        log("The statement table has no statements.");
        fail(ContentStep::Statements, kNoStatementsFailure);
        return;
    }
    m_bank.log = [this](const std::string& line) { log(line); };
    m_bank.setStatements(table);
    std::optional<KeptTables> kept = std::exchange(m_kept, std::nullopt);
    m_listener.contentLoaded(kept ? &*kept : nullptr);
}

} // namespace qz
