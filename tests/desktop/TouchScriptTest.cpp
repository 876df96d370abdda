// The --play file reader: the lines it takes, and for every kind of mistake the line number and a
// message that says what is wrong.
#include "TouchScript.h"

#include <gtest/gtest.h>

using desktop::readTouchScript;
using desktop::TouchKind;
using desktop::TouchSample;

// Hands literal script texts to readTouchScript and compares the samples, or the exact error text,
// with what is expected. A result counts as read when its samples are set; otherwise its error
// says why. The second argument stands in for the file name at the front of each error, so just
// the last test goes through loadTouchScript and the file system.
TEST(TouchScript, ReadsATapAndADragInOrder)
{
    const char* text = "{\"t\": 0, \"kind\": \"down\", \"x\": 270, \"y\": 480}\n"
                       "{\"t\": 33.5, \"kind\": \"up\", \"x\": 270, \"y\": 480}\r\n" // a CR LF line end too
                       "\n"
                       "   \n"
                       "{\"kind\": \"down\", \"y\": 100.25, \"x\": 10, \"t\": 1000}\n" // any field order
                       "{\"t\": 1000, \"kind\": \"move\", \"x\": -5, \"y\": 2000}\n" // outside the stage, same time
                       "{\"t\": 1016.7, \"kind\": \"up\", \"x\": -5, \"y\": 2000}"; // no final line end
    auto parsed = readTouchScript(text, "tap.jsonl");
    ASSERT_TRUE(parsed.samples) << parsed.error;
    // Seven lines give five samples: the empty line and the one of spaces leave nothing behind,
    // and the fields land in t, kind, x, y order however the line had them.
    const std::vector<TouchSample> expected {
        { 0, TouchKind::Down, 270, 480 },
        { 33.5, TouchKind::Up, 270, 480 },
        { 1000, TouchKind::Down, 10, 100.25 },
        { 1000, TouchKind::Move, -5, 2000 },
        { 1016.7, TouchKind::Up, -5, 2000 },
    };
    EXPECT_EQ(*parsed.samples, expected);
    // An empty script is a successful read of no samples, not an error.
    EXPECT_TRUE(readTouchScript("", "empty.jsonl").samples->empty());
}

TEST(TouchScript, NamesTheLineAndTheMistake)
{
    const std::string down = "{\"t\": 0, \"kind\": \"down\", \"x\": 1, \"y\": 1}\n";
    struct Case {
        std::string text;
        std::string error; // the whole line
    };
    // Characters count from 1: in the second case the d of the unquoted down is the 18th. The "X"
    // case also lacks an "x", and the unknown field is the mistake reported.
    const std::vector<Case> cases {
        { "{\"t\": 0, \"kind\": \"down\", \"x\": 1, \"y\": 1", "f:1: not JSON (the line ends before the object does)" },
        { "{\"t\": 0, \"kind\": down, \"x\": 1, \"y\": 1}", "f:1: not JSON (at character 18)" },
        { "[0, \"down\", 1, 1]", "f:1: expects a JSON object such as {\"t\": 0, \"kind\": \"down\", \"x\": 270, \"y\": 480}" },
        { down + "\n{\"kind\": \"up\", \"x\": 1, \"y\": 1}", "f:3: no \"t\"" },
        { "{\"t\": \"0\", \"kind\": \"down\", \"x\": 1, \"y\": 1}", "f:1: \"t\" must be a number, not \"0\"" },
        { "{\"t\": -1, \"kind\": \"down\", \"x\": 1, \"y\": 1}", "f:1: \"t\" must not be negative" },
        { "{\"t\": 0, \"kind\": \"tap\", \"x\": 1, \"y\": 1}", "f:1: \"kind\" must be \"down\", \"move\" or \"up\", not \"tap\"" },
        { "{\"t\": 0, \"kind\": \"down\", \"y\": 1}", "f:1: no \"x\"" },
        { "{\"t\": 0, \"kind\": \"down\", \"x\": null, \"y\": 1}", "f:1: \"x\" must be a number, not null" },
        { "{\"t\": 0, \"x\": 1, \"y\": 1}", "f:1: no \"kind\"" },
        { "{\"t\": 0, \"kind\": \"down\", \"x\": 1, \"y\": 1, \"id\": 2}", "f:1: unknown field \"id\" (the fields are t, kind, x and y)" },
        { "{\"t\": 0, \"kind\": \"down\", \"X\": 1, \"y\": 1}", "f:1: unknown field \"X\" (the fields are t, kind, x and y)" },
        { "{\"t\": 50, \"kind\": \"down\", \"x\": 1, \"y\": 1}\n{\"t\": 40, \"kind\": \"up\", \"x\": 1, \"y\": 1}",
            "f:2: \"t\" goes back in time (40 after 50)" },
        { down + down, "f:2: \"down\" while the touch is already down (an \"up\" is missing before it)" },
        { "{\"t\": 0, \"kind\": \"move\", \"x\": 1, \"y\": 1}", "f:1: \"move\" while no touch is down (a \"down\" is missing before it)" },
        { down + "{\"t\": 5, \"kind\": \"up\", \"x\": 1, \"y\": 1}\n{\"t\": 9, \"kind\": \"up\", \"x\": 1, \"y\": 1}",
            "f:3: \"up\" while no touch is down (a \"down\" is missing before it)" },
    };
    for (const Case& c : cases) {
        auto parsed = readTouchScript(c.text, "f");
        EXPECT_FALSE(parsed.samples) << c.text;
        // Compared whole, so a changed word, quote or line number in a message has to be changed
        // here too.
        EXPECT_EQ(parsed.error, c.error) << c.text;
    }
}

TEST(TouchScript, AFileThatCannotBeReadSaysSo)
{
    auto parsed = desktop::loadTouchScript("/nonexistent-dir/touches.jsonl");
    EXPECT_FALSE(parsed.samples);
    // No line number follows the path, since no line was reached.
    EXPECT_EQ(parsed.error, "/nonexistent-dir/touches.jsonl: cannot be read");
}
