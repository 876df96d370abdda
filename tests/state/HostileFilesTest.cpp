// Stored files made to hurt: nested far deeper than the app's own formats, numbers past the range
// of int, character references to code points that are not characters, and the temporary files
// that killed writes leave. Each start must go on with sound values and write back what reads
// back the same.
#include "AppStateStart.h"
#include "InChild.h"

#include "runtime/Utf8.h"
#include "state/StoredJson.h"
#include "state/StoredXml.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>

using qz::qzAppState;
using qztest::readFile;
using qztest::start;
using qztest::Start;
using qztest::writeFile;

namespace fs = std::filesystem;

namespace {

// The toolbox file of a start with the default locale, en-US; the tests here give start no other
// locale, so one name serves them all.
constexpr const char* kToolbox = "userdata_toolbox_en_.json";
constexpr int kMax = std::numeric_limits<int>::max();
// U+FFFD as its three UTF-8 bytes, written as escapes so that the expected texts do not depend on
// the encoding of the source.
const std::string kReplacement = "\xEF\xBF\xBD";

std::string repeat(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Text is valid when replacing the invalid parts leaves it as it was, so a text that already holds
// U+FFFD passes.
bool isValidUtf8(const std::string& text) { return rt::replaceInvalidUtf8(text) == text; }

// Adds the view of files kept aside: a stored file that a start refuses stays in the directory
// under its own name plus ".bad-" and a suffix. The suffix is not known to a test, so the helpers
// search by prefix.
class HostileFilesTest : public qztest::StateDirTest {
protected:
    // Names in the directory that start with `prefix`.
    std::vector<std::string> namesStarting(const std::string& prefix) const
    {
        std::vector<std::string> names;
        // rfind with position 0 can match at the start of the name and nowhere else, which makes
        // it a test for a prefix.
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting makes the result the same on each run.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The one file kept aside for `name`, with what it held.
    std::string keptAside(const std::string& name) const
    {
        auto kept = namesStarting(name + ".bad-");
        // Does not stop the test, so the next line must still cope with an empty list. More than
        // one file fails as well: one refusal keeps one file aside.
        EXPECT_EQ(kept.size(), 1u) << name;
        return kept.empty() ? std::string() : readFile(file(kept[0]));
    }
    // The root element counts as the first level, so what is passed in starts at level two:
    // hiscores is level two, score level three, and a child of score is one too many.
    void writeUserData(const std::string& appdataInside) { writeFile(file(qzAppState::kUserDataFile), "<appdata>" + appdataInside + "</appdata>"); }
};

// --- Nesting -------------------------------------------------------------------------------

TEST_F(HostileFilesTest, ToolboxNestedDeeperThanItsTwoLevelsIsKeptAsideAndReplaced)
{
    struct Case {
        const char* name;
        std::string text;
        bool readable;
    };
    // The outer object is level one and a list or object inside it level two. In [["a"]] the inner
    // list is therefore the third level and refused, while {"by":"me"} under project is the second
    // and accepted.
    const std::vector<Case> cases {
        // 104 KB of valid JSON: writing it back recursed once per level and overflowed the stack.
        { "52,000 levels", R"({"statements":)" + repeat("[", 52000) + repeat("]", 52000) + "}", false },
        { "a list in a list", R"({"project":"p","statements":[["a"]],"relevancy":[]})", false },
        { "an object in a list", R"({"statements":[{"a":1}]})", false },
        { "an object in an object", R"({"project":{"by":{"me":1}}})", false },
        { "two levels", R"({"project":{"by":"me"},"statements":["a","b"],"relevancy":["g"]})", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty directory: a file kept aside by the case before would upset the
        // count in keptAside.
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeFile(file(kToolbox), c.text);
        Start s = start(dir);
        EXPECT_EQ(s.callbacks, 1) << "content loading starts either way";
        // parse throws on text that is not JSON, so this line also proves that the start left a
        // well-formed file.
        nlohmann::json onDisk = nlohmann::json::parse(readFile(file(kToolbox)));
        if (c.readable) {
            // Compared as parsed values, so spacing and the order of keys may differ from what was
            // written.
            EXPECT_EQ(onDisk, nlohmann::json::parse(c.text));
            EXPECT_EQ(s.state->toolboxStatements(), (std::vector<std::string> { "a", "b" }));
            EXPECT_TRUE(namesStarting(std::string(kToolbox) + ".bad-").empty());
        } else {
            EXPECT_EQ(onDisk, qzAppState::getDefaultToolbox());
            EXPECT_EQ(s.state->toolbox, qzAppState::getDefaultToolbox());
            // Compared as raw text, since the refused file must be kept byte for byte.
            EXPECT_EQ(keptAside(kToolbox), c.text);
        }
    }
}

TEST(StoredJson, DepthIsRefusedAtTheFirstLevelTooMany)
{
    std::string error;
    // The limit is inclusive: the outer list, the list that starts with 2 and the empty list
    // inside it make three. The next text has one more pair of brackets there, which makes four,
    // and an empty list counts like a full one.
    EXPECT_TRUE(qz::parseBoundedJson("[[1],[2,[]]]", 3, error));
    EXPECT_FALSE(qz::parseBoundedJson("[[1],[2,[[]]]]", 3, error));
    EXPECT_NE(error.find("deeper than 3"), std::string::npos) << error;
    // Refused where the limit is passed, so the rest is never read: a truncated tail changes nothing.
    EXPECT_FALSE(qz::parseBoundedJson("[[[[" + std::string(100000, ' '), 3, error));
    EXPECT_NE(error.find("deeper than 3"), std::string::npos) << error;
    // Broken text within the limit fails as well, with a message of its own.
    EXPECT_FALSE(qz::parseBoundedJson("{\"a\":", 3, error));
    EXPECT_FALSE(error.empty());
    // With a limit of 0 a bare value still passes, because lists and objects make levels and
    // scalars do not.
    auto scalar = qz::parseBoundedJson(" \"text\" ", 0, error);
    // Must stop the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(scalar);
    EXPECT_EQ(*scalar, "text");
}

TEST_F(HostileFilesTest, UserDataNestedDeeperThanItsThreeLevelsIsKeptAsideAndReplaced)
{
    struct Case {
        const char* name;
        std::string inside; // of appdata
        bool readable;
    };
    // The refused cases include an empty x under score: appdata, hiscores, score, x makes four
    // levels even when the last is self-closing. In the accepted ones launchnum is 4, so that a
    // start that read the file can be told from one that fell back to defaults.
    const std::vector<Case> cases {
        // 21 KB in used to give 18 MB out: the indented save grows with the square of the depth.
        { "3,000 levels", repeat("<a>", 3000) + repeat("</a>", 3000), false },
        { "four levels", R"(<hiscores><score level="2"><x/><y>t</y></score></hiscores>)", false },
        { "a document type", R"(<!DOCTYPE appdata [<!ENTITY e "x">]><launchnum num="4"/>)", false },
        { "an empty element four levels down", R"(<hiscores><score level="2" time="40"><x/></score></hiscores>)", false },
        { "three levels", R"(<hiscores><score level="2" time="40">0</score><score/></hiscores><launchnum num="4"/>)", true },
        // What hides tags from the parser hides them from the count too.
        { "tags in a comment", "<launchnum num=\"4\"/><!--" + repeat("<a>", 10) + "-->", true },
        { "tags in CDATA", "<launchnum num=\"4\"><![CDATA[" + repeat("<a>", 10) + "]]></launchnum>", true },
        { "tags in attributes", "<launchnum num=\"4\" note='" + repeat("<a>", 10) + "' more=\"<b>\"/>", true },
        { "instruction", "<?pi <a><a><a><a> ?><launchnum num=\"4\"/>", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeUserData(c.inside);
        // Read back from disk to have the whole file with its appdata wrapper, which is what the
        // kept copy is compared with.
        const std::string original = readFile(file(qzAppState::kUserDataFile));
        Start s = start(dir);
        const std::string written = readFile(file(qzAppState::kUserDataFile));
        if (c.readable) {
            // The stored 4 was read and this start counted on top of it.
            EXPECT_EQ(s.state->LAUNCH_NUM, 5);
            EXPECT_TRUE(namesStarting(std::string(qzAppState::kUserDataFile) + ".bad-").empty());
            // The save may add indentation and missing default elements, so some growth is
            // allowed, but it must stay in proportion to the input.
            EXPECT_LE(written.size(), 2 * original.size() + qzAppState::getDefaultXML().size() * 2);
        } else {
            // A start that has to make the defaults does not count itself: the number stays 0, and
            // the next start on that file makes it 1.
            EXPECT_EQ(s.state->LAUNCH_NUM, 0) << "defaults";
            EXPECT_EQ(keptAside(qzAppState::kUserDataFile), original);
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(written.c_str()));
            EXPECT_STREQ(doc.child("appdata").child("launchnum").attribute("num").value(), "0");
            // The defaults are small; a larger file would mean that refused content had found its
            // way into the new one.
            EXPECT_LT(written.size(), 1000u);
        }
    }
}

// --- Files that are no files, too large, or not well-formed ------------------------------------

TEST_F(HostileFilesTest, ANamedPipeInPlaceOfAStoredFileIsKeptAsideWithoutWaiting)
{
    for (const char* name : { qzAppState::kUserDataFile, kToolbox }) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        // The pipe has no writer, so an ordinary blocking open for reading would not return.
        ASSERT_EQ(::mkfifo(file(name).c_str(), 0600), 0);
        // Without a non-blocking open the start waits for a writer for ever: in a child, so the
        // test fails instead of hanging.
        auto outcome = qztest::runInChild([&] {
            Start s = start(dir);
            // The parent cannot see the state built in the child, so the checks on it are folded
            // into one result. What the start left in the directory is checked by the parent
            // below.
            return s.callbacks == 1 && s.state->LAUNCH_NUM == 0 && s.state->toolbox == qzAppState::getDefaultToolbox();
        });
        ASSERT_EQ(outcome, qztest::ChildOutcome::Passed) << (outcome == qztest::ChildOutcome::Hung ? "the start waited on the pipe" : "");
        auto kept = namesStarting(std::string(name) + ".bad-");
        // Stops the test unless there is exactly one name, because kept[0] is used next.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(fs::is_fifo(file(kept[0]))) << "the pipe is kept aside as it was";
        EXPECT_TRUE(fs::is_regular_file(file(name))) << "defaults take its place";
    }
}

TEST_F(HostileFilesTest, StoredFilesPastTheirBoundAreKeptAsideAndTheStartGoesOn)
{
    // Valid documents, only too large: a name attribute that takes the file past its bound.
    auto userFileOfSize = [](size_t bytes) {
        // The filler is the wanted size less head and tail, so the file has exactly `bytes` bytes.
        // The size must not be smaller than head and tail together, or the unsigned subtraction
        // wraps.
        const std::string head = R"(<appdata><launchnum num="5"/><user lang="en" id="1_2" username=")", tail = R"("/></appdata>)";
        return head + std::string(bytes - head.size() - tail.size(), 'n') + tail;
    };
    auto toolboxOfSize = [](size_t bytes) {
        const std::string head = R"({"statements":[")", tail = R"("],"relevancy":[]})";
        return head + std::string(bytes - head.size() - tail.size(), 's') + tail;
    };
    struct Case {
        const char* name;
        size_t bytes;
        bool read;
    };
    // Both files are made with the user file's bound, so the test holds only while the toolbox has
    // the same bound. The two sizes differ by one byte, which pins the limit as inclusive.
    for (const Case& c : { Case { "at the bound", qzAppState::kUserDataMaxBytes, true }, Case { "one byte past", qzAppState::kUserDataMaxBytes + 1, false } }) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeFile(file(qzAppState::kUserDataFile), userFileOfSize(c.bytes));
        writeFile(file(kToolbox), toolboxOfSize(c.bytes));
        Start s = start(dir);
        EXPECT_EQ(s.callbacks, 1);
        // 5 is stored, so a start that reads the file reaches 6, and one that refuses it has the
        // default 0.
        EXPECT_EQ(s.state->LAUNCH_NUM, c.read ? 6 : 0);
        // The filler is a single long statement; the default toolbox has none.
        EXPECT_EQ(s.state->toolboxStatements().size(), c.read ? 1u : 0u);
        EXPECT_EQ(namesStarting(std::string(qzAppState::kUserDataFile) + ".bad-").size(), c.read ? 0u : 1u);
        EXPECT_EQ(namesStarting(std::string(kToolbox) + ".bad-").size(), c.read ? 0u : 1u);
    }
}

TEST_F(HostileFilesTest, TheToolboxNeverGrowsPastWhatTheNextStartReads)
{
    Start s = start(dir);
    // Rounding down loses at most two bytes over three statements, and the quotes, commas and keys
    // of the JSON add more than that. Two statements therefore fit and three cannot.
    const std::string statement(qzAppState::kToolboxMaxBytes / 3, 'a');
    // Each statement has its own letter, so the count does not depend on how equal statements are
    // treated.
    for (char c : { 'a', 'b', 'c', 'd' })
        s.state->addToolboxStatement(std::string(statement.size(), c));
    EXPECT_EQ(s.state->toolboxStatements().size(), 2u) << "a third statement of a third of the bound passes it";
    EXPECT_LE(readFile(file(kToolbox)).size(), qzAppState::kToolboxMaxBytes);
    // A file past the bound would be kept aside here and the statements lost; both coming back
    // shows that the refused additions left a readable file.
    Start again = start(dir);
    EXPECT_EQ(again.state->toolboxStatements().size(), 2u);
}

TEST_F(HostileFilesTest, AnAttributeGivenTwiceMakesTheUserFileUnreadable)
{
    const std::string text = R"(<appdata><launchnum num="4"/><user lang="en" id="1_2" lang="he"/></appdata>)";
    writeFile(file(qzAppState::kUserDataFile), text);
    Start s = start(dir);
    EXPECT_EQ(s.state->LAUNCH_NUM, 0) << "defaults, as for any file that is not well-formed";
    EXPECT_EQ(keptAside(qzAppState::kUserDataFile), text);
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(file(qzAppState::kUserDataFile).c_str()));
    for (pugi::xml_node n : written.child("appdata").children())
        EXPECT_LE(std::distance(n.attributes_begin(), n.attributes_end()), 6) << n.name();
    // Calls the loader directly for its message. The two x have y between them, so comparing
    // neighbouring attributes would not be enough to find the repeat.
    EXPECT_EQ(std::string(qz::loadStoredXml(written, R"(<a><b x="1" y="2" x="3"/></a>)")), "the element b has the attribute x twice");
}

TEST_F(HostileFilesTest, ScoresAreRecordedOnlyForLevelsThatExist)
{
    Start s = start(dir);
    // Makes 1 to 5 the levels that exist; the loop tries both ends and the values just outside
    // them.
    s.state->TOTAL_LEVELS = 5;
    // A score is stored under the level plus one, so 1 and 5 become "2" and "6". The largest int
    // must be refused before that addition, which would overflow.
    for (int level : { 0, -1, 6, std::numeric_limits<int>::max(), 1, 5 })
        s.state->updateLevelScore(level, 30, 2, 0);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file(qzAppState::kUserDataFile).c_str()));
    std::vector<std::string> keys;
    for (pugi::xml_node score : doc.child("appdata").child("hiscores").children("score"))
        keys.push_back(score.attribute("level").value());
    EXPECT_EQ(keys, (std::vector<std::string> { "0", "2", "6" })) << "the placeholder, level 1 and level 5";
}

