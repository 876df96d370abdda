// qzContentLoader: the gateway path. The master texts and the level map come as JSON from one
// script, asked with the user's bundle, language and variator; a level's full data is asked for
// when that level is to start.
#include "content/qzContentLoader.h"

#include "runtime/Http.h"
#include "state/qzAppState.h" // shortestNumberText
#include "state/StoredJson.h"

#include <charconv>
#include <utility>
#include <nlohmann/json.hpp>

namespace qz {

namespace {

// An answer of the gateway is an object or array of records of plain values.
constexpr int kGatewayMaxDepth = 4;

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

void qzContentLoader::getGatewayData(const std::string& url, ContentStep step, int level)
{
    const ContentContext context = m_listener.contentContext();
    rt::HttpRequest request;
    request.url = url;
    request.query = { { "bundle", m_bundleId }, { "language", context.language }, { "variator", shortestNumberText(context.variator) } };
    if (step == ContentStep::Levels)
        request.query.emplace_back("level", "map");
    else if (step == ContentStep::Level)
        request.query.emplace_back("level", std::to_string(level));
    request.headers = { { "Accept", "application/json" }, { "Content-Type", "multipart/form-data" } };
    request.idleTimeoutMs = tableIdleTimeoutMs;
    request.maxBodyBytes = tableMaxBodyBytes;
    request.lowSpeedBytesPerSecond = tableLowSpeedBytesPerSecond;
    request.lowSpeedWindowMs = tableLowSpeedWindowMs;
    // The step goes with the request, so an answer is read as what it was asked for.
    m_http.send(weak_from_this(), std::move(request), [this, step](const rt::HttpResult& result) {
        if (!result.ok()) {
            log("Gateway request failed: " + result.errorText);
            fail(step, kGatewayFailure);
            return;
        }
        gatewayLoaderCompleteHandler(step, result.body);
    });
}

void qzContentLoader::gatewayLoaderCompleteHandler(ContentStep step, const std::string& body)
{
    // The gateway's answers are a few levels deep; a deeper one is refused while it is parsed, as
    // its copies would otherwise recurse once per level.
    std::string error;
    std::optional<nlohmann::json> parsed = parseBoundedJson(body, kGatewayMaxDepth, error);
    if (!parsed || parsed->is_discarded()) {
        log(std::string("The gateway answered with something that is not JSON (phase ") + gatewayPhaseName(step) + "): " + error);
        fail(step, kGatewayFailure);
        return;
    }
    switch (step) {
    case ContentStep::Master: readGatewayMaster(*parsed); break;
    case ContentStep::Levels: readGatewayMap(*parsed); break;
    case ContentStep::Level: readGatewayLevel(*parsed); break;
    case ContentStep::Statements: break; // a table, never asked of the gateway
    }
}

void qzContentLoader::readGatewayMaster(const nlohmann::json& response)
{
    // Without its texts there is no statement address to go on with; asking again is all that
    // can help.
    if (!response.is_object() || !response.contains("1") || !response["1"].is_object()) {
        log("The gateway's master answer has no app texts (member 1).");
        fail(ContentStep::Master, kGatewayFailure);
        return;
    }
    for (auto& [name, value] : response["1"].items())
        m_content.dict[name] = jsonText(value);
    LanguageList languages;
    if (response.contains("app_languages") && response["app_languages"].is_array())
        for (auto& entry : response["app_languages"])
            if (entry.is_object())
                languages.emplace_back(jsonText(entry.value("lang", nlohmann::json())), jsonText(entry.value("name", nlohmann::json())));
    // The gateway spells its keys with underscores for spaces.
    m_content.levelsURL = m_content.appText("levels", true);
    m_content.dataURL = m_content.appText("statements", true);
    m_listener.contentMasterRead(languages, true);
    m_content.apps = { response.dump() };
    getData();
}

void qzContentLoader::readGatewayMap(const nlohmann::json& response)
{
    std::vector<LevelRecord> levels;
    if (response.is_array())
        for (auto& level : response)
            levels.push_back(levelRecordFromJson(level));
    m_content.setLevelRecords(std::move(levels));
    m_levelsAnswered.clear();
    if (!countLevelsOrFail("The gateway's map answer has no levels."))
        return;
    getData();
}

void qzContentLoader::readGatewayLevel(const nlohmann::json& response)
{
    if (!response.is_object() || !response.contains("0") || !response["0"].is_object()) {
        log("The gateway's level answer has no element 0; the level is asked for again at its next start.");
        fail(ContentStep::Level, kGatewayFailure);
        return;
    }
    const nlohmann::json& level = response["0"];
    int seq = 0;
    std::string seqText = jsonText(level.value("level_seq", nlohmann::json()));
    std::from_chars(seqText.data(), seqText.data() + seqText.size(), seq);
    if (seq <= 0) {
        log("The gateway's level answer names no level.");
        fail(ContentStep::Level, kGatewayFailure);
        return;
    }
    m_content.setLevelRecord(seq, levelRecordFromJson(level));
    m_levelsAnswered.insert(seq);
    m_listener.contentLevelArrived(seq);
}

} // namespace qz
