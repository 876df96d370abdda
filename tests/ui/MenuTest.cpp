// The main menu and the language menu on the demo content: the column under the menu button and
// its shrinking, the looks and labels of the entries, unrolling, shades and the flash, what each
// entry does, the hidden unlock, and the language change with its reload.
#include "MenuFixture.h"

#include "art/bMenuItemArt.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "runtime/Clip.h"
#include "runtime/DebugConsole.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/bMenu.h"
#include "ui/bMenuItem.h"
#include "ui/qzMenuColumn.h"
#include "ui/qzUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

namespace {

using qztest::MenuFixture;

// In the order of the column from the top: the tests use an index here as the entry's place, so
// entry 3 is "b tutorial" and entry 10, the last, is "b lang".
const std::vector<std::string> kDemoEntries { "b map", "b sound on", "b toolbox", "b tutorial", "b gender", "b push on", "b about",
    "b survey", "b send", "b rate", "b lang" };

qztest::HarnessOptions stage(int width, int height)
{
    qztest::HarnessOptions o;
    o.width = width;
    o.height = height;
    return o;
}

// The path depends on the name alone, so a later run writes its picture to the same place, and two
// tests must not share a name.
std::string shot(const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "qz-shots";
    fs::create_directories(dir);
    return (dir / (name + ".png")).string();
}

std::string label(const qz::bMenuItem& entry) { return entry.txt()->text(); }

// Measured in the stage's coordinates, so the offsets and the shrinking of all parents are already
// in the numbers the tests compare.
rt::Rect onStage(const rt::DisplayObject& object) { return object.boundsIn(object.stage()); }

// --- The column ----------------------------------------------------------------------------

TEST(MenuColumn, EntriesKeepTheButtonsHeightWhileTheyFitAndShareTheStageOtherwise)
{
    // `h` is both the full height of an entry and the space the button takes above the column. The
    // entries keep it while entries * h + h is at most the stage height; otherwise they share what
    // the button leaves, as in (600 - 90) / 8 = 63.75.
    struct Case {
        int entries;
        double h, stageHeight;
        double entryHeight;
    } cases[] = {
        { 7, 90, 1136, 90 }, // 7 x 90 + 90 = 720
        { 8, 90, 600, (600 - 90) / 8.0 }, // 810 does not fit
        { 11, 151.875, 1920, 151.875 }, // a 1080 x 1920 phone: 1822.5 fits
        { 12, 151.875, 1920, (1920 - 151.875) / 12 },
        { 5, 90, 540, 90 }, // exactly the stage: still fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries on " + std::to_string(c.stageHeight));
        auto column = qz::qzMenuColumn::fit(c.entries, c.h, c.stageHeight, c.h);
        EXPECT_DOUBLE_EQ(column.entryHeight, c.entryHeight);
        // The factor is full height over shrunk height: 1 when the column fits, and 90 / 63.75,
        // about 1.41, in the second case.
        EXPECT_DOUBLE_EQ(column.factor, c.h / c.entryHeight);
        // Index `entries` is one past the last entry, so its top is the last entry's bottom. A
        // shrunk column ends exactly on the stage's edge, hence the small allowance for rounding.
        EXPECT_LE(column.entryY(c.entries, 0), c.stageHeight + 1e-9) << "the last entry ends on the stage";
    }
}

TEST(Menu, EntriesStandUnderTheButtonAcrossTheStageAndShrinkOnAShortStage)
{
    for (auto [width, height] : { std::pair { 320, 568 }, std::pair { 320, 480 }, std::pair { 540, 960 } }) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        MenuFixture f(stage(width, height));
        ASSERT_TRUE(f.showMap());
        ASSERT_TRUE(f.openMenu());
        const double h = f.main().buttonSize;
        const double s = width / 640.0;
        ASSERT_NEAR(h, 90 * s, 1e-6);
        const int n = int(kDemoEntries.size());
        // Lengths are designed for a stage 640 wide. At 320 the button is 45 high and 11 entries
        // need 540 with it: that fits 568, but on 480 each entry gets (480 - 45) / 11, about 39.5.
        // At 540 x 960 they need 911.25 and fit.
        const double expected = n * h + 90 * s > height ? (height - 90 * s) / n : h;
        auto entries = f.menu()->entries();
        ASSERT_EQ(entries.size(), kDemoEntries.size());
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(kDemoEntries[size_t(i)]);
            EXPECT_EQ(entries[size_t(i)]->name, kDemoEntries[size_t(i)]);
            rt::Rect box = onStage(entries[size_t(i)]->bg());
            EXPECT_NEAR(box.x, 0, 0.5);
            EXPECT_NEAR(box.width, width, 0.5) << "the bar spans the stage";
            // Only the entries shrink. The column starts below the button's full height `h`, and
            // each step down is the shrunk height.
            EXPECT_NEAR(box.y, h + i * expected, 0.5);
            EXPECT_NEAR(box.height, expected, 0.5);
        }
        EXPECT_LE(onStage(entries.back()->bg()).bottom(), height + 0.5);
    }
}

