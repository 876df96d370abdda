/*
 * Checks what the app's state saves to disk and what the next start makes of it. A test starts the
 * state in the fixture's directory, calls its update methods, and parses the XML user data file or
 * the JSON toolbox file to see what was written. Starting once more on the same directory plays a
 * later launch, which shows that a value was really saved. Some tests spoil the files before a
 * start, to pin down how bad content is read or replaced.
 */
#include "AppStateStart.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <random>
#include <regex>

using qz::qzAppState;
using qztest::readFile;
using qztest::start;
using qztest::Start;

namespace {

class AppStateTest : public qztest::StateDirTest {
protected:
    // Reloads the file into the caller's document, so the returned node is good only until that
    // document is loaded again or destroyed. If the file is missing, attributes read as empty
    // text.
    pugi::xml_node user(pugi::xml_document& doc)
    {
        doc.load_file(file(qzAppState::kUserDataFile).c_str());
        return doc.child("appdata").child("user");
    }
};

} // namespace

TEST_F(AppStateTest, FirstStartWritesTheDefaultDocumentAndToolbox)
{
    Start s = start(dir);
    EXPECT_EQ(s.callbacks, 1);
    std::string text = readFile(file(qzAppState::kUserDataFile));
    EXPECT_EQ(text.rfind("<appdata>", 0), 0u) << "no XML declaration, root first: " << text.substr(0, 40);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    std::vector<std::string> order;
    for (auto child : doc.child("appdata").children())
        order.push_back(child.name());
    EXPECT_EQ(order, (std::vector<std::string> { "games", "hiscores", "unlocked", "totalgames", "assessment", "launchnum",
                         "totalblocks", "unlocked_level", "hearts", "faces", "levels", "user" }));
    EXPECT_STREQ(doc.child("appdata").child("launchnum").attribute("num").value(), "0");
    // The first start leaves the variator out of the file, while the state in memory already
    // answers 0.5; a drawn value is expected from the second start on.
    EXPECT_FALSE(doc.child("appdata").child("user").attribute("variator"));
    EXPECT_STREQ(doc.child("appdata").child("hiscores").child("score").attribute("crowns").value(), "0");
    EXPECT_DOUBLE_EQ(s.state->USER_VARIATOR, 0.5);
    EXPECT_EQ(s.state->LAUNCH_NUM, 0);
    EXPECT_EQ(s.state->currentLang, "en");

    nlohmann::json toolbox = nlohmann::json::parse(readFile(file("userdata_toolbox_en_.json")));
    EXPECT_EQ(toolbox, qzAppState::getDefaultToolbox());
}

TEST_F(AppStateTest, SecondStartCountsTheLaunchAndDrawsTheVariator)
{
    { Start first = start(dir); }
    Start second = start(dir);
    pugi::xml_document doc;
    doc.load_file(file(qzAppState::kUserDataFile).c_str());
    auto root = doc.child("appdata");
    EXPECT_STREQ(root.child("launchnum").attribute("num").value(), "1");
    EXPECT_STREQ(root.child("launchnum").attribute("onboard").value(), "0");
    double variator = root.child("user").attribute("variator").as_double();
    EXPECT_GE(variator, 0.01);
    EXPECT_LE(variator, 1.0);
    // Only whole hundredths pass: 0.375 gives 37.5, which is 0.5 away from its rounded value 38.
    // The tolerance allows for fractions such as 0.37 that have no exact double.
    EXPECT_NEAR(variator * 100, std::round(variator * 100), 1e-9);
    EXPECT_DOUBLE_EQ(second.state->USER_VARIATOR, variator);
    EXPECT_EQ(second.state->LAUNCH_NUM, 1);
    { Start third = start(dir); EXPECT_DOUBLE_EQ(third.state->USER_VARIATOR, variator); }
}

