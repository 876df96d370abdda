#pragma once
// The one object holding the user's lasting state (the user-data XML file and the per-language
// toolbox JSON file) and the state of the current run that all screens share.
//
// Stored files are rewritten whole and atomically at every change. A file that exists but cannot
// be read or parsed is kept aside under a new name and the default document takes its place, so
// the app always has a document to work with.
#include "runtime/Runtime.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz {

struct LevelStars {
    int stars = 0;
    int crown = 0;
    int assessment = -1;
};

class qzAppState {
public:
    static constexpr const char* kUserDataFile = "userdata_mk71b3.xml";
    // Stored files larger than these are refused at reading like a corrupt file (kept aside,
    // defaults used). The app's own files stay far below them: one score element per level of
    // the content (under 100 bytes each), and a toolbox of statements chosen one per round.
    static constexpr size_t kUserDataMaxBytes = 1024 * 1024;
    static constexpr size_t kToolboxMaxBytes = 1024 * 1024;
    // Whether a file name is one of the files the app writes into its directory (the user state's
    // own and those named by addOwnFile): at start the temporaries of their interrupted writes are
    // removed, and no other file's.
    bool isOwnFile(std::string_view fileName) const;
    // Names files that another part of the app writes, before initialise: one by its name, or
    // all those a test accepts.
    void addOwnFile(std::string fileName) { m_otherOwnFiles.push_back(std::move(fileName)); }
    void addOwnFiles(std::function<bool(std::string_view)> accepts) { m_otherOwnFileTests.push_back(std::move(accepts)); }

    explicit qzAppState(rt::Runtime& runtime);

    // Start-up read: app version, device language, user-data file (counting this launch), then the
    // toolbox of the current language, whose read ends by calling the callback.
    void initialise(std::function<void()> callback);
    void setDefaultLanguage();
    void readHiScores();
    bool writeAppState();
    static std::string getDefaultXML();

    void createUserID();
    void createUserVariator();
    // A level outside 1..TOTAL_LEVELS (once the content has set it) records nothing: the file
    // holds at most one score element per level that exists.
    void updateLevelScore(int level, double time = 0, int stars = 0, int crown = 0, int assessment = -1);
    LevelStars getLevelStars(int level) const;
    void addBlockClearTime(double seconds);
    void updateAssessmentScore(int score);
    void updateUserMood(int mood);
    void updateUserAge(double age, const std::string& name = "");
    void updateMuteState();
    // Stores the reminder switch, so that "off" stays off at the next start.
    void updatePushState(bool on);
    // The level flow's and the menus' stored values. Each keeps its field and the file in step
    // and writes the file at once, except setLanguage, which the next write stores.
    void countGame();
    void setUnlockedLevel(int level);
    void setLastLevel(int level);
    void setLanguage(const std::string& code);
    // An index outside `genders` chooses the first; with no genders at all the code is "X".
    void setGender(int index);
    void markOnboardViewed();
    // When the mood was last chosen, in milliseconds since 1970 (0 when never).
    double moodTime() const;
    // Brings the stored level numbers within the levels the content has (unlocked 1..total, last
    // 0..total), before anything counts with them; called once the level table is read.
    void fitToLevels(int totalLevels);
    void addGameEndStatement(const std::string& text) { gameCorrectSentencesBank.push_back(text); }
    void resetGameEndStatements() { gameCorrectSentencesBank.clear(); }

    // Toolbox store.
    void readToolbox(bool callBack = true);
    bool writeToolboxState();
    // A statement that would take the file past kToolboxMaxBytes is not added (logged): the
    // next start would refuse the file.
    void addToolboxStatement(const std::string& text);
    void addToolboxRelevancy(const std::string& group);
    void removeToolboxRelevancy(const std::string& group);
    void addToolboxRelevancyBase();
    void reorganise() { readToolbox(false); }
    static nlohmann::json getDefaultToolbox();
    // "userdata_toolbox_<lang>_.json"; a language code that is not letters, digits, '-' or '_'
    // (at most 16) falls back to the default language's file.
    std::string toolboxFileName() const;
    std::vector<std::string> toolboxStatements() const;
    std::vector<std::string> toolboxRelevancy() const;

    // Mirrors of the file.
    int GAME_NUM = 0;
    int UNLOCKED_LEVEL = 1;
    int LAST_LEVEL = 0;
    int LAUNCH_NUM = 0;
    bool VIEWED_ONBOARD = false;
    int LAST_ASSESSMENT_SCORE = 0;
    int TOTAL_BLOCKS = 0;
    double TOTAL_BLOCKS_AVG = 0;
    bool SOUND_ON = true;
    std::string USER_ID = "0";
    double USER_VARIATOR = 0.5;
    double USER_AGE = 0;
    std::string USER_NAME;
    std::string currentLang = "en";
    int CURRENT_MOOD = 3;
    int currentGender = 0;

    // State of the run.
    std::string APP_VERSION = "0.0";
    int HI_SCORE = 0;
    bool PUSH_NOTIFICATIONS_ON = true;
    int CURRENT_LEVEL = 1;
    int CURRENT_LEVEL_BLOCKS_GOAL = 0;
    std::string CURRENT_TOPIC;
    std::string CURRENT_ASSESSMENT_TOPIC;
    bool CURRENT_IS_POSITIVE = false;
    double positiveChance = std::nan(""); // not set before the first block game
    bool IS_TOOLBOX_LEVEL = false;
    int TOTAL_LEVELS = 0;
    int DAILY_LEVELS_PLAYED = 0;
    bool DO_CREATE_GAME = false;
    std::string VARIATION_NAME;
    bool IN_GAME = false;
    std::string defaultLang = "en";
    bool isRTL = false;
    bool IS_PUSH_LAUNCH = false;
    std::string gender = "m";
    bool hasGenders = true;
    std::vector<std::string> genders { "M", "F", "O" };
    std::vector<std::pair<std::string, std::string>> supported_languages;
    std::vector<std::string> gameCorrectSentencesBank;
    nlohmann::json toolbox;

private:
    // An element of the document under its root, created when missing.
    pugi::xml_node element(const char* name);
    void useDefaultDocument();
    void readStoredValues();
    void keepAside(const std::string& fileName);

    rt::Runtime& m_rt;
    pugi::xml_document appXML;
    std::function<void()> initCallback;
    std::vector<std::string> m_otherOwnFiles;
    std::vector<std::function<bool(std::string_view)>> m_otherOwnFileTests;
};

// Number parsing of stored attribute texts: an absent, empty or blank text reads 0, a text that is
// not a number is NaN. Whole-number fields take the integer part saturated at int's range (NaN
// becomes 0), so a stored "1e10" reads as 2147483647.
double attributeNumber(const pugi::xml_attribute& attribute);
int attributeWhole(const pugi::xml_attribute& attribute);
// The shortest text that reads back as the same double ("0.1", "40", "2.5").
std::string shortestNumberText(double value);
// A language code usable in a file name: letters, digits, '-' or '_', 1 to 16 characters.
bool isSafeLanguageCode(const std::string& code);

} // namespace qz
