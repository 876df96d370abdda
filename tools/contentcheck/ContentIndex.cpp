/*
 * Lists what the app reads from the content: the app-text keys, the level columns and the texts
 * behind each menu entry. The lists are built on first use and handed out as references to static
 * data, while the keys of a menu entry are returned as a copy, since they can depend on the number
 * of genders. The checks take names and severities from here, so a change in what the app reads
 * has to be repeated in these lists.
 */
#include "contentcheck/ContentIndex.h"

#include <map>

namespace qzcheck {

const std::vector<AppTextKey>& appTextKeys()
{
    // The lambda runs once, on the first call; C++ guarantees this for a local static even with
    // several threads. Each loop gives its keys one KeyUse, so the loop a key stands in decides
    // how it is classed.
    static const std::vector<AppTextKey> keys = [] {
        std::vector<AppTextKey> k;
        for (const char* key : { "levels", "statements", "genders" })
            k.push_back({ key, KeyUse::Required });
        for (const char* key : { "language name", "menu buttons", "tutorial level", "show mood", "mood hour gap", "ask user details",
                 "levels rec limit", "levels rec tipcolor", "show onboard", "mood factor", "show icons", "user default age",
                 "waves time", "push days", "push base hour", "rate days", "rate launches", "rate appstoreid", "survey id 1" })
            k.push_back({ key, KeyUse::Setting });
        for (const char* key : { "levels rec tip", "no stars tip", "b tip", "b tip nostars", "b ok", "tf_0_sp", "menu title",
                 "lang menu title", "relevancy tip", "time sum 0u", "time sum 0", "time sum 1", "time sum 3", "gen win tip",
                 "toolbox sel none", "toolbox select", "crown won", "crown miss", "b right", "b center", "b left", "tip mood",
                 "user personalise", "user enter name", "user name default", "user select age", "user select gender",
                 "gender name 0", "gender name 1", "gender name 2", "tip toolbox", "tip wingame", "toolbox none", "waves skip",
                 "b play", "as indicator", "tf_1_sp", "tf_1_neg", "tf_1_pos", "tut b next", "tf_2_sp", "tf_2_neg", "tut b next2",
                 "tf_3_sp", "tf_3_pos", "tf_4_sp", "tf_4_pos", "tf_4_sp_2", "b tip clear", "tf_5_1", "tf_5_2", "tf_5_3", "tf_5_sp",
                 "tut b next3", "App Name", "push msg 1", "push msg 2", "push msg 3", "push msg 4", "push msg 5", "push msg 6",
                 "push msg focus", "rate title", "rate msg", "rate b remind", "rate b cancel", "rate b submit", "survey link",
                 "rate link and", "rate link ios", "mail subject", "mail body" })
            k.push_back({ key, KeyUse::Text });
        return k;
    }();
    return keys;
}

const std::vector<LevelColumn>& levelColumns()
{
    // The severity and scope given here are what checkHeader goes by. A missing "num correct" is
    // an error in any table with levels, while a missing "as question" is a warning, and only when
    // some level is a quiz.
    static const std::vector<LevelColumn> columns = [] {
        std::vector<LevelColumn> c;
        for (const char* name : { "level name", "color", "num correct", "Topic 1", "1 star" })
            c.push_back({ name, Severity::Error, ColumnScope::EveryLevel });
        for (const char* name : { "game type", "is assessment", "is mix", "positive ratio", "2 star", "3 star", "is time limit",
                 "tip before", "tip after", "end game", "is relevancy", "relevancy group", "is major" })
            c.push_back({ name, Severity::Warning, ColumnScope::EveryLevel });
        for (const char* name : { "Assess topic", "invert scores", "as range", "as score range", "as score v low", "as score low",
                 "as score mid", "as score high", "as score v high", "as show feedback", "as msg no feedback", "as color low",
                 "as color mid", "as color high", "as color max" })
            c.push_back({ name, Severity::Warning, ColumnScope::AssessmentLevels });
        for (const char* name : { "as num options", "as question" })
            c.push_back({ name, Severity::Warning, ColumnScope::QuizLevels });
        return c;
    }();
    return columns;
}

const std::vector<std::string>& defaultMenuButtons()
{
    // These are entry ids, not the texts shown. keysOfMenuEntry turns "b map" into the labels "b
    // map game" and "b map main", and "b about", which its table does not list, into the label "b
    // about" and the link "about link".
    static const std::vector<std::string> buttons { "b map", "b sound on", "b about", "b tutorial", "b push on", "b survey", "b lang" };
    return buttons;
}

MenuEntryKeys keysOfMenuEntry(const std::string& id, size_t genderCount)
{
    // The fields are labels, links and knownEntry, in that order. The lookup is exact, so an id
    // spelled differently falls through to the link rule below.
    static const std::map<std::string, MenuEntryKeys> known {
        { "b sound on", { { "b sound on", "b sound off" }, {}, true } },
        { "b push on", { { "b push on", "b push off" }, {}, true } },
        { "b map", { { "b map game", "b map main" }, {}, true } },
        { "b lang", { { "b lang", "language name" }, {}, true } },
        { "b gender", { { "b gender", "b age" }, {}, true } },
        { "b debug", { { "b debug" }, {}, true } },
        { "b toolbox", { { "b toolbox" }, {}, true } },
        { "b tutorial", { { "b tutorial" }, {}, true } },
        { "b survey", { { "b survey" }, { "survey link" }, true } },
        { "b send", { { "b send" }, { "mail subject", "mail body" }, true } },
        { "b rate", { { "b rate" }, { "rate link and", "rate link ios" }, true } },
    };
    if (auto it = known.find(id); it != known.end()) {
        // Has to be a copy: the gender labels added below would otherwise pile up in the shared
        // static entry from call to call.
        MenuEntryKeys keys = it->second;
        // The labels count from 0, so a genderCount of 3 adds "gender name 0" to "gender name 2",
        // and 0 adds none.
        if (id == "b gender")
            for (size_t i = 0; i < genderCount; ++i)
                keys.labels.push_back("gender name " + std::to_string(i));
        return keys;
    }
    // Any other entry opens the link named by its second word ("b about" opens "about link").
    MenuEntryKeys keys { { id }, {}, false };
    size_t space = id.find(' ');
    if (space != std::string::npos) {
        std::string second = id.substr(space + 1);
        // Keeps only the second word, so "b about us" also gives "about link". With no further
        // space find() returns npos and the whole rest is kept. An id that ends in its first
        // space, or has two spaces there, gives an empty word and no link.
        second = second.substr(0, second.find(' '));
        if (!second.empty())
            keys.links.push_back(second + " link");
    }
    return keys;
}

} // namespace qzcheck
