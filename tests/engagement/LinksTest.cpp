// The pages the main menu opens outside the app: the survey with the user's figures, a page named
// by an entry, the mail to a friend and the store page; every field percent-encoded, and only
// web and mail addresses handed on.
#include "MenuFixture.h"

#include "engagement/qzLinks.h"
#include "state/qzAppState.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <cctype>

namespace {

using qztest::FakeDevice;
using qztest::MenuFixture;

// Taps menu entries in an app posing as a chosen device and looks at the addresses the harness
// recorded as opened. Content texts are replaced before showMap, so that the app starts with them,
// while the user's figures are set in the state after it and before the tap. The recorded address
// is compared whole or taken apart by queryOf, which decodes each field so that it can be held
// against the plain text.
qztest::HarnessOptions device(FakeDevice d)
{
    qztest::HarnessOptions o;
    o.device = std::move(d);
    return o;
}

// The fields of an address's query, in order, decoded.
std::vector<std::pair<std::string, std::string>> queryOf(const std::string& url)
{
    std::vector<std::pair<std::string, std::string>> fields;
    size_t at = url.find('?');
    if (at == std::string::npos)
        return fields;
    std::string query = url.substr(at + 1);
    // The <= lets an empty last piece through: for "a=1&" the second round starts at 4, the size,
    // and adds a field with empty name and value. A stray separator thus shows up in the
    // comparison. Afterwards start is past the size and the loop ends.
    for (size_t start = 0; start <= query.size();) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t eq = pair.find('=');
        // Without a "=" the whole piece is the name and the value is empty. The false keeps "+" as
        // a plus sign, so a space encoded as "+" would not pass for a space.
        fields.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), false),
            eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), false));
        start = end + 1;
    }
    return fields;
}

std::string openedByEntry(MenuFixture& f, const std::string& entry)
{
    // The bracketed results cannot equal an address, so a failed comparison tells a missed tap
    // from an entry that opened nothing.
    if (!f.openMenu() || !f.tapEntry(entry))
        return "<no tap>";
    // The harness runs on a little after the tap, so an address opened with a short delay is still
    // found.
    f.h().advanceSeconds(0.4);
    auto& opened = f.h().urls().opened;
    // Takes the newest address. In a test that taps several entries, one that opens nothing would
    // give back the address of the entry before it.
    return opened.empty() ? "<nothing opened>" : opened.back();
}

TEST(Links, EntriesOpenTheirAddresses)
{
    struct Case {
        FakeDevice device;
        const char* entry;
        std::string address;
    } cases[] = {
        { FakeDevice::android(), "b about", "https://www.example.org/qz/about" },
        { FakeDevice::android(), "b rate", "https://www.example.org/qz/store/android" },
        { FakeDevice::ios(), "b rate", "https://www.example.org/qz/store/ios" },
        { FakeDevice::desktop(), "b rate", "https://www.example.org/qz/store/ios" },
        { FakeDevice::android(), "b send",
            "mailto:your-friends-email?subject=An%20app%20that%20helps%20me%20think%20kindly&body=I%20have%20been%20using%20Thought%20Sorter"
            "%20to%20practise%20helpful%20thoughts.%20Maybe%20you%20will%20like%20it%20too." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " on " + c.device.runtimeVersion());
        // A new app for each case, so the single request counted below belongs to this tap alone.
        MenuFixture f(device(c.device));
        ASSERT_TRUE(f.showMap());
        EXPECT_EQ(openedByEntry(f, c.entry), c.address);
        EXPECT_EQ(f.h().urls().requested.size(), 1u);
    }
}

TEST(Links, TheSurveyCarriesTheUsersFiguresInItsQuery)
{
    MenuFixture f(device(FakeDevice::android()));
    ASSERT_TRUE(f.showMap());
    qz::qzAppState& s = f.state();
    // The figures differ from one another, so two fields swapped in the query would be noticed.
    s.TOTAL_BLOCKS = 42;
    s.TOTAL_BLOCKS_AVG = 1.25;
    s.GAME_NUM = 7;
    s.UNLOCKED_LEVEL = 3;
    const std::string url = openedByEntry(f, "b survey");
    ASSERT_TRUE(url.starts_with("https://www.example.org/qz/survey?")) << url;
    // Compared as a list, so the order of the fields counts as well as their values.
    const std::vector<std::pair<std::string, std::string>> expected {
        { "user_id", s.USER_ID },
        { "app_name", "com.example.qz" },
        { "app_version", "AND 33,0,0,0" },
        { "performance", "0" },
        { "avg_clear", "1.25" },
        { "total_blocks", "42" },
        { "num_games", "7" },
        { "num_launches", "0" }, // the first launch counts none
        { "level_reached", "3" },
        { "SID", "demo1" },
        { "platform", "Android" },
    };
    EXPECT_EQ(queryOf(url), expected);
    // The expected user_id is read from the same state, so an id still at "0" would match itself;
    // this line rules that out.
    EXPECT_NE(s.USER_ID, "0") << "the user id exists once the content has loaded";
}

