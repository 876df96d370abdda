#include "Options.h"

#include <gtest/gtest.h>

using desktop::Options;
using desktop::parseOptions;

namespace {

Options parsed(std::vector<std::string> args)
{
    auto result = parseOptions(args);
    EXPECT_TRUE(result.options) << result.error;
    return result.options.value_or(Options {});
}

} // namespace

TEST(DesktopOptions, DefaultsArePortraitAndRunUntilClosed)
{
    Options o = parsed({});
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.frames, 0);
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.screenshot.empty());
}

TEST(DesktopOptions, EveryOptionInBothSpellings)
{
    for (bool withEquals : { false, true }) {
        SCOPED_TRACE(withEquals ? "--name=value" : "--name value");
        std::vector<std::pair<std::string, std::string>> given {
            { "--size", "1080x1920" }, { "--data-dir", "/tmp/qz data" }, { "--master-url", "https://example.org/m.csv?a=1&b=2" },
            { "--locale", "he_IL" }, { "--frames", "60" }, { "--screenshot", "out/shot.png" },
        };
        std::vector<std::string> args { "--headless" };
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
        EXPECT_TRUE(o.headless);
    }
}

TEST(DesktopOptions, RefusesBadValuesWithOneLine)
{
    const std::vector<std::vector<std::string>> bad {
        { "--size", "540" }, { "--size", "540x" }, { "--size", "x960" }, { "--size", "-5x960" }, { "--size", "540x960x2" },
        { "--size", "99999x960" }, { "--size", " 540x960" }, { "--frames", "0" }, { "--frames", "-1" }, { "--frames", "1.5" },
        { "--frames", "" }, { "--locale", "" }, { "--locale", "en US" }, { "--locale", "abcdefghijklmnopq" },
        { "--master-url", "ftp://example.org" }, { "--master-url", "https://" }, { "--data-dir=" }, { "--screenshot" },
        { "--screenshot", "--headless" }, { "--headless=1" }, { "--verbose" }, { "-x" }, { "shot.png" },
    };
    for (auto& args : bad) {
        std::string joined;
        for (auto& a : args)
            joined += "[" + a + "]";
        auto result = parseOptions(args);
        EXPECT_FALSE(result.options) << joined;
        EXPECT_TRUE(result.error.starts_with("qz: ")) << joined << " -> " << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << joined;
    }
}

TEST(DesktopOptions, HelpInEitherSpelling)
{
    EXPECT_TRUE(parsed({ "--help" }).help);
    EXPECT_TRUE(parsed({ "-h" }).help);
    EXPECT_NE(desktop::usageText().find("--screenshot FILE"), std::string::npos);
}
