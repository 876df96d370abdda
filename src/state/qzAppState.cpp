/*
 * Keeps the player's progress and settings as members and as an XML document, appXML, that is
 * saved to the user-data file. initialise picks the device language, then loads the file or falls
 * back to a default document, and readStoredValues copies the attributes into the members. Most
 * update methods change a member and its attribute together and then call writeAppState, which
 * saves the whole document, while setLanguage, createUserVariator and fitToLevels leave the saving
 * to others. Elements are looked up through element, which creates what is absent, but the const
 * readers go to the tree directly.
 */
#include "qzAppState.h"
#include "StoredXml.h"

#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/Log.h"
#include "runtime/DoubleChars.h"
#include "runtime/NumberText.h"
#include "runtime/Sound.h"
#include "runtime/Storage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qz {

// pugixml gives an absent attribute an empty value, so absent, empty and blank attributes all read
// as 0. Callers that must tell an absent attribute from a stored 0 have to look at its text
// themselves.
double attributeNumber(const pugi::xml_attribute& attribute)
{
    std::string_view text = attribute.value();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return 0;
    return rt::numberOfText(text);
}

int attributeWhole(const pugi::xml_attribute& attribute) { return rt::saturatedWhole<int>(attributeNumber(attribute)); }

std::string shortestNumberText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = rt::doubleToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

bool isSafeLanguageCode(const std::string& code)
{
    if (code.empty() || code.size() > 16)
        return false;
    // The loop variable is unsigned because std::isalnum is undefined for negative char values,
    // which bytes above 0x7F can be. Dots and slashes are refused, so a code cannot add a path or
    // an extension to the file names built from it.
    for (unsigned char c : code)
        if (!std::isalnum(c) && c != '-' && c != '_')
            return false;
    return true;
}

namespace {

// The attribute of a node, added after its others when it is missing.
pugi::xml_attribute attributeOf(pugi::xml_node node, const char* attribute)
{
    // The returned handle refers to the attribute inside the tree, so setting its value changes
    // the document itself.
    pugi::xml_attribute a = node.attribute(attribute);
    return a ? a : node.append_attribute(attribute);
}

void setNumber(pugi::xml_node node, const char* attribute, double value)
{
    attributeOf(node, attribute).set_value(shortestNumberText(value).c_str());
}

// A whole number in pugixml's own form, as the level flow has always written its counters
// (1000000000, where setNumber would write 1e+09).
void setWhole(pugi::xml_node node, const char* attribute, int value) { attributeOf(node, attribute).set_value(value); }

void setText(pugi::xml_node node, const char* attribute, const std::string& value)
{
    attributeOf(node, attribute).set_value(value.c_str());
}

std::string serialise(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

} // namespace

qzAppState::qzAppState(rt::Runtime& runtime) : m_rt(runtime) { }

// The order matters. The clean-up asks isOwnFile, so the names and tests of other owners must be
// registered before this call. The default language must be set before readHiScores, which puts it
// in the document when there is no usable file. The callback is only stored here.
void qzAppState::initialise(std::function<void()> callback)
{
    APP_VERSION = m_rt.device.appVersion();
    initCallback = std::move(callback);
    // Writes that a kill or crash interrupted leave their temporary files behind; nothing else
    // ever removes them.
    m_rt.storage.removeLeftoverTemporaries([this](std::string_view name) { return isOwnFile(name); });
    setDefaultLanguage();
    readHiScores();
    readToolbox(true);
}

// Decides which names the clean-up in initialise may treat as the app's own: the user-data file,
// names and tests registered by others, and the per-language files matched below. A name that none
// of them accepts is left alone.
bool qzAppState::isOwnFile(std::string_view fileName) const
{
    if (fileName == kUserDataFile || std::find(m_otherOwnFiles.begin(), m_otherOwnFiles.end(), fileName) != m_otherOwnFiles.end())
        return true;
    for (const auto& accepts : m_otherOwnFileTests)
        if (accepts(fileName))
            return true;
    // One file per language: the toolbox and the tables kept for offline play.
    for (std::string_view prefix : { std::string_view("userdata_toolbox_"), std::string_view("offline_tables_") }) {
        constexpr std::string_view suffix = "_.json";
        // The size test comes first so that the length of the middle part cannot wrap below zero
        // and prefix and suffix cannot overlap. For "userdata_toolbox_en_.json", 25 characters
        // less 17 and 6 leave "en". A name with nothing between the two is refused.
        if (fileName.size() > prefix.size() + suffix.size() && fileName.substr(0, prefix.size()) == prefix
            && fileName.substr(fileName.size() - suffix.size()) == suffix
            && isSafeLanguageCode(std::string(fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size()))))
            return true;
    }
    return false;
}