TEST_F(AppStateTest, UserIdIsTheTimeModuloAndARandomNumber)
{
    // The digits are what follows the point in epochMs / 10^9: 1734712345678 gives 1734.712345678
    // and so 712345678, while 1734.712345600 loses its zeros and leaves 7123456.
    struct Case {
        int64_t epochMs;
        std::string digits;
    } cases[] = {
        { 1734712345678, "712345678" },
        { 1734712345600, "7123456" }, // trailing zeros dropped
        { 1734000000000, "0" }, // an exact multiple of 10^9 ms has no digits after the point
    };
    for (auto& c : cases) {
        // Every case needs an empty directory, since an id stored by the case before would be kept
        // and the new time would never show in it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Start s = start(dir, "en-US", c.epochMs);
        s.state->createUserID();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(s.state->USER_ID, m, std::regex("([0-9]+)_([0-9]+)"))) << s.state->USER_ID;
        EXPECT_EQ(m[1].str(), c.digits);
        EXPECT_LE(std::stoi(m[2].str()), 999);
        pugi::xml_document doc;
        EXPECT_EQ(user(doc).attribute("id").value(), s.state->USER_ID);
        std::string before = s.state->USER_ID;
        // A new id would now begin with other digits, 712358023 instead of 712345678 in the first
        // case, so equality shows that none was made.
        s.harness->clock().advanceMs(12345);
        s.state->createUserID();
        EXPECT_EQ(s.state->USER_ID, before) << "an existing id is kept";
    }
}

TEST_F(AppStateTest, LevelScoresFollowTheirReplacementRules)
{
    Start s = start(dir);
    qzAppState& st = *s.state;
    EXPECT_EQ(st.getLevelStars(4).stars, 0);
    EXPECT_EQ(st.getLevelStars(4).assessment, -1);

    // The rows build on one another: each is applied to the score left by the rows before it, so
    // their order matters. In the last row the stars fall from 3 to 0 and the time rises from 60
    // to 99, yet the crown won in the second row remains.
    struct Step {
        double time;
        int stars, crown, assessment;
        int expectTime, expectStars, expectCrown;
    } steps[] = {
        { 40, 2, 0, -1, 40, 2, 0 }, // first finish
        { 35, 2, 1, -1, 35, 2, 1 }, // faster, with the crown
        { 30, 2, 0, -1, 30, 2, 1 }, // faster again: a crown once won stays
        { 50, 2, 1, -1, 30, 2, 1 }, // slower without more stars: nothing changes
        { 60, 3, 0, -1, 60, 3, 1 }, // more stars replace even when slower
        { 99, 0, 0, 7, 99, 0, 1 }, // an assessment result always replaces
    };
    for (auto& step : steps) {
        st.updateLevelScore(4, step.time, step.stars, step.crown, step.assessment);
        pugi::xml_document doc;
        doc.load_file(file(qzAppState::kUserDataFile).c_str());
        // Levels count from 0 in the calls and from 1 in the file, so level 4 is stored under 5.
        auto score = doc.child("appdata").child("hiscores").find_child_by_attribute("score", "level", "5");
        // Attributes of a null node read as 0, which some rows expect, so the test stops here if
        // the score is missing.
        ASSERT_TRUE(score);
        EXPECT_EQ(score.attribute("time").as_int(), step.expectTime) << "after time " << step.time;
        EXPECT_EQ(score.attribute("stars").as_int(), step.expectStars) << "after time " << step.time;
        EXPECT_EQ(score.attribute("crown").as_int(), step.expectCrown) << "after time " << step.time;
    }
    pugi::xml_document doc;
    doc.load_file(file(qzAppState::kUserDataFile).c_str());
    auto score = doc.child("appdata").child("hiscores").find_child_by_attribute("score", "level", "5");
    std::vector<std::string> attributes;
    for (auto a : score.attributes())
        attributes.push_back(a.name());
    EXPECT_EQ(attributes, (std::vector<std::string> { "level", "time", "stars", "crown", "assessment" }));
    EXPECT_EQ(st.getLevelStars(4).assessment, 7);
}