TEST(Menu, EntriesUnrollOneAfterTheOtherEachAShadeDarker)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    // The button is tapped directly because openMenu() returns only after the unrolling this test
    // has to watch.
    ASSERT_TRUE(f.h().tap("main/bMenu"));
    ASSERT_TRUE(f.h().runUntil([&] { return f.menu() != nullptr; }, 60));
    const double h = f.main().buttonSize;
    auto entries = f.menu()->entries();
    // The first frame of the menu: entry 0 in place, the others one pixel high at the top.
    EXPECT_NEAR(onStage(*entries[0]).y, h, 0.5);
    // The limits leave room for a frame of movement: entry i ends at h + i * h, and may have gone
    // at most a quarter of that way.
    for (size_t i = 1; i < entries.size(); ++i) {
        rt::Rect box = onStage(entries[i]->bg());
        EXPECT_LT(box.height, h * 0.25) << i;
        EXPECT_GE(box.y, h - 0.5) << i;
        EXPECT_LT(box.y, h + 0.25 * h * double(i)) << i;
    }
    // Entry 3 takes 0.3 s; entry 10 a whole second.
    f.h().advanceSeconds(0.32);
    EXPECT_NEAR(onStage(entries[3]->bg()).height, h, 0.5);
    // Entry 10 has had only about a third of its second by now, so it must still be clearly short
    // of full height.
    EXPECT_LT(onStage(entries[10]->bg()).height, h * 0.6);
    // Together with the 0.32 s before, this passes the whole second that the slowest entry needs.
    f.h().advanceSeconds(0.75);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(onStage(entries[i]->bg()).y, h + double(i) * h, 0.5);
        // The shade grows by a tenth per place: none for entry 0, 0.3 for entry 3 and the full
        // tint for entry 10.
        EXPECT_EQ(entries[i]->bg().colorTransform, rt::ColorTransform::tint(0x2F2933, 0.1 * double(i)));
    }
}

// --- Looks and labels ----------------------------------------------------------------------

TEST(Menu, EntriesShowTheirOwnLooksAndLabelsFromTheUsersState)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    // The list and the state are set before openMenu(), so that the entries are made from them.
    f.main().menuButtons = { "b map", "b sound on", "b push on", "b toolbox", "b lang", "b gender", "b debug", "b blog" };
    qz::qzAppState& s = f.state();
    s.SOUND_ON = false;
    s.PUSH_NOTIFICATIONS_ON = false;
    s.USER_AGE = 31;
    s.currentGender = 1;
    for (const char* kept : { "I can learn", "I have friends", "I try again" })
        s.addToolboxStatement(kept);
    ASSERT_TRUE(f.openMenu());
    // `entry` is the name an entry is found by, and it stays fixed while the look may follow the
    // state: "b sound on" keeps its name while it shows "b sound off". For "b push on" the state
    // changes the label alone.
    struct Expect {
        const char* entry;
        const char* look;
        std::string text;
    } expected[] = {
        { "b map", "b map", "Map" }, // "b map main" on the map
        { "b sound on", "b sound off", "Sound off" },
        { "b push on", "b push on", "Reminders off" },
        { "b toolbox", "b toolbox", "My toolbox (3)" },
        { "b lang", "b lang on", "Language English" },
        { "b gender", "b gender", "Me: Female | Age: 31" },
        { "b debug", "b generic", "Debug log" },
        { "b blog", "b generic", "[missing text]" },
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.entry);
        qz::bMenuItem* entry = f.menu()->entry(e.entry);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->look(), e.look);
        EXPECT_EQ(label(*entry), e.text);
        // The field is 20 wider than its text whatever the label's length, so a long label such as
        // the one for gender and age is not cut.
        EXPECT_NEAR(entry->txt()->fieldWidth(), entry->txt()->textWidth() + 20, 1e-9);
        // The label starts 100 units in on a design 640 wide; this stage is 320 wide, which makes
        // 50 pixels.
        EXPECT_NEAR(onStage(*entry->txt()).x, 100 * 0.5, 0.5) << "beside the icon";
    }
}

