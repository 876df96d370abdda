/*
 * Flattens a block report, the user state and the surrounding context into a list of named text
 * fields, then joins that list into a query and attaches it to an endpoint address. The three
 * steps are separate pure functions, so the query text can be kept and put on an address later.
 * The field list holds raw text; percent-encoding happens once, in researchRecordQuery, and
 * researchRecordUrl expects a query that is already encoded.
 */
#include "qzBlockRecord.h"

#include "runtime/Http.h"
#include "state/qzAppState.h"

namespace qz {

size_t utf16Length(const std::string& utf8)
{
    size_t units = 0;
    for (unsigned char c : utf8) {
        // In "é" (bytes C3 A9) the lead byte C3 counts 1 and A9 is skipped here.
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte
        // A lead byte from 0xF0 starts a four-byte character beyond U+FFFF, which UTF-16 writes as
        // a surrogate pair; an emoji thus counts 2.
        units += (c >= 0xF0) ? 2 : 1;
    }
    return units;
}

QueryFields blockRecordFields(const BlockReport& r, const qzAppState& s, const BlockRecordContext& c)
{
    auto num = [](double v) { return shortestNumberText(v); };
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    // The order here is the order in the query. Unlike the flags written by the helper,
    // is_last_block is "1" or "0", and user_alt is sent empty.
    return {
        { "app_name", c.bundleId },
        { "app_ver", s.APP_VERSION },
        { "app_lang", s.currentLang },
        { "user_id", s.USER_ID },
        { "user_id_alt", s.VARIATION_NAME },
        { "user_locale", c.locale },
        { "user_gender", s.gender },
        { "user_age", num(s.USER_AGE) },
        { "user_os", c.runtimeVersion },
        { "user_device", c.manufacturer },
        { "user_alt", "" },
        { "game_type", r.gameType },
        { "level_name", c.levelName },
        { "level_number", num(s.CURRENT_LEVEL) },
        { "theme_code", s.CURRENT_TOPIC },
        { "block_num", num(r.blockNum) },
        { "state_text", r.stateText },
        { "state_text_len", num(double(utf16Length(r.stateText))) },
        { "state_positive", r.statePositive },
        { "num_errors", num(r.numErrors) },
        { "num_touches", num(r.numTouches) },
        { "time_respond", num(r.timeRespond) },
        { "time_clear", num(r.timeClear) },
        { "throw_velocity", num(r.throwVelocity) },
        { "is_sound_on", flag(s.SOUND_ON) },
        { "is_from_push", flag(s.IS_PUSH_LAUNCH) },
        { "assess_score", r.ongoingAssessScore },
        { "assess_full", num(s.LAST_ASSESSMENT_SCORE) },
        { "is_last_block", r.blockNum == s.CURRENT_LEVEL_BLOCKS_GOAL ? "1" : "0" },
        { "user_mood", num(s.CURRENT_MOOD) },
        { "positive_chance", num(s.positiveChance) },
        { "assess_change", num(r.assessChange) },
        { "relevancy", r.relevancy },
        { "comments", s.USER_NAME },
    };
}

std::string researchRecordQuery(const QueryFields& fields)
{
    std::string query;
    for (const auto& [name, value] : fields) {
        if (!query.empty())
            query.push_back('&');
        query += rt::percentEncode(name) + "=" + rt::percentEncode(value);
    }
    return query;
}

std::string researchRecordUrl(const std::string& endpoint, const std::string& query)
{
    // The query belongs before a fragment, which never reaches the server.
    const size_t fragmentAt = endpoint.find('#');
    // Without a fragment, find gives npos and substr takes the whole endpoint. With one, "a?b#c"
    // and the query "x=1" give "a?b&x=1#c".
    std::string url = endpoint.substr(0, fragmentAt);
    // An endpoint without a query gets "?", one whose query has content gets "&", and one already
    // ending in "?" or "&" needs no separator.
    if (url.find('?') == std::string::npos)
        url.push_back('?');
    else if (url.back() != '?' && url.back() != '&')
        url.push_back('&');
    url += query;
    if (fragmentAt != std::string::npos)
        url += endpoint.substr(fragmentAt);
    return url;
}

} // namespace qz
