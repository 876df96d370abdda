#pragma once
// What the content loader tells its owner, and the little it asks of it. The owner (the app's root)
// turns these into the loading overlay, the failure message with its retry, the user state that
// depends on the chosen master row, and the first screen once everything is there.
#include "content/qzContent.h"

#include <string>

namespace qz {

struct KeptTables;

// The steps of a load, in their order, and the gateway's request for one level's full data.
enum class ContentStep { Master, Levels, Statements, Level };

// The gateway's name of a step's request ("MASTER", "MAP", "LEVEL"); the statement table is never
// asked of the gateway.
const char* gatewayPhaseName(ContentStep step);

// Who the content is fetched for, read at each request.
struct ContentContext {
    std::string language; // the user's language now
    std::string defaultLanguage; // what a language without content falls back to
    double variator = 0.5; // the user's content variation, 0.01 to 1
    int seed = 0; // appended to every table address of the run
};

class qzContentListener {
public:
    virtual ContentContext contentContext() const = 0;
    virtual void contentLog(const std::string& line) = 0;
    // A table request went out (shown) or ended (hidden).
    virtual void contentLoading(bool shown) = 0;
    // The master table was read: the languages of the app and whether a row was found for the
    // user's language (the loader's content then holds its texts and the variation's name).
    virtual void contentMasterRead(const LanguageList& languages, bool rowFound) = 0;
    // The user's language has no content: from now on the content is the default language's.
    virtual void contentLanguageFellBack(const std::string& language) = 0;
    virtual void contentLevelsRead(int totalLevels) = 0;
    // A step failed with the text the user is shown (its retry is getData). `offerKeptTables`: the
    // tables kept on the device, if any, are a way out (not when they are what just failed).
    virtual void contentFailed(ContentStep step, const std::string& text, bool offerKeptTables) = 0;
    // All three tables are in. `kept`: they were the ones kept on the device, else null.
    virtual void contentLoaded(const KeptTables* kept) = 0;
    // The gateway's full data of one level arrived.
    virtual void contentLevelArrived(int level) = 0;

protected:
    ~qzContentListener() = default;
};

} // namespace qz