TEST(Menu, TheToolboxEntryShowsNoCountWhileTheToolboxIsEmptyAndTheMapEntryNamesTheWayBackInALevel)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    f.main().menuButtons = { "b toolbox", "b map" };
    f.main().gameTap(2);
    // The level may be held up by a message. This wait ends when the level is there or
    // closeMessage() has returned true, and the next one then waits for the level alone.
    // closeMessage() is not called once the level exists.
    ASSERT_TRUE(f.h().runUntil([&] { return f.main().game.lock() != nullptr || f.round.closeMessage(); }, 300));
    ASSERT_TRUE(f.h().runUntil([&] { return f.main().game.lock() != nullptr; }, 300));
    ASSERT_TRUE(f.openMenu());
    EXPECT_EQ(label(*f.menu()->entry("b toolbox")), "My toolbox");
    EXPECT_EQ(label(*f.menu()->entry("b map")), "Back to the map");
}

// --- Taps ----------------------------------------------------------------------------------

TEST(Menu, ATapPlaysReportsAndFlashesTheEntryOnTopOfItsShade)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.openMenu());
    qz::bMenuItem& push = *f.menu()->entry("b push on");
    qz::bMenuItem& sound = *f.menu()->entry("b sound on");
    // Taken before the tap, to compare with the shade in the middle of the flash.
    const rt::ColorTransform shade = push.bg().colorTransform;
    ASSERT_TRUE(f.tapEntry("b push on"));
    ASSERT_FALSE(f.h().sound().history().empty());
    EXPECT_EQ(f.h().sound().history().back().id, "touch");
    EXPECT_DOUBLE_EQ(f.h().sound().history().back().volume, 0.5);
    EXPECT_TRUE(f.menu()->tinting);
    // The flash colours the fill inside the bar, while the shade sits on the bar itself. With two
    // separate objects the flash can end in the identity transform without wiping out the shade.
    rt::DisplayObject* fill = push.clip().part("bg/fill");
    // tap() ran two frames past the touch; the turn comes 0.1 s after it.
    EXPECT_TRUE(f.h().runUntil([&] { return fill->colorTransform == rt::ColorTransform::tint(0x000000, 1); }, 6)) << "black at the turn";
    EXPECT_EQ(push.bg().colorTransform, shade) << "the shade stays";
    // A second entry tapped while the first flashes acts, but does not flash.
    ASSERT_TRUE(f.tapEntry("b sound on"));
    EXPECT_TRUE(sound.clip().part("bg/fill")->colorTransform.isIdentity());
    // The turn was reached before the second tap; the frames of that tap and this 0.15 s cover the
    // way back to the plain colour.
    f.h().advanceSeconds(0.15);
    EXPECT_TRUE(fill->colorTransform.isIdentity());
    EXPECT_FALSE(f.menu()->tinting);
    // Other events can stand before or after the one looked for, so the whole list is searched
    // instead of its last hit.
    bool reported = false;
    for (auto& hit : f.round.app.hits("event"))
        reported |= hit["ec"] == "Menu" && hit["ea"] == "Button" && hit["el"] == "b push on";
    EXPECT_TRUE(reported);
}

TEST(Menu, TheSoundEntryTogglesTheSoundAndTappedTwiceLeavesItAsItWas)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.openMenu());
    // The same entry object is used through both taps: the toggle changes its look and label in
    // place, and its name in the menu remains "b sound on".
    qz::bMenuItem& entry = *f.menu()->entry("b sound on");
    ASSERT_TRUE(f.tapEntry("b sound on"));
    EXPECT_FALSE(f.state().SOUND_ON);
    EXPECT_TRUE(f.h().sound().muted());
    EXPECT_EQ(entry.look(), "b sound off");
    EXPECT_EQ(label(entry), "Sound off");
    pugi::xml_document stored;
    // If nothing was stored, the empty text gives an empty document. pugixml then returns empty
    // nodes and an empty attribute value, so the check below fails without a crash.
    stored.load_string(f.h().storage().readText(qz::qzAppState::kUserDataFile).value_or("").c_str());
    EXPECT_STREQ(stored.child("appdata").child("unlocked").attribute("mute").value(), "yes") << "stored at once";
    f.h().advanceSeconds(0.3);
    ASSERT_TRUE(f.tapEntry("b sound on"));
    EXPECT_TRUE(f.state().SOUND_ON);
    EXPECT_FALSE(f.h().sound().muted());
    EXPECT_EQ(entry.look(), "b sound on");
    EXPECT_EQ(label(entry), "Sound on");
    EXPECT_NE(f.menu(), nullptr) << "the menu stays open";
}