// --- Numbers past the range of int -------------------------------------------------------------

TEST_F(HostileFilesTest, StoredWholeNumbersSaturateAndCountersStopAtTheTop)
{
    // Values past either end of int, one past the range of double as well (-1e400), two counters
    // already at 2147483647, and a mood that is no number.
    writeUserData(R"(<totalgames num="1e10"/><launchnum num="2147483647" onboard="1"/><assessment score="-1e400"/>)"
                  R"(<totalblocks num="2147483647" avgclear="2"/><unlocked_level num="3000000000" last="1e308"/>)"
                  R"(<user lang="en" id="1_2" gender="1e10" mood="NaN" age="1e10"/>)");
    Start s = start(dir);
    qzAppState& st = *s.state;
    EXPECT_EQ(st.GAME_NUM, kMax);
    EXPECT_EQ(st.LAUNCH_NUM, kMax) << "stops at the top instead of wrapping to the bottom";
    EXPECT_EQ(st.LAST_ASSESSMENT_SCORE, std::numeric_limits<int>::min());
    EXPECT_EQ(st.UNLOCKED_LEVEL, kMax);
    EXPECT_EQ(st.LAST_LEVEL, kMax);
    EXPECT_EQ(st.currentGender, kMax);
    EXPECT_EQ(st.gender, "m") << "no gender at that index: the initial one stays";
    // NaN has no nearest whole number and reads as 0.
    EXPECT_EQ(st.CURRENT_MOOD, 0);
    EXPECT_EQ(st.TOTAL_BLOCKS, kMax);

    // With 2147483647 blocks at an average of 2, a time of 4 lifts the mean by about 2 /
    // 2147483648, or 0.000000001. The average must move by that little, which a float could not
    // hold, while the count stays at the top.
    st.addBlockClearTime(4);
    EXPECT_EQ(st.TOTAL_BLOCKS, kMax);
    EXPECT_GT(st.TOTAL_BLOCKS_AVG, 2);
    EXPECT_LT(st.TOTAL_BLOCKS_AVG, 2.001);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file(qzAppState::kUserDataFile).c_str()));
    EXPECT_STREQ(doc.child("appdata").child("launchnum").attribute("num").value(), "2147483647");
    EXPECT_STREQ(doc.child("appdata").child("totalblocks").attribute("num").value(), "2147483647");

    // The saturated file is itself valid input: reading it and counting one more launch leaves the
    // number where it was.
    Start again = start(dir);
    EXPECT_EQ(again.state->LAUNCH_NUM, kMax);
}

