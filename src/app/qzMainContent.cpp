// qzMain: content loading and the content lookups.
//
// The three tables arrive one after the other (master, levels, statements); each step is chosen
// from what is already loaded, so a retry repeats exactly the step that failed.
#include "qzMain.h"

#include "runtime/AsciiCase.h"
#include "runtime/Http.h"
#include "runtime/Log.h"
#include "state/StoredJson.h"
#include "state/qzAppState.h"
#include "ui/qzMessage.h"
#include "ui/qzUtils.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <charconv>
#include <nlohmann/json.hpp>

namespace qz {

namespace {

// An answer of the gateway is an object or array of records of plain values.
constexpr int kGatewayMaxDepth = 4;
constexpr const char* kIoFailure = "Oops, seems like a data loading error. Can you please try to re-connect, then tap to retry?";
constexpr const char* kSecurityFailure = "Oops, looks like a network security problem. Can you please try to re-connect, then tap to retry?";
constexpr const char* kOtherFailure = "Oops, looks like a connection problem. Can you please try to re-connect, then tap to retry?";
constexpr const char* kStartFailure = "We had an error loading data. Can you please try to re-connect, then tap to retry?";
constexpr const char* kGatewayFailure = "Error loading data. Please connect and tap to retry.";
// Not a failure of the request: the table arrived but holds nothing this app can use.
constexpr const char* kNoContentFailure = "We could not find the content for this app. Can you please try to re-connect, then tap to retry?";
constexpr const char* kNoLevelsFailure = "We could not find any levels. Can you please try to re-connect, then tap to retry?";
constexpr const char* kNoStatementsFailure = "We could not find any statements. Can you please try to re-connect, then tap to retry?";

bool isWebAddress(const std::string& url)
{
    std::string scheme = rt::lowerAscii(std::string_view(url).substr(0, url.find(':')));
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

std::string jsonText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return "";
    return value.dump();
}

LevelRecord levelRecordFromJson(const nlohmann::json& object)
{
    LevelRecord record;
    if (object.is_object())
        for (auto& [name, value] : object.items())
            record[stripUnderscores(name)] = jsonText(value);
    return record;
}
} // namespace

// --- The pipeline --------------------------------------------------------------------------

void qzMain::getData()
{
    if (content.apps.empty()) {
        if (USE_GATEWAY) {
            currentURL = masterKeyURL;
            getGatewayData(gatewayURL, "MASTER");
        } else {
            getCSV(masterKeyURL, ContentStep::Master);
        }
    } else if (content.levels.empty()) {
        if (USE_GATEWAY) {
            currentURL = content.levelsURL;
            getGatewayData(gatewayURL, "MAP");
        } else {
            getCSV(content.levelsURL, ContentStep::Levels);
        }
    } else {
        getCSV(content.dataURL, ContentStep::Statements);
    }
}

void qzMain::getCSV(const std::string& url, ContentStep step)
{
    currentURL = url;
    if (m_offlineTables) {
        const KeptTables& kept = *m_offlineTables;
        onTableText(step, step == ContentStep::Master ? kept.master : step == ContentStep::Levels ? kept.levels : kept.statements);
        return;
    }
    if (!isWebAddress(url)) {
        // An address the request cannot even start with, such as a master row without its
        // "levels" cell ("[missing text]").
        logC("Cannot request the table at \"" + url + "\".");
        doneLoading();
        createMessage(kStartFailure, [this] { getData(); }, kMessageColor, "OK", true);
        return;
    }
    rt::HttpRequest request;
    request.url = url + "&seed=" + std::to_string(seed);
    request.idleTimeoutMs = tableIdleTimeoutMs;
    request.maxBodyBytes = tableMaxBodyBytes;
    request.lowSpeedBytesPerSecond = tableLowSpeedBytesPerSecond;
    request.lowSpeedWindowMs = tableLowSpeedWindowMs;
    if (m_tableRequest)
        m_rt.http.cancel(m_tableRequest);
    // The step goes with the request: with two tables at one address, comparing addresses alone
    // could not tell which one arrived.
    m_tableRequest = m_rt.http.send(weak_from_this(), std::move(request), [this, step](const rt::HttpResult& result) {
        m_tableRequest = 0;
        if (!result.ok()) {
            logC("Table request failed: " + result.errorText);
            showLoadFailure(result.failure == rt::HttpFailure::Io ? kIoFailure
                    : result.failure == rt::HttpFailure::Security ? kSecurityFailure
                                                                   : kOtherFailure);
            return;
        }
        m_tableTexts[int(step)] = result.body;
        onTableText(step, result.body);
    });
    createLoading();
}

void qzMain::onTableText(ContentStep step, const std::string& body)
{
    if (!isTableText(body)) {
        // A captive portal's page, a sign-in, a UTF-16 export: the reader would take any of
        // them, and find nothing usable in it.
        logC("A table request answered with a web page or a text that is not UTF-8.");
        doneLoading();
        showLoadFailure(step == ContentStep::Master ? kNoContentFailure : step == ContentStep::Levels ? kNoLevelsFailure : kNoStatementsFailure);
        return;
    }
    if (endsInsideQuotedCell(body)) {
        // A body cut short (a correct Content-Length, a proxy that gave up) ends inside a quoted
        // cell: its last record would be a cell cut mid-word, and all after it lost.
        logC("Table request failed: the table ends inside a quoted cell: it was cut short, or a double quote in it is never closed.");
        showLoadFailure(kIoFailure);
        return;
    }
    Table table = readTable(body);
    switch (step) {
    case ContentStep::Master: loadCsvCompleteHandlerKey(table); break;
    case ContentStep::Levels:
        content.levelTableRows = std::max(0, int(countTextRows(body)) - 1);
        loadCsvCompleteHandlerLevels(table);
        break;
    case ContentStep::Statements: loadCsvCompleteHandlerStatements(table); break;
    }
}

void qzMain::showLoadFailure(const std::string& text)
{
    doneLoading();
    // Kept tables that fail too are no way out; the retry goes to the network again.
    const bool wasOffline = m_offlineTables.has_value();
    m_offlineTables.reset();
    qzMessage* message = createMessage(text, [this] { getData(); }, kMessageColor, "OK", true);
    if (!wasOffline && !USE_GATEWAY && hasKeptTables())
        message->addButton("b_offline", offlineButtonLabel(), [this] { startOffline(); });
}

bool qzMain::countLevelsOrFail(const std::string& noLevelsLine)
{
    m_appState->TOTAL_LEVELS = content.totalLevels();
    if (m_appState->TOTAL_LEVELS != 0) {
        m_appState->fitToLevels(m_appState->TOTAL_LEVELS);
        return true;
    }
    content.levels.clear(); // so the retry fetches them again
    logC(noLevelsLine);
    showLoadFailure(kNoLevelsFailure);
    return false;
}

void qzMain::loadCsvCompleteHandlerKey(const Table& table)
{
    doneLoading();
    readMasterTable(table, false);
}

void qzMain::readMasterTable(const Table& table, bool fellBack)
{
    content.apps.clear();
    m_appState->supported_languages.clear();
    MasterChoice choice = chooseMasterRow(table, m_settings.bundleId, m_appState->currentLang, m_appState->USER_VARIATOR);
    m_appState->supported_languages = choice.languages;
    if (choice.found) {
        content.applyMasterRow(table, choice.row);
        m_appState->VARIATION_NAME = content.variationName;
        checkLanguageType();
        logC("Content: variation " + content.variationName + " in " + m_appState->currentLang
            + (m_appState->isRTL ? ", right to left." : "."));
        getData();
        setupAppVariables();
        initRatings();
        return;
    }
    checkLanguageType();
    if (!fellBack && m_appState->currentLang != m_appState->defaultLang) {
        logC("No content in " + m_appState->currentLang + "; using " + m_appState->defaultLang + ".");
        m_appState->currentLang = m_appState->defaultLang;
        // The toolbox read at start is the device language's: from now on the default language's
        // file is the one written, so it is read first, or its statements would be overwritten.
        m_appState->reorganise();
        readMasterTable(table, true);
        return;
    }
    // Neither the user's language nor the default one has a row (a captive portal's page, say):
    // falling back again would never end.
    logC("The master table has no row for " + m_settings.bundleId + " in " + m_appState->currentLang + ".");
    showLoadFailure(kNoContentFailure);
}

void qzMain::loadCsvCompleteHandlerLevels(const Table& table)
{
    doneLoading();
    content.setLevels(table);
    if (!countLevelsOrFail("The level table has no levels."))
        return;
    if (content.levelTableRows > content.totalLevels())
        logC("The level table has " + std::to_string(content.levelTableRows) + " rows but reads as " + std::to_string(content.totalLevels())
            + " levels: a double quote in it is never closed.");
    findMaxTopics();
    getData();
}

void qzMain::loadCsvCompleteHandlerStatements(const Table& table)
{
    doneLoading();
    if (!qzStatementBank::hasStatements(table)) {
        // Junk or an empty table: levels would show empty cards. The bank keeps what it had, and
        // the retry asks for the table again.
        logC("The statement table has no statements.");
        showLoadFailure(kNoStatementsFailure);
        return;
    }
    bank.log = [this](const std::string& line) { logC(line); };
    bank.setStatements(table);
    onAllDataLoaded();
}

void qzMain::onAllDataLoaded()
{
    logC("All Data loaded.");
    if (m_offlineTables) {
        logC("Playing offline with the content kept in " + qzKeptTables::fileName(m_offlineTables->language) + ".");
        m_offlineTables.reset();
    } else if (!USE_GATEWAY) {
        keepLoadedTables();
    }
    createMap();
    m_appState->createUserID();
    // Read through getAppText, so that the gateway's spelling of the key counts too.
    std::string menu = getAppText("menu buttons", true);
    if (menu != kMissingText && menu.size() > 8)
        menuButtons = splitAtCommas(menu);
    try {
        sendDailyNotification();
    } catch (const std::exception& e) {
        // Loading counts as finished all the same.
        logC(std::string("Send daily notification error: ") + e.what());
    }
    // A preview starts its level once, at the first load.
    if (m_settings.startLevel > 0) {
        int level = std::exchange(m_settings.startLevel, 0);
        if (level <= m_appState->TOTAL_LEVELS) {
            gameTap(level);
        } else {
            logC("The content has " + std::to_string(m_appState->TOTAL_LEVELS) + " levels; level " + std::to_string(level) + " is not started.");
            if (onStartLevelPastTheEnd)
                onStartLevelPastTheEnd(level, m_appState->TOTAL_LEVELS);
        }
    }
}

// --- The gateway path ----------------------------------------------------------------------

void qzMain::getGatewayData(const std::string& url, const std::string& phase, int level)
{
    LOADING_PHASE = phase;
    rt::HttpRequest request;
    request.url = url;
    request.query = { { "bundle", m_settings.bundleId }, { "language", m_appState->currentLang },
        { "variator", shortestNumberText(m_appState->USER_VARIATOR) } };
    if (phase == "MAP")
        request.query.emplace_back("level", "map");
    else if (phase == "LEVEL")
        request.query.emplace_back("level", std::to_string(level));
    request.headers = { { "Accept", "application/json" }, { "Content-Type", "multipart/form-data" } };
    request.idleTimeoutMs = tableIdleTimeoutMs;
    request.maxBodyBytes = tableMaxBodyBytes;
    request.lowSpeedBytesPerSecond = tableLowSpeedBytesPerSecond;
    request.lowSpeedWindowMs = tableLowSpeedWindowMs;
    m_rt.http.send(weak_from_this(), std::move(request), [this, phase](const rt::HttpResult& result) {
        if (!result.ok()) {
            logC("Gateway request failed: " + result.errorText);
            if (phase == "LEVEL")
                levelDataFailed();
            else
                showLoadFailure(kGatewayFailure);
            return;
        }
        gatewayLoaderCompleteHandler(result.body);
    });
}

void qzMain::levelDataFailed()
{
    // Only a level that waits for its data has a screen to show for it: the map is gone, and
    // without a message the screen would stay blank. Its retry asks for the level again.
    if (!CREATE_LEVEL)
        return;
    createMessage(kGatewayFailure, [this] { createLevel(); }, kMessageColor, "OK", true);
}

void qzMain::gatewayLoaderCompleteHandler(const std::string& body)
{
    // The gateway's answers are a few levels deep; a deeper one is refused while it is parsed, as
    // its copies would otherwise recurse once per level.
    std::string error;
    std::optional<nlohmann::json> parsed = parseBoundedJson(body, kGatewayMaxDepth, error);
    nlohmann::json response = parsed ? std::move(*parsed) : nlohmann::json(nlohmann::json::value_t::discarded);
    if (response.is_discarded()) {
        logC("The gateway answered with something that is not JSON (phase " + LOADING_PHASE + "): " + error);
        if (LOADING_PHASE != "LEVEL")
            showLoadFailure(kGatewayFailure);
        else
            levelDataFailed();
        return;
    }
    if (LOADING_PHASE == "MASTER") {
        // Without its texts there is no statement address to go on with; asking again is all
        // that can help.
        if (!response.is_object() || !response.contains("1") || !response["1"].is_object()) {
            logC("The gateway's master answer has no app texts (member 1).");
            showLoadFailure(kGatewayFailure);
            return;
        }
        for (auto& [name, value] : response["1"].items())
            content.dict[name] = jsonText(value);
        m_appState->supported_languages.clear();
        if (response.is_object() && response.contains("app_languages") && response["app_languages"].is_array())
            for (auto& entry : response["app_languages"])
                if (entry.is_object())
                    m_appState->supported_languages.emplace_back(jsonText(entry.value("lang", nlohmann::json())),
                        jsonText(entry.value("name", nlohmann::json())));
        content.levelsURL = getAppText("levels", true);
        content.dataURL = getAppText("statements", true);
        checkLanguageType();
        setupAppVariables();
        initRatings();
        content.apps = { response.dump() };
        getData();
    } else if (LOADING_PHASE == "MAP") {
        content.levels.clear();
        m_levelsAnswered.clear();
        content.levels.push_back({});
        if (response.is_array())
            for (auto& level : response)
                content.levels.push_back(levelRecordFromJson(level));
        if (!countLevelsOrFail("The gateway's map answer has no levels."))
            return;
        getData();
    } else if (LOADING_PHASE == "LEVEL") {
        if (!response.is_object() || !response.contains("0") || !response["0"].is_object()) {
            logC("The gateway's level answer has no element 0; the level is asked for again at its next start.");
            levelDataFailed();
            return;
        }
        const nlohmann::json& level = response["0"];
        int seq = 0;
        std::string seqText = jsonText(level.value("level_seq", nlohmann::json()));
        std::from_chars(seqText.data(), seqText.data() + seqText.size(), seq);
        if (seq <= 0) {
            logC("The gateway's level answer names no level.");
            levelDataFailed();
            return;
        }
        if (size_t(seq) >= content.levels.size())
            content.levels.resize(size_t(seq) + 1);
        content.levels[size_t(seq)] = levelRecordFromJson(level);
        m_levelsAnswered.insert(seq);
        if (CREATE_LEVEL) {
            CREATE_LEVEL = false;
            m_levelsAnswered.insert(m_appState->CURRENT_LEVEL);
            createLevel();
        }
    }
}

// --- Lookups -------------------------------------------------------------------------------

std::string qzMain::getAppText(const std::string& key, bool asStored) const
{
    std::string text = content.appText(key, USE_GATEWAY);
    if (text == kMissingText)
        return text;
    if (m_appState && m_appState->isRTL && !asStored)
        return qzUtils::toRTL(text);
    return text;
}

void qzMain::checkLanguageType() { m_appState->isRTL = isRightToLeftLanguage(m_appState->currentLang); }

void qzMain::setupAppVariables()
{
    qzAppState& s = *m_appState;
    s.genders = parseGenders(getAppText("genders", true));
    if (s.currentGender < 0 || size_t(s.currentGender) >= s.genders.size() || s.genders[size_t(s.currentGender)].empty())
        s.currentGender = 0;
    s.gender = s.genders[size_t(s.currentGender)];
}

void qzMain::selectGender(const std::string& id)
{
    qzAppState& s = *m_appState;
    int index = 0;
    size_t underscore = id.find('_');
    if (underscore != std::string::npos) {
        std::string digits = id.substr(underscore + 1);
        std::from_chars(digits.data(), digits.data() + digits.size(), index);
    }
    removeMenu();
    if (rt::DisplayObject* langMenu = childByName("submenu"))
        removeChild(langMenu);
    if (index < 0 || size_t(index) >= s.genders.size())
        index = 0;
    s.currentGender = index;
    s.gender = s.genders.empty() ? "X" : s.genders[size_t(index)];
    s.element("user").attribute("gender") ? (void)s.element("user").attribute("gender").set_value(index)
                                          : (void)s.element("user").append_attribute("gender").set_value(index);
    s.hasGenders = s.genders.size() > 1;
    s.writeAppState();
}

void qzMain::selectLanguage(const std::string& code)
{
    // The button rolls back too, or its grown backdrop would hide the reloaded map.
    removeMenuPre();
    if (rt::DisplayObject* langMenu = childByName("submenu"))
        removeChild(langMenu);
    m_appState->currentLang = code;
    auto user = m_appState->element("user");
    (user.attribute("lang") ? user.attribute("lang") : user.append_attribute("lang")).set_value(code.c_str());
    reloadAppData();
    m_appState->reorganise();
}

void qzMain::createLevelStatements()
{
    qzAppState& s = *m_appState;
    std::vector<std::string> toolbox = s.toolboxStatements();
    if (s.isRTL)
        for (auto& text : toolbox)
            text = qzUtils::toRTL(text);
    LevelStatementsSetup setup = bank.createLevelStatements(content, s.CURRENT_LEVEL, toolbox, USE_GATEWAY, m_rt.random);
    s.CURRENT_LEVEL_BLOCKS_GOAL = setup.goal;
    s.IS_TOOLBOX_LEVEL = setup.isToolboxLevel;
    if (!setup.assessmentTopic.empty())
        s.CURRENT_ASSESSMENT_TOPIC = setup.assessmentTopic;
}

std::string qzMain::getThought(bool isPositive)
{
    qzAppState& s = *m_appState;
    bool female = s.hasGenders && rt::lowerAscii(s.gender) == "f";
    Thought thought = bank.getThought(isPositive, female, m_rt.random);
    s.CURRENT_IS_POSITIVE = thought.positive;
    s.CURRENT_TOPIC = thought.topic;
    return thought.text;
}

} // namespace qz
