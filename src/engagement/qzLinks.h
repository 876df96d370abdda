#pragma once
// The addresses the main menu opens outside the app: the survey with the user's figures in its
// query, a page named in the content by a menu entry, a mail to a friend and the store page.
// Every field and mail text is percent-encoded here; which schemes may be opened at all is the
// URL opener's rule (http, https, mailto).
#include <string>
#include <utility>
#include <vector>

namespace qz {

class qzAppState;

// What the survey query takes from outside the user state.
struct SurveyContext {
    std::string bundleId;
    std::string runtimeVersion; // the text telemetry sends as user_os
    std::string platform; // the operating system's name
    std::string surveyId; // the app text "survey id 1"
};

// The survey's GET fields, in order.
std::vector<std::pair<std::string, std::string>> surveyQuery(const qzAppState& state, const SurveyContext& context);
std::string surveyAddress(const std::string& surveyLink, const qzAppState& state, const SurveyContext& context);

// The app text that holds a menu entry's address: the entry's second word and " link" ("b about"
// gives "about link"); an entry of one word is its own word.
std::string linkKeyOf(const std::string& entryName);

// mailto:your-friends-email with the subject and body percent-encoded, so that "&", "#", "%" and
// spaces in the texts stay part of them.
std::string mailToFriendAddress(const std::string& subject, const std::string& body);

// "Android", "iOS", or the desktop's system ("Linux") from the runtime's version text.
std::string operatingSystemText(const std::string& runtimeVersion);

} // namespace qz