void qzAppState::setDefaultLanguage()
{
    // The language is the part before the country: "he-IL" as SDL and iOS spell it, "he_IL" as
    // desktop and Android locales do.
    std::string locale = m_rt.device.locale();
    // A locale without a separator is kept whole, because substr accepts npos as its length.
    currentLang = locale.substr(0, locale.find_first_of("-_"));
}

std::string qzAppState::getDefaultXML()
{
    return "<appdata>"
           "<games><score num=\"0\" date=\"20180428\" mood=\"5\" score=\"0\" avgres=\"0\"/></games>"
           "<hiscores><score level=\"0\" time=\"0\" stars=\"0\" crowns=\"0\" assessment=\"-1\">0</score></hiscores>"
           "<unlocked>0</unlocked>"
           "<totalgames num=\"0\"/>"
           "<assessment score=\"0\"/>"
           "<launchnum num=\"0\"/>"
           "<totalblocks num=\"0\" avgclear=\"0\"/>"
           "<unlocked_level num=\"1\" last=\"0\"/>"
           "<hearts num=\"0\"/>"
           "<faces num=\"1\"/>"
           "<levels area=\"0\">0</levels>"
           "<user lang=\"en\" gender=\"0\" id=\"0\">0</user>"
           "</appdata>";
}

void qzAppState::useDefaultDocument() { appXML.load_string(getDefaultXML().c_str()); }

// Has to run before the defaults are written, since that write goes to the same file name. A
// failure to keep the copy is only logged, and the start goes on.
void qzAppState::keepAside(const std::string& fileName)
{
    std::string kept = m_rt.storage.keepAside(fileName, m_rt.wallClock.epochMs());
    if (kept.empty())
        rt::devLog("Could not keep the unreadable " + fileName + " aside; it will be replaced.");
    else
        rt::devLog("Kept the unreadable " + fileName + " as " + kept + "; starting from defaults.");
}

// Finds a direct child of appdata, creating the root or the child when absent, so setters also
// work on files that lack the element. It therefore changes the document even when the caller only
// wants to read.
pugi::xml_node qzAppState::element(const char* name)
{
    pugi::xml_node root = appXML.child("appdata");
    if (!root)
        root = appXML.append_child("appdata");
    pugi::xml_node node = root.child(name);
    if (!node)
        node = root.append_child(name);
    return node;
}

// An absent file gives the defaults at once. One that is unreadable, refused by loadStoredXml or
// lacking an appdata root is kept aside first. Both default paths skip readStoredValues, so the
// other members stay as they were.
void qzAppState::readHiScores()
{
    if (!m_rt.storage.exists(kUserDataFile)) {
        useDefaultDocument();
        writeAppState();
    } else {
        std::optional<std::string> text = m_rt.storage.readText(kUserDataFile, kUserDataMaxBytes);
        std::string error = !text ? "the file cannot be read" : loadStoredXml(appXML, *text);
        // The loader judges only form and depth, so a well-formed document with some other root
        // gets this far.
        if (error.empty() && !appXML.child("appdata"))
            error = "the document has no appdata element";
        if (!error.empty()) {
            rt::devLog("readHiScores failed. " + error + "*** (no stack trace)");
            keepAside(kUserDataFile);
            useDefaultDocument();
            writeAppState();
        } else {
            readStoredValues();
        }
    }
    // After a successful read this stores the language just read. After a fallback it replaces the
    // default document's "en" with the device language, in memory only: it reaches the file with a
    // later write.
    setLanguage(currentLang);
}