TEST(Links, TextsWithAmpersandHashPercentAndHebrewOpenAddressesThatDecodeBackToThem)
{
    // Each of these would change the address if left raw: "&" starts a new field, "#" ends the
    // query, "%" starts an escape. The escaped bytes are Hebrew letters in UTF-8.
    const std::string tricky = "Tom & Jerry #1: 100% \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D?=+";
    MenuFixture f(device(FakeDevice::android()));
    f.replaceMasterText("An app that helps me think kindly", tricky);
    f.replaceMasterText(",demo1,", "," + tricky + ",");
    ASSERT_TRUE(f.showMap());

    const std::string mail = openedByEntry(f, "b send");
    ASSERT_TRUE(mail.starts_with("mailto:your-friends-email?subject=")) << mail;
    // 8 is the length of "subject=". The text is cut out still encoded, to see which characters
    // were left raw.
    const size_t subjectAt = mail.find("subject=") + 8;
    const std::string subject = mail.substr(subjectAt, mail.find("&body=") - subjectAt);
    // The cast matters for bytes above 127: where char is signed they are negative, which isalnum
    // does not accept.
    for (char c : subject)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string("%-._~").find(c) != std::string::npos)
            << "'" << c << "' left raw in " << subject;
    auto fields = queryOf(mail);
    // An ampersand left raw in the subject would have split it and given a third field.
    ASSERT_EQ(fields.size(), 2u) << mail;
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string> { "subject", tricky }));
    EXPECT_EQ(fields[1].first, "body");

    const std::string survey = openedByEntry(f, "b survey");
    EXPECT_EQ(survey.find('#'), std::string::npos) << survey;
    // Without the flag a survey address with no SID field would pass, as the comparison in the
    // loop would never run.
    bool found = false;
    for (auto& [name, value] : queryOf(survey))
        if (name == "SID") {
            found = true;
            EXPECT_EQ(value, tricky);
        }
    EXPECT_TRUE(found) << survey;
}

TEST(Links, AnEntryOfTheContentOpensThePageUnderItsSecondWordAndOnlyWebAndMailAddressesOpen)
{
    struct Case {
        const char* address;
        const char* opened; // null: nothing is opened
    } cases[] = {
        { "https://www.example.org/blog", "https://www.example.org/blog" },
        { "http://www.example.org/blog?a=1", "http://www.example.org/blog?a=1" },
        { "file:///etc/passwd", nullptr },
        { "javascript:alert(1)", nullptr },
        // A space could end the address early in a shell; "$(...)" could run in one: escapes.
        { "https://www.example.org/a b", "https://www.example.org/a%20b" },
        { "https://www.example.org/$(touch /tmp/x)", "https://www.example.org/%24%28touch%20/tmp/x%29" },
        // The mail program would attach a local file.
        { "mailto:x@example.org?subject=Hi&attach=/etc/passwd", "mailto:x@example.org?subject=Hi" },
        { "[missing text]", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        MenuFixture f(device(FakeDevice::android()));
        // The comma before the address is put back, so the new address takes the same place in the
        // row. None of the addresses above contains a comma, which would split it in two.
        f.replaceMasterText(",https://www.example.org/qz/about", std::string(",") + c.address);
        ASSERT_TRUE(f.showMap());
        f.main().menuButtons = { "b map", "b about" };
        ASSERT_TRUE(f.openMenu());
        ASSERT_TRUE(f.tapEntry("b about"));
        if (c.opened) {
            // The whole list is compared, so a second opening fails as well as a wrong address.
            EXPECT_EQ(f.h().urls().opened, std::vector<std::string> { c.opened });
        } else {
            EXPECT_TRUE(f.h().urls().opened.empty());
        }
    }
    // With two words or more the second one names the page, so "b blog post" gives "blog link" and
    // "post" is ignored; a single word such as "help" stands for itself.
    const std::pair<const char*, const char*> keys[] = {
        { "b about", "about link" },
        { "b blog post", "blog link" },
        { "help", "help link" },
    };
    for (auto [entry, key] : keys)
        EXPECT_EQ(qz::linkKeyOf(entry), key) << entry;
}

} // namespace