TEST(Menu, TappingTheSoundEntryBeyondTheThresholdUnlocksEveryLevelAndShowsTheMap)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    const int threshold = f.main().settings().unlockTaps;
    // The unlocked level starts at 1, so the content needs more levels for the unlock to show as a
    // change.
    ASSERT_GT(f.state().TOTAL_LEVELS, 2);
    ASSERT_TRUE(f.openMenu());
    for (int i = 0; i < threshold; ++i)
        ASSERT_TRUE(f.tapEntry("b sound on"));
    // Reaching the threshold is not enough; the unlock comes with the tap after it.
    EXPECT_EQ(f.state().UNLOCKED_LEVEL, 1) << threshold << " taps change nothing but the sound";
    // Each tap flips the sound, which starts on: an even number of taps, say 10, leaves it on, and
    // an odd number, say 7, leaves it off.
    EXPECT_EQ(f.state().SOUND_ON, threshold % 2 == 0);

    // A new opening counts from 0 again.
    f.h().tap(rt::Point { 10, 10 });
    f.h().advanceSeconds(0.4);
    ASSERT_EQ(f.menu(), nullptr);
    ASSERT_TRUE(f.openMenu());
    for (int i = 0; i < threshold; ++i)
        ASSERT_TRUE(f.tapEntry("b sound on"));
    // Twice the threshold has been tapped by now, so a count that ran on from the first opening
    // would have unlocked the levels already.
    EXPECT_EQ(f.state().UNLOCKED_LEVEL, 1);
    ASSERT_TRUE(f.tapEntry("b sound on"));
    EXPECT_EQ(f.state().UNLOCKED_LEVEL, f.state().TOTAL_LEVELS);
    EXPECT_EQ(f.menu(), nullptr) << "the menu closes over the map";
    f.h().advanceSeconds(0.5);
    ASSERT_NE(f.h().find("main/map"), nullptr);
    EXPECT_EQ(f.main().menuButton()->clip().currentLabel(), "off");
    // The map is asked for again here rather than kept from before the unlock, and its last level
    // must be open to play.
    EXPECT_TRUE(f.main().map()->isPlayable(f.state().TOTAL_LEVELS));
}