// Fills the members from the loaded document and repairs absent values on the way. It also counts
// a launch, so it must run once per start. The attributes it changes are saved together by the
// write at the end.
void qzAppState::readStoredValues()
{
    GAME_NUM = attributeWhole(element("totalgames").attribute("num"));
    pugi::xml_node unlocked = element("unlocked_level");
    UNLOCKED_LEVEL = attributeWhole(unlocked.attribute("num"));
    // The text is tested, not the number, because a stored 0 is a valid value here. With num 7 and
    // no "last", both the member and the new attribute become 7.
    if (std::string(unlocked.attribute("last").value()).empty()) {
        setNumber(unlocked, "last", UNLOCKED_LEVEL);
        LAST_LEVEL = UNLOCKED_LEVEL;
    } else {
        LAST_LEVEL = attributeWhole(unlocked.attribute("last"));
    }
    pugi::xml_node launch = element("launchnum");
    LAUNCH_NUM = attributeWhole(launch.attribute("num"));
    LAST_ASSESSMENT_SCORE = attributeWhole(element("assessment").attribute("score"));
    LAUNCH_NUM = rt::saturatedIncrement(LAUNCH_NUM);
    setNumber(launch, "num", LAUNCH_NUM);
    if (std::string(launch.attribute("onboard").value()) == "1") {
        VIEWED_ONBOARD = true;
    } else {
        setText(launch, "onboard", "0");
        VIEWED_ONBOARD = false;
    }
    pugi::xml_node blocks = element("totalblocks");
    TOTAL_BLOCKS = attributeWhole(blocks.attribute("num"));
    TOTAL_BLOCKS_AVG = attributeNumber(blocks.attribute("avgclear"));
    // Only an exact "yes" mutes, so a file without the attribute starts with sound on.
    SOUND_ON = std::string(element("unlocked").attribute("mute").value()) != "yes";
    // Files written before the switch was stored have no "push": reminders on, as on a first start.
    PUSH_NOTIFICATIONS_ON = std::string(element("user").attribute("push").value()) != "off";
    m_rt.sound.setMuted(!SOUND_ON);

    pugi::xml_node user = element("user");
    USER_ID = user.attribute("id").value();
    // Zero, negative and absent all mean that no variator was stored yet, and one is drawn. Later
    // starts then read the same value back.
    double variator = attributeNumber(user.attribute("variator"));
    if (variator > 0)
        USER_VARIATOR = variator;
    else
        createUserVariator();
    double age = attributeNumber(user.attribute("age"));
    if (age > 0)
        USER_AGE = age;
    std::string name = user.attribute("username").value();
    if (!name.empty())
        USER_NAME = name;
    currentLang = user.attribute("lang").value();
    if (currentLang == "0") {
        currentLang = "en";
        setText(user, "lang", "en");
    }
    isRTL = currentLang == "he" || currentLang == "ar";
    CURRENT_MOOD = attributeWhole(user.attribute("mood"));
    currentGender = attributeWhole(user.attribute("gender"));
    // The stored index can lie outside the list of genders; the gender text then keeps its earlier
    // value.
    if (currentGender >= 0 && size_t(currentGender) < genders.size())
        gender = genders[size_t(currentGender)];
    hasGenders = genders.size() > 1;
    writeAppState();
}

// Saves the whole document, not just the last change. When a write fails the tree in memory still
// holds the change, so the next successful write includes it.
bool qzAppState::writeAppState()
{
    if (m_rt.storage.writeAtomic(kUserDataFile, serialise(appXML)))
        return true;
    rt::devLog(std::string("Could not write ") + kUserDataFile + "; the next change writes it again.");
    return false;
}

void qzAppState::createUserID()
{
    // "0" is the id in the default document and marks a user without one, so an id once made is
    // not replaced by a later call.
    if (USER_ID != "0")
        return;
    // The digits after the decimal point of (ms / 10^9): the time modulo 10^9 ms without trailing
    // zeros. At an exact multiple of 10^9 ms there are none, and "0" stands for them.
    std::string quotient = shortestNumberText(double(m_rt.wallClock.epochMs()) / 1e9);
    size_t dot = quotient.find('.');
    std::string digits = dot == std::string::npos ? "0" : quotient.substr(dot + 1);
    long suffix = std::lround(m_rt.random.next() * 999);
    USER_ID = digits + "_" + std::to_string(suffix);
    setText(element("user"), "id", USER_ID);
    writeAppState();
}

