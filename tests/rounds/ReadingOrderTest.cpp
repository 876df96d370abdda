// Right-to-left statements reach the research endpoint and the analytics service as they are written
// in the sheet, whatever the card does to show them: the card reverses the text and breaks it at
// 18, 23 or 30 characters by the kind of level, and none of that may leak into a record.
#include "RoundFixture.h"

#include "state/qzAppState.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qztest::field;
using qztest::RoundFixture;

// The members stand in the order of the table's columns from topic on, and the braces in
// hebrewStatements() fill them by position.
struct Statement {
    const char* topic;
    std::string negativeMale, negativeFemale, positiveMale, positiveFemale;
};

// Longer than the widest line of a card (30), with punctuation inside and at the end, in both forms.
std::vector<Statement> hebrewStatements()
{
    std::vector<Statement> out;
    for (int i = 1; i <= 12; ++i) {
        // The number makes every statement of a topic unique, so a record can be matched to one
        // text. It also puts left-to-right digits just before the final full stop, a place where
        // reversing the text for display moves things about.
        const std::string n = " " + std::to_string(i);
        out.push_back({ "work", "אני תמיד נכשל, בכל דבר שאני מנסה לעשות" + n + ".", "אני תמיד נכשלת, בכל דבר שאני מנסה לעשות" + n + ".",
            "אני יכול ללמוד מכל יום, ולצמוח קצת בכל פעם" + n + ".", "אני יכולה ללמוד מכל יום, ולצמוח קצת בכל פעם" + n + "." });
    }
    // Three rows with a negative and a positive side give six mood statements in each form, as
    // many as the assessment case plays.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = " " + std::to_string(i);
        out.push_back({ "mood", "אני מרגיש שהימים הבאים יהיו קשים מאוד" + n + ".", "אני מרגישה שהימים הבאים יהיו קשים מאוד" + n + ".",
            "אני מרגיש תקווה לגבי הימים הבאים, באמת" + n + ".", "אני מרגישה תקווה לגבי הימים הבאים, באמת" + n + "." });
    }
    return out;
}

// The texts contain commas, so each is put in quotes; they hold no quotes themselves, and none are
// doubled here. The ids run on from the work rows to the mood rows, 1 to 15.
std::string statementsTable()
{
    std::string table = "id,set,topic,negative,negative f,positive,positive f\r\n";
    int id = 1;
    for (const Statement& s : hebrewStatements())
        table += std::to_string(id++) + ",a," + s.topic + "," + "\"" + s.negativeMale + "\",\"" + s.negativeFemale + "\",\"" + s.positiveMale
            + "\",\"" + s.positiveFemale + "\"\r\n";
    return table;
}

// Holds 30 texts, two for each of the 15 rows. Male forms are left out on purpose: a record with
// the wrong form is then not found, just like one with reversed or broken text.
std::set<std::string> femaleForms()
{
    std::set<std::string> out;
    for (const Statement& s : hebrewStatements()) {
        out.insert(s.negativeFemale);
        out.insert(s.positiveFemale);
    }
    return out;
}

qztest::HarnessOptions hebrewPhone()
{
    qztest::HarnessOptions o;
    o.device = qztest::FakeDevice::android("he-IL");
    return o;
}

TEST(ReadingOrder, EveryHebrewRecordAndLabelIsTheBankStatementInTheUsersForm)
{
    struct Case {
        const char* name;
        RoundFixture::Cells cells;
        // This can differ from the "game type" cell: a "blocks" level reports its cards as
        // "level".
        const char* gameType; // of the records
    };
    const Case cases[] = {
        { "ordinary cards (30)", { { "num correct", "6" } }, "level" },
        { "compact cards (18)", { { "game type", "blocks" }, { "num correct", "6" } }, "level" },
        { "assessment cards (23)",
            { { "game type", "assessment" }, { "num correct", "6" }, { "Assess topic", "mood" }, { "as range", "-3,-1,1,3" } },
            "assessment" },
    };
    const std::set<std::string> expected = femaleForms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundFixture f(RoundFixture::levels(c.cells), hebrewPhone());
        // The table has to be in place before the content is loaded, and the gender chosen before
        // the round starts, for the cards to be expected in the female form of these texts.
        f.app.server.setTable(qztest::ContentServer::kStatementsPath, statementsTable());
        f.app.start();
        ASSERT_TRUE(f.app.loadContent());
        f.app.main->selectGender("b_1");
        ASSERT_EQ(f.app.state().gender, "F");
        ASSERT_TRUE(f.startLoadedLevel(1));
        const bool assessment = std::string(c.gameType) == "assessment";
        int played = 0;
        bool displayDiffers = false;
        // The limit of 20 ends the loop if cards stop counting towards the goal; the check for
        // exactly 6 then fails instead of the test hanging.
        while (f.round() && f.round()->gameOn && f.card() && played < 20) {
            f.app.h.advanceSeconds(1.1);
            // Read before the card is played, while it is still the current one. One card that
            // differs is enough for the whole round.
            displayDiffers = displayDiffers || f.card()->txt != f.card()->origTxt;
            if (assessment)
                f.dragCard({ f.W() * 0.9, 0 }, 0.3, 2);
            else
                f.playCardCorrectly();
            f.app.h.advanceSeconds(1.2);
            ++played;
        }
        ASSERT_EQ(played, 6);
        EXPECT_TRUE(displayDiffers) << "the cards show their text reversed and broken, or this test shows nothing";
        ASSERT_TRUE(f.waitForRecords(6));
        auto records = f.records(c.gameType);
        ASSERT_EQ(records.size(), 6u);
        for (auto& r : records) {
            EXPECT_EQ(expected.count(field(r, "state_text")), 1u) << field(r, "state_text");
            // The length counts UTF-16 units, not bytes: a Hebrew letter is one unit but two bytes
            // in UTF-8.
            EXPECT_EQ(field(r, "state_text_len"), std::to_string(qz::utf16Length(field(r, "state_text"))));
        }
        int labels = 0;
        for (auto& hit : f.app.hits("event")) {
            // Other events reach the analytics service too; those of category "Block" carry the
            // statement as their label.
            if (hit["ec"] != "Block")
                continue;
            ++labels;
            EXPECT_EQ(expected.count(hit["el"]), 1u) << hit["el"];
        }
        EXPECT_EQ(labels, 6);
    }
}

} // namespace
