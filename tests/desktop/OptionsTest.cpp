/*
 * Checks the command line of the desktop launcher by passing argument lists to parseOptions and
 * looking at the result. That result carries either a set of options or an error text. Accepted
 * lines go through parsed(), which reports an unexpected refusal with its message, while refused
 * lines are parsed directly so that the error can be examined. The tables of cases cover values on
 * both sides of a limit and options that depend on one another.
 */
#include "Options.h"

#include <gtest/gtest.h>

using desktop::Options;
using desktop::parseOptions;

namespace {

// After a refusal the failure is recorded and default options are returned, so the caller's checks
// go on without reading an empty optional.
Options parsed(std::vector<std::string> args)
{
    auto result = parseOptions(args);
    EXPECT_TRUE(result.options) << result.error;
    return result.options.value_or(Options {});
}

// The brackets make empty arguments and spaces visible in a failure message: "--frames" followed
// by an empty value prints as "[--frames][]".
std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (auto& a : args)
        text += "[" + a + "]";
    return text;
}

} // namespace

TEST(DesktopOptions, DefaultsArePortraitAndRunUntilClosed)
{
    Options o = parsed({});
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    // Zero stands for no limit on frames. It cannot be asked for on the command line, where
    // "--frames 0" is refused.
    EXPECT_EQ(o.frames, 0);
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.screenshot.empty());
    EXPECT_EQ(o.level, 0);
    // The seed is optional and not a number with a special value, because 0 is a seed that can be
    // given.
    EXPECT_FALSE(o.seed);
    EXPECT_TRUE(o.playFile.empty());
    EXPECT_TRUE(o.recordFile.empty());
    EXPECT_FALSE(o.fast);
    EXPECT_FALSE(o.sendHits);
}

TEST(DesktopOptions, EveryOptionInBothSpellings)
{
    for (bool withEquals : { false, true }) {
        SCOPED_TRACE(withEquals ? "--name=value" : "--name value");
        // The values are chosen to be awkward: a space in a path, more '=' signs inside the
        // address, and 18446744073709551615, which is 2^64 - 1 and the largest seed that fits.
        std::vector<std::pair<std::string, std::string>> given {
            { "--size", "1080x1920" }, { "--data-dir", "/tmp/qz data" }, { "--master-url", "https://example.org/m.csv?a=1&b=2" },
            { "--locale", "he_IL" }, { "--frames", "60" }, { "--screenshot", "out/shot.png" }, { "--level", "12" },
            { "--seed", "18446744073709551615" }, { "--play", "in.jsonl" }, { "--record", "out.jsonl" },
            { "--frame-times", "frames.csv" },
        };
        // These take no value and are the same in both rounds. "--fast" depends on "--headless",
        // and "--send-hits" is accepted here because "--master-url" is among the given options.
        std::vector<std::string> args { "--headless", "--fast", "--send-hits" };
        for (auto& [name, value] : given) {
            if (withEquals) {
                args.push_back(name + "=" + value);
            } else {
                args.push_back(name);
                args.push_back(value);
            }
        }
        Options o = parsed(args);
        EXPECT_EQ(o.width, 1080);
        EXPECT_EQ(o.height, 1920);
        EXPECT_EQ(o.dataDir, "/tmp/qz data");
        EXPECT_EQ(o.masterUrl, "https://example.org/m.csv?a=1&b=2"); // only the first '=' splits
        EXPECT_EQ(o.locale, "he_IL");
        EXPECT_EQ(o.frames, 60);
        EXPECT_EQ(o.screenshot, "out/shot.png");
        EXPECT_EQ(o.level, 12);
        EXPECT_EQ(o.seed, 18446744073709551615u);
        EXPECT_EQ(o.playFile, "in.jsonl");
        EXPECT_EQ(o.recordFile, "out.jsonl");
        EXPECT_EQ(o.frameTimesFile, "frames.csv");
        EXPECT_TRUE(o.headless);
        EXPECT_TRUE(o.fast);
        EXPECT_TRUE(o.sendHits);
    }
}

TEST(DesktopOptions, EdgesThatAreAccepted)
{
    struct Case {
        std::vector<std::string> args;
        // Looks just at the fields its case is about, so a case need not list all the others.
        std::function<bool(const Options&)> holds;
        const char* what;
    };
    // A square is the widest shape allowed, and 16384 is the largest side. Comparing the optional
    // seed with 0u fails if no seed was set, so "--seed 0" is told apart from no seed.
    // "--send-hits" is satisfied by a master address or by an endpoint of its own.
    const std::vector<Case> cases {
        { { "--size", "960x960" }, [](auto& o) { return o.width == 960 && o.height == 960; }, "a square stage" },
        { { "--size", "16384x16384" }, [](auto& o) { return o.width == 16384; }, "the largest side" },
        { { "--seed", "0" }, [](auto& o) { return o.seed == 0u; }, "seed 0 is a seed" },
        { { "--level", "1" }, [](auto& o) { return o.level == 1; }, "the first level" },
        { { "--help", "--fast" }, [](auto& o) { return o.help; }, "help wins over a combination that needs more" },
        { { "--master-url", "http://127.0.0.1:8/m.csv", "--send-hits" }, [](auto& o) { return o.sendHits; }, "hits sent for a sheet" },
        { { "--send-hits", "--research-url", "http://127.0.0.1:9/r.php" },
            [](auto& o) { return o.sendHits && o.researchUrl == "http://127.0.0.1:9/r.php" && o.analyticsUrl.empty(); },
            "records of the demo content to a staging endpoint" },
        { { "--send-hits", "--analytics-url", "https://127.0.0.1:9/collect", "--master-url", "http://127.0.0.1:8/m.csv" },
            [](auto& o) { return o.analyticsUrl == "https://127.0.0.1:9/collect" && o.researchUrl.empty(); }, "analytics to a staging service" },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(parsed(c.args))) << c.what << " " << joined(c.args);
}