void qzAppState::createUserVariator()
{
    // Rounds up to hundredths: a draw of 0.123 becomes 12.3, then 13, then 0.13. The result goes
    // into the tree without a save, which readStoredValues does at its end.
    USER_VARIATOR = std::ceil(m_rt.random.next() * 100) / 100;
    if (USER_VARIATOR <= 0) // a draw of exactly 0 would give a variator outside 0.01..1
        USER_VARIATOR = 0.01;
    setNumber(element("user"), "variator", USER_VARIATOR);
}

namespace {
// Compares the level as text and returns the first match, or a null node when there is none, which
// recordExists accepts.
pugi::xml_node findScore(pugi::xml_node hiscores, const std::string& key)
{
    for (pugi::xml_node s : hiscores.children("score"))
        if (key == s.attribute("level").value())
            return s;
    return {};
}

// A positive time or any assessment text makes a record. updateLevelScore always writes an
// assessment, -1 included, so its records count even with a time of 0.
bool recordExists(pugi::xml_node score)
{
    return score && (attributeNumber(score.attribute("time")) > 0 || !std::string(score.attribute("assessment").value()).empty());
}
} // namespace

void qzAppState::updateLevelScore(int level, double time, int stars, int crown, int assessment)
{
    // The upper bound applies only once TOTAL_LEVELS is positive; until then any level from 1 up
    // is accepted.
    if (level < 1 || (TOTAL_LEVELS > 0 && level > TOTAL_LEVELS)) {
        rt::devLog("updateLevelScore: level " + std::to_string(level) + " is not a level of the content; nothing recorded.");
        return;
    }
    // Records are keyed one above the level number, so level 3 is stored under "4". getLevelStars
    // uses the same shift, and changing one without the other would lose the stored records.
    std::string key = std::to_string(level + 1);
    pugi::xml_node hiscores = element("hiscores");
    pugi::xml_node score = findScore(hiscores, key);
    if (recordExists(score)) {
        double recordedTime = attributeNumber(score.attribute("time"));
        double recordedStars = attributeNumber(score.attribute("stars"));
        // A shorter time, no recorded time, a real assessment or more stars is enough. Time, stars
        // and assessment are then taken from the same attempt: 30 s with 2 stars over 40 s with 1
        // star stores 30 and 2.
        bool replace = time < recordedTime || recordedTime == 0 || assessment != -1 || stars > recordedStars;
        if (replace) {
            setNumber(score, "time", time);
            setNumber(score, "stars", stars);
            setNumber(score, "assessment", assessment);
            // The crown is replaced only while it reads "0", so one already earned survives later
            // attempts without it.
            if (std::string(score.attribute("crown").value()) == "0")
                setNumber(score, "crown", crown);
        }
    } else {
        pugi::xml_node s = hiscores.append_child("score");
        setText(s, "level", key);
        setNumber(s, "time", time);
        setNumber(s, "stars", stars);
        setNumber(s, "crown", crown);
        setNumber(s, "assessment", assessment);
        s.text().set("0");
    }
    writeAppState();
}

LevelStars qzAppState::getLevelStars(int level) const
{
    // Goes through child rather than element, so that asking about a level adds nothing to the
    // document. A null node at any step leads to the default LevelStars.
    pugi::xml_node score = findScore(appXML.child("appdata").child("hiscores"), std::to_string(level + 1));
    if (!recordExists(score))
        return {};
    return { attributeWhole(score.attribute("stars")), attributeWhole(score.attribute("crown")),
        attributeWhole(score.attribute("assessment")) };
}

void qzAppState::fitToLevels(int totalLevels)
{
    // Without this return std::clamp would get an upper bound below its lower one, which is
    // undefined.
    if (totalLevels < 1)
        return;
    // A planted or damaged file may hold any number: "last" at the top of int's range made the
    // map's "level after the last one played" overflow.
    UNLOCKED_LEVEL = std::clamp(UNLOCKED_LEVEL, 1, totalLevels);
    // The lower bound is 0 here, not 1, because the default document starts "last" at 0. Only the
    // members are fitted; the attributes keep their numbers until a setter writes them.
    LAST_LEVEL = std::clamp(LAST_LEVEL, 0, totalLevels);
}