TEST_F(AppStateTest, BlockAveragesDatesMoodAndMute)
{
    Start s = start(dir);
    qzAppState& st = *s.state;
    for (int i = 0; i < 3; ++i)
        st.addBlockClearTime(2);
    // Three clears of 2 and one of 6 add up to 12 over 4 blocks, an average of exactly 3, so the
    // text in the file can be compared directly.
    st.addBlockClearTime(6);
    // Set before the assessment and mood updates, which store the clock's time. Day and month
    // differ so that a swap would show: 5 March must come out day first, without leading zeros.
    s.harness->clock().setEpochMs(s.harness->clock().epochMsOf({ 2019, 3, 5, 10, 0, 0 }));
    st.updateAssessmentScore(12);
    st.updateUserMood(4);
    st.SOUND_ON = false;
    st.updateMuteState();

    pugi::xml_document doc;
    doc.load_file(file(qzAppState::kUserDataFile).c_str());
    auto root = doc.child("appdata");
    EXPECT_STREQ(root.child("totalblocks").attribute("num").value(), "4");
    EXPECT_STREQ(root.child("totalblocks").attribute("avgclear").value(), "3");
    EXPECT_STREQ(root.child("assessment").attribute("date").value(), "5/3/2019");
    EXPECT_STREQ(root.child("assessment").attribute("score").value(), "12");
    EXPECT_STREQ(root.child("user").attribute("mood").value(), "4");
    EXPECT_EQ(root.child("user").attribute("moodtime").as_llong(), s.harness->clock().epochMs());
    EXPECT_STREQ(root.child("unlocked").attribute("mute").value(), "yes");

    // The earlier state is still alive, so what this start reads was saved by the update calls
    // themselves and not on shutdown.
    Start again = start(dir);
    EXPECT_FALSE(again.state->SOUND_ON);
    EXPECT_TRUE(again.harness->sound().muted());
    EXPECT_EQ(again.state->TOTAL_BLOCKS, 4);
    EXPECT_DOUBLE_EQ(again.state->TOTAL_BLOCKS_AVG, 3);
    EXPECT_EQ(again.state->CURRENT_MOOD, 4);
}

TEST_F(AppStateTest, StoredLanguagesAndNumbersAreReadAsTheFileHoldsThem)
{
    { Start first = start(dir); }
    pugi::xml_document doc;
    doc.load_file(file(qzAppState::kUserDataFile).c_str());
    auto root = doc.child("appdata");
    root.child("user").attribute("lang").set_value("0");
    root.child("totalgames").attribute("num").set_value("abc");
    root.child("totalblocks").attribute("avgclear").set_value("not a number");
    root.child("unlocked_level").attribute("last").set_value("");
    root.child("unlocked_level").attribute("num").set_value("6");
    doc.save_file(file(qzAppState::kUserDataFile).c_str(), "", pugi::format_raw | pugi::format_no_declaration);

    Start s = start(dir);
    EXPECT_EQ(s.state->currentLang, "en");
    EXPECT_EQ(s.state->GAME_NUM, 0);
    // NaN is unequal even to itself, so an equality check could not pass. The same kind of bad
    // text gives 0 for the game count above.
    EXPECT_TRUE(std::isnan(s.state->TOTAL_BLOCKS_AVG));
    EXPECT_EQ(s.state->LAST_LEVEL, 6);
    pugi::xml_document after;
    // The call to user() also fills the document that the next line reads, so these two checks
    // must stay in this order. Both show that the start wrote its corrected values back to the
    // file.
    EXPECT_STREQ(user(after).attribute("lang").value(), "en");
    EXPECT_STREQ(after.child("appdata").child("unlocked_level").attribute("last").value(), "6");

    // Loading through user() drops the edits made above, so the language is the only thing changed
    // in what the last start wrote.
    user(doc).attribute("lang").set_value("he");
    doc.save_file(file(qzAppState::kUserDataFile).c_str(), "", pugi::format_raw | pugi::format_no_declaration);
    Start hebrew = start(dir);
    EXPECT_TRUE(hebrew.state->isRTL);
    EXPECT_EQ(hebrew.state->toolboxFileName(), "userdata_toolbox_he_.json");
}

