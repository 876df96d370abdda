/*
 * Checks which addresses may be handed to the outside, and what a device says about itself.
 * isOpenableUrl judges an address as it stands, while outsideAddress first rewrites a raw text
 * with percent escapes, or returns nothing; what it returns must then pass isOpenableUrl too. The
 * openers are tried with addresses from both sides of that line or only refused ones, and their
 * return values, records and log lines show the outcome. The device tests control the environment
 * variables that the locale is read from, and tell platforms apart by the prefix of the runtime
 * version.
 */
#include "FakePlatform.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "runtime/Device.h"
#include "runtime/OutsideAddress.h"
#include "runtime/PlatformServices.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using qztest::LogCapture;
using qztest::ScopedEnv;

TEST(OpenableUrl, OnlyWebAndMailAddressesWithoutSpacesOrControls)
{
    // The scheme matches in any letter case, but http and https need two slashes and a host after
    // them, and mailto needs something after its colon. url is a std::string so that one case can
    // hold a zero byte: its length of 21 covers the 20 characters of the address and the zero,
    // where a C string would end early and look openable.
    struct Case {
        std::string url;
        bool openable;
    } cases[] = {
        { "http://example.org", true },
        { "https://example.org/path?q=1&r=2#top", true },
        { "HTTPS://EXAMPLE.ORG", true },
        { "Http://example.org", true },
        { "mailto:someone@example.org?subject=Hi", true },
        { "MAILTO:someone@example.org", true },
        // No shell is involved, so shell characters are just characters of the address.
        { "https://x;rm -rf", false }, // refused for the space only
        { "https://x;rm%20-rf", true },
        { "https://x/$(id)`id`|&", true },
        { "", false },
        { "example.org", false },
        { "http:", false },
        { "http://", false },
        { "http:///etc/passwd", false },
        { "https:example.org", false },
        { "mailto:", false },
        { "javascript:alert(1)", false },
        { "JAVASCRIPT:alert(1)", false },
        { "file:///etc/passwd", false },
        { "tel:+972000000", false },
        { "sms:+972000000", false },
        { "data:text/html,hi", false },
        { "ftp://example.org", false },
        { "httpx://example.org", false },
        { " https://example.org", false },
        { "http://a b", false },
        { "https://example.org/\n", false },
        { "https://example.org/\r\nX-Injected: 1", false },
        { "https://example.org/\t", false },
        { std::string("https://example.org/\0x", 21), false },
        { "https://example.org/\x7F", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::isOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
}

// In a mail address the field names match in any case and come out in lower case, so "Subject=a b"
// becomes "subject=a%20b". When no field is kept, as with a lone bcc, the question mark goes too.
TEST(OutsideAddress, WebAddressesArePercentEncodedAndMailKeepsOnlySubjectAndBody)
{
    struct Case {
        const char* address;
        std::optional<std::string> opened;
    };
    // Spaces around the address are trimmed and the scheme is lowered. Valid escapes such as %20
    // stay, while the percent sign of %zz is itself escaped to %25zz. Only the first # starts a
    // fragment; a second one becomes %23. Escaping is for what follows the host: a space or a
    // shell character within the host refuses the whole address.
    const Case cases[] = {
        { "https://www.example.org/qz/about", "https://www.example.org/qz/about" },
        { "  https://www.example.org/a?x=1&y=%20b#top  ", "https://www.example.org/a?x=1&y=%20b#top" },
        // What a shell or an opener script could act on reaches it as escapes.
        { "https://example.org/$(touch /tmp/x)", "https://example.org/%24%28touch%20/tmp/x%29" },
        { "https://example.org/a`id`;b'c\"d", "https://example.org/a%60id%60%3Bb%27c%22d" },
        { "https://example.org/?q=a|b<c>&r=%zz", "https://example.org/?q=a%7Cb%3Cc%3E&r=%25zz" },
        { "HTTP://example.org/\xD7\xA9", "http://example.org/%D7%A9" },
        { "https://example.org/a#b#c", "https://example.org/a#b%23c" },
        { "https://exa mple.org/", std::nullopt },
        { "https://$(id).example.org/", std::nullopt },
        { "https:///etc/passwd", std::nullopt },
        { "file:///etc/passwd", std::nullopt },
        { "javascript:alert(1)", std::nullopt },
        { "[missing text]", std::nullopt },
        // A mail carries its subject and body, nothing the sheet could use to attach a file or
        // add a recipient.
        { "mailto:your-friends-email?subject=Hi%20there&attach=/etc/passwd&body=Try%20it&cc=x@example.org",
            "mailto:your-friends-email?subject=Hi%20there&body=Try%20it" },
        { "mailto:a@example.org?ATTACHMENT=/etc/passwd&Subject=a b", "mailto:a@example.org?subject=a%20b" },
        { "mailto:a@example.org?bcc=b@example.org", "mailto:a@example.org" },
        { "mailto:a@example.org", "mailto:a@example.org" },
        { "mailto:", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::outsideAddress(c.address), c.opened) << c.address;
        // The two functions have to agree, or an address that was just cleaned up would be refused
        // by the check.
        if (c.opened) {
            EXPECT_TRUE(rt::isOpenableUrl(*c.opened)) << *c.opened;
        }
    }
}

TEST(FakeUrlOpener, HandsOnOpenableAddressesUnchangedAndRecordsRefusals)
{
    qztest::FakeUrlOpener opener;
    EXPECT_TRUE(opener.open("https://x;rm%20-rf"));
    EXPECT_TRUE(opener.open("mailto:a@example.org"));
    EXPECT_FALSE(opener.open("javascript:alert(1)"));
    EXPECT_EQ(opener.opened, (std::vector<std::string> { "https://x;rm%20-rf", "mailto:a@example.org" }));
    // requested also counts the refused address, so a test can tell a refused call from one that
    // was never made.
    EXPECT_EQ(opener.requested.size(), 3u);
}

TEST(DesktopUrlOpener, RefusesOtherSchemesWithADeveloperLine)
{
    rt::DesktopUrlOpener opener;
    for (const char* url : { "file:///etc/passwd", "javascript:alert(1)", "http://a b" }) {
        // A new capture for each address keeps the count at exactly one line per refusal.
        LogCapture log;
        EXPECT_FALSE(opener.open(url)) << url;
        ASSERT_EQ(log.lines.size(), 1u) << url;
        EXPECT_NE(log.lines[0].find("refused"), std::string::npos) << log.lines[0];
    }
}

TEST(LoggedUrlOpener, WritesWhatItWouldOpenAndOpensNothing)
{
    rt::LoggedUrlOpener opener;
    LogCapture log;
    // The call reports success although nothing opens, so callers go on as if it had. The line
    // carries the full address, query included.
    EXPECT_TRUE(opener.open("https://example.org/survey?a=1"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("not opened) https://example.org/survey?a=1"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("refused"), std::string::npos) << log.lines[1];
}

TEST(DesktopDevice, LocaleFromTheEnvironmentOrEnglish)
{
    // The part from the dot on is dropped and the underscore becomes a hyphen, so de_DE.UTF-8
    // reads as de-DE. C and POSIX name no language and fall back to en, as does an unset variable,
    // which nullptr stands for.
    struct Case {
        const char* lang;
        const char* expected;
    } cases[] = {
        { "C.UTF-8", "en" },
        { "C", "en" },
        { "POSIX", "en" },
        { nullptr, "en" },
        { "de_DE.UTF-8", "de-DE" },
        { "he_IL", "he-IL" },
        { "pt", "pt" },
    };
    // These three take precedence over LANG by convention, so a value set on the machine running
    // the tests could hide the one under test.
    ScopedEnv language("LANGUAGE", nullptr);
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    for (const auto& c : cases) {
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(rt::DesktopDevice().locale(), c.expected) << (c.lang ? c.lang : "(unset)");
        // A locale passed to the constructor wins over whatever LANG holds.
        EXPECT_EQ(rt::DesktopDevice("ar-EG").locale(), "ar-EG");
    }
}

TEST(DesktopDevice, DescribesItselfAsNeitherPhone)
{
    rt::DesktopDevice device("en");
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(device.runtimeVersion().rfind("DESKTOP ", 0), 0u) << device.runtimeVersion();
    EXPECT_EQ(device.manufacturer(), "desktop");
    // A version number the stores would accept: digits separated by dots.
    const std::string v = device.appVersion();
    // This must stop the test on an empty text, because front() and back() below are undefined for
    // one.
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.find_first_not_of("0123456789."), std::string::npos) << v;
    // isdigit is undefined for negative values, hence the casts. Checking both ends rules out a
    // leading or trailing dot, which the character check above lets through.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(v.front())) && std::isdigit(static_cast<unsigned char>(v.back()))) << v;
}

TEST(FakeDevice, PosesAsEachPlatform)
{
    // The prefixes AND, IOS and DESKTOP end in a space, so a longer word that merely starts with
    // the same letters does not match.
    EXPECT_EQ(qztest::FakeDevice::android().runtimeVersion().rfind("AND ", 0), 0u);
    EXPECT_EQ(qztest::FakeDevice::ios().runtimeVersion().rfind("IOS ", 0), 0u);
    EXPECT_EQ(qztest::FakeDevice::desktop().runtimeVersion().rfind("DESKTOP ", 0), 0u);
}