void qzAppState::addBlockClearTime(double seconds)
{
    // The count stops at its maximum; the mean then goes on as if it had grown.
    double count = TOTAL_BLOCKS;
    // Rebuilds the sum from the mean to add one value: a mean of 2 over 4 blocks and a new time of
    // 7 give 15, and 15 / 5 is 3. The count is a double so that adding 1 at int's maximum cannot
    // overflow.
    double total = TOTAL_BLOCKS_AVG * count + seconds;
    TOTAL_BLOCKS = rt::saturatedIncrement(TOTAL_BLOCKS);
    TOTAL_BLOCKS_AVG = total / (count + 1);
    pugi::xml_node blocks = element("totalblocks");
    setNumber(blocks, "num", TOTAL_BLOCKS);
    setNumber(blocks, "avgclear", TOTAL_BLOCKS_AVG);
    writeAppState();
}

void qzAppState::updateAssessmentScore(int score)
{
    LAST_ASSESSMENT_SCORE = score;
    pugi::xml_node a = element("assessment");
    setNumber(a, "score", score);
    rt::LocalTime today = m_rt.wallClock.localNow();
    // Stored as day/month/year without leading zeros.
    setText(a, "date", std::to_string(today.day) + "/" + std::to_string(today.month) + "/" + std::to_string(today.year));
    writeAppState();
}

void qzAppState::updateUserMood(int mood)
{
    CURRENT_MOOD = mood;
    pugi::xml_node user = element("user");
    setNumber(user, "mood", mood);
    // Written as plain digits, because setNumber's shortest form may use an exponent. moodTime
    // reads it back.
    setText(user, "moodtime", std::to_string(m_rt.wallClock.epochMs()));
    writeAppState();
}

void qzAppState::updateUserAge(double age, const std::string& name)
{
    USER_AGE = age;
    USER_NAME = name;
    pugi::xml_node user = element("user");
    setNumber(user, "age", age);
    setText(user, "username", name);
    writeAppState();
}

void qzAppState::updateMuteState()
{
    // Takes the state from SOUND_ON, so the caller must change that member first. The attribute
    // says muted, the opposite of the member.
    setText(element("unlocked"), "mute", SOUND_ON ? "no" : "yes");
    writeAppState();
}

void qzAppState::updatePushState(bool on)
{
    PUSH_NOTIFICATIONS_ON = on;
    setText(element("user"), "push", on ? "on" : "off");
    writeAppState();
}

void qzAppState::countGame()
{
    GAME_NUM = rt::saturatedIncrement(GAME_NUM);
    setWhole(element("totalgames"), "num", GAME_NUM);
    writeAppState();
}

void qzAppState::setUnlockedLevel(int level)
{
    // Stores the level as given, with no comparison to the earlier one and no upper limit, so
    // keeping it in range is up to the caller.
    UNLOCKED_LEVEL = level;
    setWhole(element("unlocked_level"), "num", level);
    writeAppState();
}

void qzAppState::setLastLevel(int level)
{
    LAST_LEVEL = level;
    setWhole(element("unlocked_level"), "last", level);
    writeAppState();
}

// Changes the member and the tree but does not save, so a caller that needs the language on disk
// must write afterwards. isRTL is not updated here either.
void qzAppState::setLanguage(const std::string& code)
{
    currentLang = code;
    setText(element("user"), "lang", code);
}

void qzAppState::setGender(int index)
{
    // An index outside the list falls back to the first gender. With an empty list the index
    // stored is 0 and the text is "X".
    if (index < 0 || size_t(index) >= genders.size())
        index = 0;
    currentGender = index;
    gender = genders.empty() ? "X" : genders[size_t(index)];
    hasGenders = genders.size() > 1;
    setWhole(element("user"), "gender", index);
    writeAppState();
}

void qzAppState::markOnboardViewed()
{
    VIEWED_ONBOARD = true;
    setText(element("launchnum"), "onboard", "1");
    writeAppState();
}

// Reads the tree on each call instead of a cached member, and gives 0 when no mood was ever
// recorded.
double qzAppState::moodTime() const { return attributeNumber(appXML.child("appdata").child("user").attribute("moodtime")); }

} // namespace qz