TEST(Menu, EveryEntryDoesWhatItsNameSays)
{
    // `happened` is asked 0.4 s after the tap and may run more frames itself. `staysOpen` tells
    // whether the main menu must still be there after that.
    struct Case {
        const char* entry;
        std::function<bool(MenuFixture&)> happened;
        bool staysOpen;
    } cases[] = {
        { "b tutorial", [](MenuFixture& f) { return f.h().find("main/tutorial") != nullptr; }, false },
        { "b gender", [](MenuFixture& f) { return f.h().find("main/intake") != nullptr; }, false },
        { "b toolbox", [](MenuFixture& f) { return f.h().find("main/map") != nullptr; }, false },
        // The current level is already the unlocked one here: the entry scrolls to it and never starts it.
        { "b map",
            [](MenuFixture& f) {
                // Gives the map time to scroll to the level before its position is read; the last
                // condition makes sure that no level has started meanwhile.
                f.h().advanceSeconds(2.5);
                return f.main().map() && f.main().map()->currentMapPosition == f.state().UNLOCKED_LEVEL && !f.main().game.lock();
            },
            false },
        { "b about", [](MenuFixture& f) { return f.h().urls().opened.size() == 1; }, false },
        { "b survey", [](MenuFixture& f) { return f.h().urls().opened.size() == 1; }, false },
        { "b send", [](MenuFixture& f) { return f.h().urls().opened.size() == 1; }, false },
        { "b rate", [](MenuFixture& f) { return f.h().urls().opened.size() == 1; }, false },
        { "b debug", [](MenuFixture& f) { return f.main().debugConsole()->visible; }, true },
        { "b push on", [](MenuFixture& f) { return !f.state().PUSH_NOTIFICATIONS_ON; }, true },
        { "b lang", [](MenuFixture& f) { return f.languageMenu() != nullptr; }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case gets a fresh app. The checks that exactly one address was opened would
        // otherwise count those of earlier cases, and a page left open could cover the menu.
        MenuFixture f;
        ASSERT_TRUE(f.showMap());
        f.main().menuButtons = kDemoEntries;
        // The debug entry is not among the demo entries, so it is added before the menu opens.
        f.main().menuButtons.push_back("b debug");
        ASSERT_TRUE(f.openMenu());
        ASSERT_TRUE(f.tapEntry(c.entry));
        f.h().advanceSeconds(0.4);
        EXPECT_TRUE(c.happened(f));
        EXPECT_EQ(f.menu() != nullptr, c.staysOpen);
        const std::string buttonLook = f.main().menuButton()->clip().currentLabel();
        // The `||` binds tighter than the `?`, so the button is "on" if either part holds: the
        // main menu stays, or the language menu has taken its place. The std::string makes the
        // comparison one of text, not of pointers.
        EXPECT_EQ(buttonLook, c.staysOpen || std::string(c.entry) == "b lang" ? "on" : "off");
    }
}

TEST(Menu, TheMapEntryInALevelLeavesTheLevel)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    f.main().gameTap(2);
    ASSERT_TRUE(f.h().runUntil([&] { return f.main().game.lock() != nullptr || f.round.closeMessage(); }, 300));
    ASSERT_TRUE(f.h().runUntil([&] { return f.main().game.lock() != nullptr; }, 300));
    // Makes sure the wait for IN_GAME to turn false, further down, sees a real change and does not
    // pass at once.
    ASSERT_TRUE(f.state().IN_GAME);
    ASSERT_TRUE(f.openMenu());
    ASSERT_TRUE(f.tapEntry("b map"));
    EXPECT_EQ(f.menu(), nullptr);
    ASSERT_TRUE(f.h().runUntil([&] { return !f.state().IN_GAME; }, 200));
    // The flag may turn before the level has left the screen, so the lookup by name waits a little
    // longer.
    f.h().advanceSeconds(1.5);
    EXPECT_FALSE(f.h().find("main/game"));
}

// --- The language menu ---------------------------------------------------------------------

TEST(LanguageMenu, ListsTheContentsLanguagesWithTheCurrentOneMarked)
{
    MenuFixture f;
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.openMenu());
    ASSERT_TRUE(f.tapEntry("b lang"));
    ASSERT_NE(f.languageMenu(), nullptr);
    // The two menus take turns: the language menu replaces the main menu and does not open beside
    // it.
    EXPECT_EQ(f.menu(), nullptr);
    EXPECT_EQ(f.main().menuButton()->txt()->text(), "Language");
    f.h().advanceSeconds(f.languageMenu()->unrollSeconds() + 0.6);
    auto entries = f.languageMenu()->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->name, "en");
    EXPECT_EQ(entries[0]->look(), "b lang on");
    EXPECT_EQ(label(*entries[0]), "English");
    EXPECT_EQ(entries[1]->name, "he");
    EXPECT_EQ(entries[1]->look(), "b lang off");
    // Fields lay letters out left to right only: the name arrives in display order.
    EXPECT_EQ(label(*entries[1]), qz::qzUtils::toRTL("\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"));
    // The second entry stands below the button and one full entry, hence two button heights.
    EXPECT_NEAR(onStage(entries[1]->bg()).y, 2 * f.main().buttonSize, 0.5);
    EXPECT_TRUE(f.h().screenshot(shot("language-menu-320")));
    // The menu button now closes the language menu and opens the main menu.
    f.h().tap(rt::Point { 10, 10 });
    // The language menu is gone right after the tap, while the main menu is only expected after
    // the wait that follows.
    EXPECT_EQ(f.languageMenu(), nullptr);
    f.h().advanceSeconds(0.6);
    EXPECT_NE(f.menu(), nullptr);
}