TEST_F(AppStateTest, UnreadableFilesAreKeptAsideAndReplaced)
{
    std::mt19937 gen(42);
    std::string junk(2000, '\0');
    for (auto& c : junk)
        c = char(gen());
    // The temporary stream is closed at the end of the statement, so the junk is complete in the
    // file before the state starts.
    std::ofstream(file(qzAppState::kUserDataFile), std::ios::binary) << junk;
    std::ofstream(file("userdata_toolbox_en_.json")) << "this is { not json";

    Start s = start(dir);
    EXPECT_EQ(s.callbacks, 1) << "content loading still starts";
    int keptXml = 0, keptJson = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        keptXml += name.rfind(std::string(qzAppState::kUserDataFile) + ".bad-", 0) == 0;
        keptJson += name.rfind("userdata_toolbox_en_.json.bad-", 0) == 0;
    }
    EXPECT_EQ(keptXml, 1);
    EXPECT_EQ(keptJson, 1);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(file(qzAppState::kUserDataFile).c_str()));
    EXPECT_EQ(nlohmann::json::parse(readFile(file("userdata_toolbox_en_.json"))), qzAppState::getDefaultToolbox());
}

TEST_F(AppStateTest, ToolboxChangesAreWrittenOnlyWhenSomethingChanges)
{
    std::ofstream(file("userdata_toolbox_en_.json")) << R"({"project":"RA Vidiruru","statements":["a"]})";
    Start s = start(dir);
    qzAppState& st = *s.state;
    nlohmann::json onDisk = nlohmann::json::parse(readFile(file("userdata_toolbox_en_.json")));
    EXPECT_EQ(onDisk["relevancy"], nlohmann::json::array()) << "an old file gets the relevancy list";

    // With the file gone, its mere presence later proves a write. The lists live on in memory,
    // where "a" is already a statement and "g1" is not in the relevancy list, so neither call
    // below has anything to change.
    std::filesystem::remove(file("userdata_toolbox_en_.json"));
    st.addToolboxStatement("a");
    st.removeToolboxRelevancy("g1");
    EXPECT_FALSE(std::filesystem::exists(file("userdata_toolbox_en_.json"))) << "nothing changed, nothing written";

    st.addToolboxStatement("b");
    // Written by the statement itself, before any later change could write it.
    ASSERT_TRUE(std::filesystem::exists(file("userdata_toolbox_en_.json")));
    EXPECT_EQ(nlohmann::json::parse(readFile(file("userdata_toolbox_en_.json")))["statements"], nlohmann::json({ "a", "b" }));
    st.addToolboxRelevancy("g1");
    st.addToolboxRelevancy("g2");
    st.addToolboxRelevancy("g3");
    st.removeToolboxRelevancy("g2");
    onDisk = nlohmann::json::parse(readFile(file("userdata_toolbox_en_.json")));
    EXPECT_EQ(onDisk["statements"], nlohmann::json({ "a", "b" }));
    EXPECT_EQ(onDisk["relevancy"], nlohmann::json({ "g1", "g3" }));
}

TEST_F(AppStateTest, LanguageCodesThatCannotNameAFileUseTheDefaultLanguage)
{
    Start s = start(dir);
    // The code becomes part of a file name, so a slash would lead into another directory. The
    // 17-character one holds nothing but letters, so its length alone rules it out.
    for (std::string bad : { "../etc", "a/b", "", "abcdefghijklmnopq", "he il" }) {
        s.state->currentLang = bad;
        EXPECT_EQ(s.state->toolboxFileName(), "userdata_toolbox_en_.json") << bad;
    }
    s.state->currentLang = "pt-BR_x";
    EXPECT_EQ(s.state->toolboxFileName(), "userdata_toolbox_pt-BR_x_.json");
}

TEST_F(AppStateTest, AFailedWriteKeepsTheChangeForTheNextWrite)
{
    Start s = start(dir);
    // A directory in the file's place makes every write fail.
    std::filesystem::remove(file(qzAppState::kUserDataFile));
    std::filesystem::create_directory(file(qzAppState::kUserDataFile));
    s.state->updateUserAge(33, "Dana");
    EXPECT_EQ(s.state->USER_AGE, 33);
    std::filesystem::remove(file(qzAppState::kUserDataFile));
    // Only the mood changes here, but the name from the failed write must reach the file along
    // with it.
    s.state->updateUserMood(2);
    pugi::xml_document doc;
    EXPECT_STREQ(user(doc).attribute("username").value(), "Dana");
    EXPECT_STREQ(user(doc).attribute("mood").value(), "2");
}
