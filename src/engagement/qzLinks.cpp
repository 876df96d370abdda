/*
 * Builds addresses and lookup keys as plain text from the user state, a context and content texts;
 * it opens nothing itself. surveyAddress leaves the joining and encoding of its fields to the HTTP
 * helper, while the mail address encodes its two texts directly. The remaining functions pick one
 * word out of a longer text by its spaces.
 */
#include "qzLinks.h"

#include "runtime/Http.h"
#include "state/qzAppState.h"

namespace qz {

std::vector<std::pair<std::string, std::string>> surveyQuery(const qzAppState& s, const SurveyContext& context)
{
    return {
        { "user_id", s.USER_ID },
        { "app_name", context.bundleId },
        { "app_version", context.runtimeVersion },
        { "performance", "0" },
        { "avg_clear", shortestNumberText(s.TOTAL_BLOCKS_AVG) },
        { "total_blocks", std::to_string(s.TOTAL_BLOCKS) },
        { "num_games", std::to_string(s.GAME_NUM) },
        { "num_launches", std::to_string(s.LAUNCH_NUM) },
        { "level_reached", std::to_string(s.UNLOCKED_LEVEL) },
        { "SID", context.surveyId },
        { "platform", context.platform },
    };
}

std::string surveyAddress(const std::string& surveyLink, const qzAppState& state, const SurveyContext& context)
{
    rt::HttpRequest request;
    request.url = surveyLink;
    request.query = surveyQuery(state, context);
    return rt::buildRequestUrl(request);
}

std::string linkKeyOf(const std::string& entryName)
{
    size_t space = entryName.find(' ');
    if (space == std::string::npos)
        return entryName + " link";
    size_t wordEnd = entryName.find(' ', space + 1);
    // "b about us" gives "about link": the words after the second are ignored. When no second
    // space exists, npos makes substr run to the end.
    return entryName.substr(space + 1, wordEnd == std::string::npos ? std::string::npos : wordEnd - space - 1) + " link";
}

std::string mailToFriendAddress(const std::string& subject, const std::string& body)
{
    return "mailto:your-friends-email?subject=" + rt::percentEncode(subject) + "&body=" + rt::percentEncode(body);
}

std::string operatingSystemText(const std::string& runtimeVersion)
{
    // The match is case-sensitive and may be anywhere in the text; the mobile names are tried
    // before the text is split into words.
    if (runtimeVersion.find("AND") != std::string::npos)
        return "Android";
    if (runtimeVersion.find("IOS") != std::string::npos)
        return "iOS";
    // "DESKTOP Linux SDL 2.26.5": the word after the prefix.
    size_t start = runtimeVersion.find(' ');
    // A text of one word, or an empty one, comes back unchanged.
    if (start == std::string::npos)
        return runtimeVersion;
    size_t end = runtimeVersion.find(' ', start + 1);
    // In "DESKTOP Linux SDL 2.26.5" the spaces are at 7 and 13, so 13 - 7 - 1 = 5 characters are
    // taken from position 8.
    return runtimeVersion.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

} // namespace qz