// --- Character references --------------------------------------------------------------------

TEST_F(HostileFilesTest, ReferencesToCodePointsThatAreNoCharactersReadAsOneReplacementEach)
{
    writeUserData(R"(<user lang="en" id="&#x110000;7_&#xD800;1" username="&#0;D&#99999999999;a&#x5D0;&amp;&lt;&#x41" age="30"/>)");
    // One reference lies past the last code point, 10FFFF, and the other is a surrogate; each
    // gives one replacement character, and the plain text around them stays.
    const std::string id = kReplacement + "7_" + kReplacement + "1";
    // D7 90 is U+05D0 in UTF-8. The final &#x41 has no semicolon, so it is text and not the letter
    // A.
    const std::string name = kReplacement + "D" + kReplacement + "a\xD7\x90&<&#x41";
    // Each launch reads what the one before wrote. The & of the name must be escaped on every
    // save, or the text &#x41 and the decoded &< would read differently the next time.
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        Start s = start(dir);
        EXPECT_EQ(s.state->USER_ID, id) << "the same id at every launch";
        EXPECT_EQ(s.state->USER_NAME, name);
        const std::string written = readFile(file(qzAppState::kUserDataFile));
        EXPECT_TRUE(isValidUtf8(written));
    }
}

TEST(StoredXml, ReferencesDecodeAsTheParserWouldAndNoCharacterAsU_FFFD)
{
    struct Case {
        const char* text;
        std::string decoded;
    };
    // Leading zeros do not matter: &#x00043; is C and &#0000068; is D. The two oversized numbers
    // are 2^32 + 65, which would come out as the letter A if the value wrapped at 32 bits.
    const Case cases[] = {
        { "&lt;&gt;&amp;&apos;&quot;", "<>&'\"" },
        { "&#65;&#x42;&#x00043;&#0000068;", "ABCD" },
        { "&#x10FFFF;", "\xF4\x8F\xBF\xBF" },
        { "&#x110000;|&#xD800;|&#xDFFF;|&#0;|&#x0;", kReplacement + "|" + kReplacement + "|" + kReplacement + "|" + kReplacement + "|" + kReplacement },
        // Digits past the range stop growing instead of wrapping round to a character.
        { "&#x100000041;|&#4294967361;", kReplacement + "|" + kReplacement },
        // Not references: left as written.
        { "&#;&#x;&#X41;&#12a;&foo;&amp &#65 & ;", "&#;&#x;&#X41;&#12a;&foo;&amp &#65 & ;" },
        { "a&b&&c;", "a&b&&c;" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(qz::decodeXmlReferences(c.text), c.decoded) << c.text;
    EXPECT_EQ(qz::decodeXmlReferences("a&#13;b"), "a\rb");
    EXPECT_EQ(qz::decodeXmlReferences("a&#13;b", true), "a\nb") << "element text reads a carriage return as the next read would";
}

// --- Leftovers of interrupted writes ---------------------------------------------------------

TEST_F(HostileFilesTest, LeftoverTemporariesAreRemovedAtStartAndNothingElse)
{
    { Start first = start(dir); }
    // A temporary's name is a dot, the name of a stored file, ".tmp-" and six letters or digits.
    // The toolbox of any language counts, so the "he" one goes although this start is in English.
    // In the second list each name breaks one part of the pattern, such as Ab12C with five
    // characters.
    const std::vector<std::string> leftovers { ".userdata_mk71b3.xml.tmp-Ab12Cd", ".userdata_toolbox_en_.json.tmp-000000",
        ".userdata_toolbox_he_.json.tmp-zzzzzz" };
    // Temporaries of files the app never writes are another program's: not ours to remove.
    const std::vector<std::string> others { "userdata_mk71b3.xml.bad-1766448000000", "userdata_toolbox_he_.json",
        ".userdata_mk71b3.xml.tmp-Ab12C", "notes.tmp-Ab12Cd", ".notes.txt.tmp-Ab12Cd", ".userdata_toolbox_e n_.json.tmp-Ab12Cd",
        ".userdata_mk71b3.xml.bak.tmp-Ab12Cd" };
    for (const auto& name : leftovers)
        writeFile(file(name), "<appdata>cut off");
    for (const auto& name : others)
        writeFile(file(name), "keep");
    Start s = start(dir);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(file(name))) << name;
    for (const auto& name : others)
        EXPECT_EQ(readFile(file(name)), "keep") << name;
    // The first start made the file with 0 and this one counted itself, so the stored file was
    // read and the cut-off temporaries were not used in its place.
    EXPECT_EQ(s.state->LAUNCH_NUM, 1);
}

} // namespace
