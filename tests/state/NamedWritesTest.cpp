// The stored values that the level flow and the menus change, each through its own write: the
// file they leave is the one the app has always written, to the byte, and files of earlier
// versions read as before.
#include "AppStateStart.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using qz::qzAppState;
using qztest::readFile;
using qztest::start;
using qztest::Start;
using qztest::writeFile;

namespace {

// getline drops the line ends, so a missing newline at the end of the file does not show here; the
// comparison of the whole file does cover it.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of `after` that `before` does not have.
std::vector<std::string> newLines(const std::string& before, const std::string& after)
{
    // Looks each line up anywhere in the old text. A line that was removed or moved is not
    // reported, and a changed line appears once, in its new form.
    std::vector<std::string> old = linesOf(before), added;
    for (const std::string& line : linesOf(after))
        if (std::find(old.begin(), old.end(), line) == old.end())
            added.push_back(line);
    return added;
}

class NamedWritesTest : public qztest::StateDirTest { };

// The file after every write below, as the app wrote it before the writes had names.
const char* const kAfterAllWrites = R"(<appdata>
  <games>
    <score num="0" date="20180428" mood="5" score="0" avgres="0" />
  </games>
  <hiscores>
    <score level="0" time="0" stars="0" crowns="0" assessment="-1">0</score>
    <score level="4" time="41.5" stars="2" crown="1" assessment="-1">0</score>
    <score level="5" time="12" stars="0" crown="0" assessment="3">0</score>
  </hiscores>
  <unlocked mute="yes">0</unlocked>
  <totalgames num="2" />
  <assessment score="-2" date="23/12/2025" />
  <launchnum num="1" onboard="1" />
  <totalblocks num="1" avgclear="1.25" />
  <unlocked_level num="4" last="3" />
  <hearts num="0" />
  <faces num="1" />
  <levels area="0">0</levels>
  <user lang="he" gender="1" id="448_136" variator="0.14" mood="2" moodtime="1766453400000" age="34" username="Dana" push="off">0</user>
</appdata>
)";

} // namespace