TEST(DesktopOptions, RefusesBadValuesWithOneLine)
{
    // Several values lie just past a limit: a side of 16385, a locale of 17 letters, a seed of
    // 2^64. "--screenshot" followed by "--headless" shows that the next option is not swallowed as
    // a value, and "--headless=1" that a plain switch takes none. In the last two cases the bad
    // address is the cause, since "--send-hits" with a good endpoint is accepted.
    const std::vector<std::vector<std::string>> bad {
        { "--size", "540" }, { "--size", "540x" }, { "--size", "x960" }, { "--size", "-5x960" }, { "--size", "540x960x2" },
        { "--size", "99999x960" }, { "--size", "540x16385" }, { "--size", " 540x960" }, { "--frames", "0" }, { "--frames", "-1" },
        { "--frames", "1.5" }, { "--frames", "" }, { "--locale", "" }, { "--locale", "en US" }, { "--locale", "abcdefghijklmnopq" },
        { "--master-url", "ftp://example.org" }, { "--master-url", "https://" }, { "--data-dir=" }, { "--screenshot" },
        { "--screenshot", "--headless" }, { "--headless=1" }, { "--verbose" }, { "-x" }, { "shot.png" }, { "--level", "0" },
        { "--level", "-2" }, { "--level", "two" }, { "--level", "10000" }, { "--seed", "-1" }, { "--seed", "1e3" },
        { "--seed", "18446744073709551616" }, { "--seed", "" }, { "--play=" }, { "--record=" }, { "--fast=yes" },
        { "--send-hits=1" }, { "--send-hits", "--research-url", "ftp://example.org" }, { "--send-hits", "--analytics-url", "" },
    };
    for (auto& args : bad) {
        auto result = parseOptions(args);
        EXPECT_FALSE(result.options) << joined(args);
        // The prefix and the single line are part of what callers can count on when they print the
        // error.
        EXPECT_TRUE(result.error.starts_with("qz: ")) << joined(args) << " -> " << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << joined(args);
    }
}

TEST(DesktopOptions, RefusesWhatTheAppCannotShowOrWhatWouldLeaveTheMachineSayingWhy)
{
    struct Case {
        std::vector<std::string> args;
        const char* message; // part of the one line
    };
    // 541x540 is refused for being one pixel wider than high, while a square passes. The line with
    // "--headless", "--send-hits" and "--fast" meets the condition for "--fast", so the message
    // must be about the hits. Playing and recording are fine together as long as they name
    // different files.
    const std::vector<Case> cases {
        { { "--size", "960x540" }, "laid out for portrait" },
        { { "--size=541x540" }, "laid out for portrait" },
        { { "--fast" }, "--fast needs --headless" },
        { { "--send-hits" }, "--send-hits needs --master-url" },
        { { "--headless", "--send-hits", "--fast" }, "--send-hits needs --master-url" },
        { { "--research-url", "http://127.0.0.1:9/r.php" }, "--research-url needs --send-hits" },
        { { "--analytics-url", "http://127.0.0.1:9/c" }, "--analytics-url needs --send-hits" },
        { { "--play", "touches.jsonl", "--record", "touches.jsonl" }, "name the same file" },
    };
    for (const Case& c : cases) {
        auto result = parseOptions(c.args);
        EXPECT_FALSE(result.options) << joined(c.args);
        // Looks for a part of the message, so the rest of the wording can change without touching
        // the test.
        EXPECT_NE(result.error.find(c.message), std::string::npos) << joined(c.args) << " -> " << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << joined(c.args);
    }
}

TEST(DesktopOptions, HelpInEitherSpellingNamesEveryOption)
{
    EXPECT_TRUE(parsed({ "--help" }).help);
    EXPECT_TRUE(parsed({ "-h" }).help);
    const std::string usage = desktop::usageText();
    EXPECT_TRUE(usage.starts_with("Usage: ./run")) << usage;
    // The placeholder after a name is checked too, so the usage text has to show which options
    // take a value and of what kind.
    for (const char* option : { "--size WxH", "--data-dir DIR", "--master-url URL", "--locale NAME", "--level N", "--seed N",
             "--play FILE", "--record FILE", "--frames N", "--screenshot FILE", "--headless", "--fast", "--send-hits", "--research-url URL",
             "--analytics-url URL", "--help" })
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_NE(usage.find("he_IL"), std::string::npos);
}