TEST(LanguageMenu, ChoosingHebrewReloadsTheContentRightToLeftAndShowsTheMapAgain)
{
    MenuFixture f(stage(540, 960));
    ASSERT_TRUE(f.showMap());
    ASSERT_TRUE(f.openMenu());
    EXPECT_TRUE(f.h().screenshot(shot("main-menu-en-540")));
    ASSERT_TRUE(f.tapEntry("b lang"));
    f.h().advanceSeconds(0.7);
    // `true` looks the entry up under "main/submenu/", where the entries are named by language
    // code.
    ASSERT_TRUE(f.tapEntry("he", true));
    EXPECT_EQ(f.state().currentLang, "en") << "the choice waits for the flash";
    // Just past the end of the flash, so the change is checked before the new content can have put
    // the map back.
    f.h().advanceSeconds(0.21);
    EXPECT_EQ(f.state().currentLang, "he");
    EXPECT_EQ(f.languageMenu(), nullptr);
    EXPECT_EQ(f.h().find("main/map"), nullptr) << "the map goes with the old content";
    EXPECT_NE(f.h().find("main/loading"), nullptr);
    // Loads are counted from the start of the app and showMap() waited for the first, so the
    // reload is number 2. Waiting for 1 would return at once.
    ASSERT_TRUE(f.waitForLoads(2));
    f.h().advanceSeconds(0.5);

    EXPECT_EQ(f.state().VARIATION_NAME, "he-a");
    EXPECT_TRUE(f.state().isRTL);
    const std::string ok = "\xD7\x90\xD7\x99\xD7\xA9\xD7\x95\xD7\xA8"; // "b ok" in the Hebrew row
    // With `true` the text comes in the order it is stored in; without it, in display order, as
    // the next check shows.
    EXPECT_EQ(f.main().getAppText("b ok", true), ok);
    EXPECT_EQ(f.main().getAppText("b ok"), qz::qzUtils::toRTL(ok)) << "texts come right to left";
    ASSERT_NE(f.h().find("main/map"), nullptr) << "the map is shown again";
    EXPECT_EQ(f.main().menuButton()->clip().currentLabel(), "off");
    EXPECT_NEAR(f.main().menuButton()->bg().alpha, 0.01, 1e-9) << "the backdrop rolled back";
    bool reported = false;
    // Searched as a whole, since the reload and the new map may have added events after this one.
    for (auto& hit : f.round.app.hits("event"))
        reported |= hit["ec"] == "Menu" && hit["ea"] == "Language" && hit["el"] == "he";
    EXPECT_TRUE(reported);
    EXPECT_TRUE(f.h().screenshot(shot("map-after-hebrew-540")));

    // The menu in Hebrew: labels in display order at the bars' far end.
    ASSERT_TRUE(f.openMenu());
    qz::bMenuItem& tutorial = *f.menu()->entry("b tutorial");
    EXPECT_EQ(label(tutorial), qz::qzUtils::toRTL("\xD7\x90\xD7\x99\xD7\x9A \xD7\x9E\xD7\xA9\xD7\x97\xD7\xA7\xD7\x99\xD7\x9D"));
    const double s = 540 / 640.0;
    // The left-to-right layout mirrored: the label ends 100 units from the right edge, at 540 -
    // 84.375 = 455.625 pixels.
    EXPECT_NEAR(onStage(*tutorial.txt()).right(), 540 - 100 * s, 1);
    rt::DisplayObject* icon = tutorial.clip().part("icon_tutorial");
    // The icon's middle lies 45 units from the right edge, at about 502 pixels, which puts it to
    // the right of the label.
    EXPECT_NEAR(onStage(*icon).x + onStage(*icon).width / 2, 540 - 45 * s, 1) << "the icon leads at the right";
    // In display order the language's name comes first and the word for "Language" last, so read
    // from the right it has the same order as "Language English".
    EXPECT_EQ(label(*f.menu()->entry("b lang")), qz::qzUtils::toRTL("\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA") + " "
            + f.main().getAppText("b lang"));
    EXPECT_TRUE(f.h().screenshot(shot("main-menu-he-540")));
}

TEST(Menu, ScreenshotOfTheShrunkMenuOnAShortStage)
{
    // With the debug entry there are 12 entries. At 45 each they would need 585 with the button,
    // so on 400 each shrinks to (400 - 45) / 12, about 29.6.
    MenuFixture f(stage(320, 400));
    ASSERT_TRUE(f.showMap());
    f.main().menuButtons.push_back("b debug");
    ASSERT_TRUE(f.openMenu());
    EXPECT_TRUE(f.h().screenshot(shot("main-menu-short-320x400")));
    // Half a pixel is allowed because the shrunk column is meant to end right at the stage's lower
    // edge.
    EXPECT_LE(onStage(f.menu()->entries().back()->bg()).bottom(), 400.5);
}

} // namespace