// The rows run in order on one state, and each expects what the rows before it left: the line for
// setGender already has lang="he", which setLanguage put in memory without saving.
TEST_F(NamedWritesTest, EachWriteStoresItsValueAtOnceInTheFileFormatAsItWas)
{
    { Start first = start(dir); }
    Start s = start(dir); // a second start: the file has its variator and onboarding flag
    qzAppState& st = *s.state;
    const std::string path = file(qzAppState::kUserDataFile);
    struct Row {
        const char* write;
        std::function<void()> apply;
        std::vector<std::string> linesAfter; // the lines of the file that the write changes or adds
        std::function<bool()> field; // the value in memory follows the file
    };
    // The lambdas hold references, so field sees the state after apply has run.
    // updateLevelScore(3, ...) expects level="4" and updateLevelScore(4, ...) level="5", because
    // the file numbers levels one higher than the callers do.
    const Row rows[] = {
        { "createUserID", [&] { st.createUserID(); }, { R"(  <user lang="en" gender="0" id="448_136" variator="0.14">0</user>)" },
            [&] { return st.USER_ID == "448_136"; } },
        { "countGame", [&] { st.countGame(); }, { R"(  <totalgames num="1" />)" }, [&] { return st.GAME_NUM == 1; } },
        { "setUnlockedLevel", [&] { st.setUnlockedLevel(4); }, { R"(  <unlocked_level num="4" last="0" />)" },
            [&] { return st.UNLOCKED_LEVEL == 4; } },
        { "setLastLevel", [&] { st.setLastLevel(3); }, { R"(  <unlocked_level num="4" last="3" />)" }, [&] { return st.LAST_LEVEL == 3; } },
        // The language goes into the file with the next write, not by itself.
        { "setLanguage", [&] { st.setLanguage("he"); }, {}, [&] { return st.currentLang == "he"; } },
        { "setGender", [&] { st.setGender(1); }, { R"(  <user lang="he" gender="1" id="448_136" variator="0.14">0</user>)" },
            [&] { return st.currentGender == 1 && st.gender == "F" && st.hasGenders; } },
        { "markOnboardViewed", [&] { st.markOnboardViewed(); }, { R"(  <launchnum num="1" onboard="1" />)" },
            [&] { return st.VIEWED_ONBOARD; } },
        { "updateUserMood",
            [&] {
                // 90 minutes are 5,400,000 ms; added to the start time 1766448000000 they give the
                // moodtime 1766453400000 of the expected line.
                s.harness->clock().advanceMs(90 * 60 * 1000);
                st.updateUserMood(2);
            },
            { R"(  <user lang="he" gender="1" id="448_136" variator="0.14" mood="2" moodtime="1766453400000">0</user>)" },
            [&] { return st.CURRENT_MOOD == 2 && st.moodTime() == 1766453400000.0; } },
        { "updateUserAge", [&] { st.updateUserAge(34, "Dana"); },
            { R"(  <user lang="he" gender="1" id="448_136" variator="0.14" mood="2" moodtime="1766453400000" age="34" username="Dana">0</user>)" },
            [&] { return st.USER_AGE == 34 && st.USER_NAME == "Dana"; } },
        { "updateLevelScore", [&] { st.updateLevelScore(3, 41.5, 2, 1); },
            { R"(    <score level="4" time="41.5" stars="2" crown="1" assessment="-1">0</score>)" },
            [&] { return st.getLevelStars(3).stars == 2; } },
        { "updateLevelScore of an assessment", [&] { st.updateLevelScore(4, 12, 0, 0, 3); },
            { R"(    <score level="5" time="12" stars="0" crown="0" assessment="3">0</score>)" },
            [&] { return st.getLevelStars(4).assessment == 3; } },
        { "addBlockClearTime", [&] { st.addBlockClearTime(1.25); }, { R"(  <totalblocks num="1" avgclear="1.25" />)" },
            [&] { return st.TOTAL_BLOCKS == 1; } },
        { "updateAssessmentScore", [&] { st.updateAssessmentScore(-2); }, { R"(  <assessment score="-2" date="23/12/2025" />)" },
            [&] { return st.LAST_ASSESSMENT_SCORE == -2; } },
        { "updateMuteState",
            [&] {
                // updateMuteState takes no value but stores what SOUND_ON holds, so the field has
                // to be set first; false is written as mute="yes".
                st.SOUND_ON = false;
                st.updateMuteState();
            },
            { R"(  <unlocked mute="yes">0</unlocked>)" }, [&] { return !st.SOUND_ON; } },
        { "updatePushState", [&] { st.updatePushState(false); },
            { R"(  <user lang="he" gender="1" id="448_136" variator="0.14" mood="2" moodtime="1766453400000" age="34" username="Dana" push="off">0</user>)" },
            [&] { return !st.PUSH_NOTIFICATIONS_ON; } },
        { "countGame again", [&] { st.countGame(); }, { R"(  <totalgames num="2" />)" }, [&] { return st.GAME_NUM == 2; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.write);
        // Read again for each row, so that lines changed by earlier rows do not count as new.
        const std::string before = readFile(path);
        row.apply();
        // The file is read straight after the write, with no further call that could save it. The
        // list must match exactly, so a write that also touches another line fails.
        EXPECT_EQ(newLines(before, readFile(path)), row.linesAfter);
        EXPECT_TRUE(row.field());
    }
    // Catches what the line by line check cannot: order, removed lines, indentation and the final
    // newline.
    EXPECT_EQ(readFile(path), kAfterAllWrites);

    // Shows that the values survive through the file alone. The locale given is still en-US, so
    // "he" below also shows that the stored language wins over the device's.
    Start again = start(dir);
    EXPECT_EQ(again.state->GAME_NUM, 2);
    EXPECT_EQ(again.state->UNLOCKED_LEVEL, 4);
    EXPECT_EQ(again.state->LAST_LEVEL, 3);
    EXPECT_EQ(again.state->currentLang, "he");
    EXPECT_EQ(again.state->currentGender, 1);
    EXPECT_TRUE(again.state->VIEWED_ONBOARD);
    // Milliseconds of this size are far below 2^53, so a double holds them exactly and can be
    // compared with ==.
    EXPECT_EQ(again.state->moodTime(), 1766453400000.0);
}

TEST_F(NamedWritesTest, AGenderOutsideTheListIsTheFirstAndNoGendersAtAllGiveX)
{
    Start s = start(dir);
    qzAppState& st = *s.state;
    // With two entries, 2 is the first index past the end, and -1 the first before the start.
    st.genders = { "M", "F" };
    for (int index : { 2, -1 }) {
        // Moves away from the first gender, so that the 0 checked below comes from the fallback
        // and not from an earlier value.
        st.setGender(1);
        st.setGender(index);
        EXPECT_EQ(st.currentGender, 0) << index;
        EXPECT_EQ(st.gender, "M") << index;
    }
    // With an empty list even index 0 is outside, and there is no first entry to fall back to; the
    // index is still stored as 0.
    st.genders = {};
    st.setGender(0);
    EXPECT_EQ(st.gender, "X");
    EXPECT_FALSE(st.hasGenders);
    EXPECT_NE(readFile(file(qzAppState::kUserDataFile)).find(R"( gender="0" )"), std::string::npos);
}

TEST_F(NamedWritesTest, LevelNumbersAreWrittenWithAllTheirDigits)
{
    Start s = start(dir);
    // Ten digits are more than the six that a stream prints for a floating-point number by
    // default.
    s.state->setUnlockedLevel(1000000000);
    // Written as a subtraction because 2147483648 does not fit in an int, so its negative cannot
    // be written as an int literal. The setter stores the value as given, without holding it to
    // the existing levels.
    s.state->setLastLevel(-2147483647 - 1);
    EXPECT_NE(readFile(file(qzAppState::kUserDataFile)).find(R"(<unlocked_level num="1000000000" last="-2147483648" />)"), std::string::npos)
        << "not 1e+09";
}

TEST_F(NamedWritesTest, AFileOfAnEarlierVersionReadsAsBeforeAndKeepsWhatItHolds)
{
    // Written compactly, before the onboarding flag, the variator and the reminder switch were
    // stored; a score without its assessment attribute.
    writeFile(file(qzAppState::kUserDataFile),
        R"(<appdata><games><score num="0" date="20180428" mood="5" score="0" avgres="0"/></games>)"
        R"(<hiscores><score level="0" time="0" stars="0" crowns="0" assessment="-1">0</score>)"
        R"(<score level="2" time="31" stars="3" crown="1" assessment="-1">0</score>)"
        R"(<score level="3" time="18" stars="1" crown="0">0</score></hiscores>)"
        R"(<unlocked>0</unlocked><totalgames num="7"/><assessment score="4" date="2/11/2019"/><launchnum num="12"/>)"
        R"(<totalblocks num="60" avgclear="1.5"/><unlocked_level num="3" last="2"/><hearts num="0"/><faces num="1"/>)"
        R"(<levels area="0">0</levels><user lang="he" gender="2" id="512345678_42" mood="4" moodtime="1766440800000">0</user></appdata>)");
    // The device locale is en-US here, so the Hebrew and right-to-left values below can come only
    // from the file.
    Start s = start(dir);
    qzAppState& st = *s.state;
    EXPECT_EQ(st.GAME_NUM, 7);
    EXPECT_EQ(st.UNLOCKED_LEVEL, 3);
    EXPECT_EQ(st.LAST_LEVEL, 2);
    // 12 stored launches and this one.
    EXPECT_EQ(st.LAUNCH_NUM, 13);
    // The attribute is missing, which reads as not viewed.
    EXPECT_FALSE(st.VIEWED_ONBOARD);
    EXPECT_EQ(st.currentLang, "he");
    EXPECT_TRUE(st.isRTL);
    EXPECT_EQ(st.currentGender, 2);
    EXPECT_EQ(st.gender, "O");
    EXPECT_EQ(st.CURRENT_MOOD, 4);
    EXPECT_EQ(st.moodTime(), 1766440800000.0);
    // Without a push attribute the reminders are on.
    EXPECT_TRUE(st.PUSH_NOTIFICATIONS_ON);
    // Level 1 is the score stored as level="2", and level 2 the one stored as level="3", whose
    // missing assessment does not stop it from being read.
    EXPECT_EQ(st.getLevelStars(1).crown, 1);
    EXPECT_EQ(st.getLevelStars(2).stars, 1);

    // Makes a save, so that the next check sees what a full rewrite does to the old file.
    st.countGame();
    // Beyond the indentation, four things differ from the input: the game count is 8, the launch
    // count 13, and onboard and variator are added, each after the existing attributes. The score
    // without an assessment stays without one, and neither mute nor push is filled in.
    EXPECT_EQ(readFile(file(qzAppState::kUserDataFile)), R"(<appdata>
  <games>
    <score num="0" date="20180428" mood="5" score="0" avgres="0" />
  </games>
  <hiscores>
    <score level="0" time="0" stars="0" crowns="0" assessment="-1">0</score>
    <score level="2" time="31" stars="3" crown="1" assessment="-1">0</score>
    <score level="3" time="18" stars="1" crown="0">0</score>
  </hiscores>
  <unlocked>0</unlocked>
  <totalgames num="8" />
  <assessment score="4" date="2/11/2019" />
  <launchnum num="13" onboard="0" />
  <totalblocks num="60" avgclear="1.5" />
  <unlocked_level num="3" last="2" />
  <hearts num="0" />
  <faces num="1" />
  <levels area="0">0</levels>
  <user lang="he" gender="2" id="512345678_42" mood="4" moodtime="1766440800000" variator="0.14">0</user>
</appdata>
)");
}
