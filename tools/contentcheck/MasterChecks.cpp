/*
 * Checks a content table whose rows hold the app's texts and settings, and turns each problem into
 * a finding that says what users of the app would notice. The table-wide pass looks at the header,
 * picks the rows whose first cell is exactly the app's identifier, checks their languages and
 * returns their indices. The row pass takes one such index, loads that row into a context and
 * fills in its genders and menu before checking texts and settings. Genders must come before the
 * menu, because the keys a menu entry needs depend on how many genders there are. Problems are
 * collected and do not stop the run, except that a table without rows, or without a row for the
 * app, ends the table pass early.
 */
#include "contentcheck/CellValues.h"
#include "contentcheck/Checks.h"
#include "contentcheck/ContentIndex.h"
#include "runtime/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace qzcheck {

namespace {

// Rows may be shorter than the header, so reading past the end yields an empty string here and
// callers need no length check.
std::string cellAt(const std::vector<std::string>& row, size_t i) { return i < row.size() ? row[i] : std::string(); }
std::string cellAt(const qz::TableRow& row, size_t i) { return i < row.size() ? std::string(row[i]) : std::string(); }

// With column set, the text speaks of a column absent from the whole table (checkMasterTable);
// otherwise of one row's empty cell (checkMasterRow). The keys tested by name come first because
// their effect is more specific than what key.use can tell.
std::string missingKeyMessage(const AppTextKey& key, bool column)
{
    std::string where = column ? "The master table has no column " + quoted(key.key) : "This row leaves " + quoted(key.key) + " empty";
    if (key.key == "levels")
        return where + ": the app has no address for the level table and stops at its loading message.";
    if (key.key == "statements")
        return where + ": the app has no address for the statement table and stops at its loading message.";
    if (key.key == "genders")
        return where + ": the app knows a single gender only, asks nobody for a gender and shows everyone the male forms.";
    // Reached only for absent columns, since checkMasterRow skips settings left empty: an empty
    // setting is no finding, an absent column is.
    if (key.use == KeyUse::Setting)
        return where + ": the app uses its default for this setting.";
    return where + ": the app shows \"[missing text]\" where it needs this text.";
}

bool isSafeLanguageCode(const std::string& code)
{
    // The length limit counts bytes: 16 pass, 17 fail. The lambda takes unsigned char because
    // std::isalnum is undefined for negative values, which a plain char from non-ASCII text can
    // have.
    return !code.empty() && code.size() <= 16
        && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// The language codes devices report: ISO 639-1, lower case, without a country. Languages
// without a two-letter code come as three letters.
const std::set<std::string>& twoLetterCodes()
{
    static const std::set<std::string> codes { "aa", "ab", "ae", "af", "ak", "am", "an", "ar", "as", "av", "ay", "az", "ba", "be", "bg", "bh",
        "bi", "bm", "bn", "bo", "br", "bs", "ca", "ce", "ch", "co", "cr", "cs", "cu", "cv", "cy", "da", "de", "dv", "dz", "ee", "el", "en", "eo",
        "es", "et", "eu", "fa", "ff", "fi", "fj", "fo", "fr", "fy", "ga", "gd", "gl", "gn", "gu", "gv", "ha", "he", "hi", "ho", "hr", "ht", "hu",
        "hy", "hz", "ia", "id", "ie", "ig", "ii", "ik", "io", "is", "it", "iu", "ja", "jv", "ka", "kg", "ki", "kj", "kk", "kl", "km", "kn", "ko",
        "kr", "ks", "ku", "kv", "kw", "ky", "la", "lb", "lg", "li", "ln", "lo", "lt", "lu", "lv", "mg", "mh", "mi", "mk", "ml", "mn", "mr", "ms",
        "mt", "my", "na", "nb", "nd", "ne", "ng", "nl", "nn", "no", "nr", "nv", "ny", "oc", "oj", "om", "or", "os", "pa", "pi", "pl", "ps", "pt",
        "qu", "rm", "rn", "ro", "ru", "rw", "sa", "sc", "sd", "se", "sg", "si", "sk", "sl", "sm", "sn", "so", "sq", "sr", "ss", "st", "su", "sv",
        "sw", "ta", "te", "tg", "th", "ti", "tk", "tl", "tn", "to", "tr", "ts", "tt", "tw", "ty", "ug", "uk", "ur", "uz", "ve", "vi", "vo", "wa",
        "wo", "xh", "yi", "yo", "za", "zh", "zu" };
    return codes;
}

// Codes that devices report differently: withdrawn codes, three-letter codes of languages that
// have a two-letter one, and language names written where the code goes.
const std::map<std::string, std::string>& reportedAs()
{
    static const std::map<std::string, std::string> codes { { "iw", "he" }, { "in", "id" }, { "ji", "yi" }, { "jw", "jv" }, { "mo", "ro" },
        { "heb", "he" }, { "ara", "ar" }, { "eng", "en" }, { "rus", "ru" }, { "fra", "fr" }, { "fre", "fr" }, { "deu", "de" }, { "ger", "de" },
        { "spa", "es" }, { "ita", "it" }, { "por", "pt" }, { "amh", "am" }, { "fas", "fa" }, { "per", "fa" }, { "tur", "tr" }, { "zho", "zh" },
        { "chi", "zh" }, { "jpn", "ja" }, { "hin", "hi" }, { "nld", "nl" }, { "dut", "nl" }, { "pol", "pl" }, { "ukr", "uk" }, { "ell", "el" },
        { "gre", "el" }, { "yid", "yi" }, { "kor", "ko" }, { "tha", "th" }, { "vie", "vi" }, { "ind", "id" }, { "swe", "sv" }, { "nor", "no" },
        { "dan", "da" }, { "fin", "fi" }, { "hun", "hu" }, { "ces", "cs" }, { "cze", "cs" }, { "ron", "ro" }, { "rum", "ro" },
        { "english", "en" }, { "hebrew", "he" }, { "arabic", "ar" }, { "russian", "ru" }, { "french", "fr" }, { "german", "de" },
        { "spanish", "es" }, { "italian", "it" }, { "portuguese", "pt" }, { "amharic", "am" }, { "persian", "fa" }, { "turkish", "tr" },
        { "chinese", "zh" }, { "japanese", "ja" }, { "ukrainian", "uk" }, { "yiddish", "yi" } };
    return codes;
}

// Why no device would pick a row of this language code by itself, with the code likely meant.
std::optional<std::pair<std::string, std::string>> unreportedLanguage(const std::string& code)
{
    // An empty code gets no finding from here; isSafeLanguageCode rejects it in checkMasterTable,
    // so the row is still reported once.
    if (code.empty())
        return std::nullopt;
    std::string lower = rt::lowerAscii(trimmed(code));
    // Cuts off a country or script part: "en-US" becomes "en-us" and then "en". Without a
    // separator find_first_of gives npos, and substr keeps the whole string.
    std::string base = lower.substr(0, lower.find_first_of("-_ "));
    auto mapped = reportedAs().find(base);
    // The table lookup runs on the shortened code, so "iw-IL" also leads to "he". A code that is
    // not in the table stands for itself.
    std::string likely = mapped != reportedAs().end() ? mapped->second : base;
    bool letters = !likely.empty() && std::all_of(likely.begin(), likely.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
    // Two-letter codes must be in the list, while three-letter ones pass on their shape alone, as
    // there is no list of them here. Three-letter codes with a two-letter equivalent in reportedAs
    // have already been replaced, so "eng" is judged as "en".
    bool known = (likely.size() == 2 && twoLetterCodes().count(likely)) || (likely.size() == 3 && letters);
    // Compares with the untouched cell, not the lowered or trimmed one, so "EN", " en" and "en-US"
    // all go on to a finding although their language is known.
    if (known && likely == code)
        return std::nullopt;
    if (!known)
        return std::make_pair(std::string("is no language code that devices report"), std::string());
    // Tells a wrong code from a wrong spelling. "iw" is in the table and had nothing cut off, so
    // it gets this message with "he"; "en-US" and "EN" fall through to the next one with "en".
    if (mapped != reportedAs().end() && base == lower)
        return std::make_pair(std::string("is not the code devices report for this language"), likely);
    return std::make_pair(std::string("is not written as devices report it (lower case, the language alone, without a country)"), likely);
}

// The caller passes whichWins, the words that say which of the equal columns the app reads.
// Unnamed columns are skipped, and a name used three times gives two findings, because the first
// use only fills the set.
void checkDuplicateColumns(const ParsedTable& table, const std::string& whichWins, FindingCollector& findings)
{
    std::set<std::string> seen;
    for (auto& name : table.table.header)
        if (!name.empty() && !seen.insert(name).second)
            findings.warning(table.name, table.headerRow(), name, "Two columns have this name; the app reads only " + whichWins + ".");
}

// Needs ctx.content loaded and ctx.genders final. Leaves the menu the app will show in ctx.menu,
// and adds to reported each missing key it has written a finding for, so that checkMasterRow does
// not report it a second time.
void checkMenu(const ParsedTable& master, MasterRowContext& ctx, std::set<std::string>& reported, FindingCollector& findings)
{
    const auto& content = ctx.content;
    std::string text = content.appText("menu buttons");
    // The default stands unless the cell is long enough to replace it, and the default entries go
    // through the same checks below, since they need their texts too.
    ctx.menu = defaultMenuButtons();
    if (content.hasAppText("menu buttons")) {
        // Nine characters are the shortest list that counts; a shorter one leaves the default menu
        // in place and is reported.
        if (text.size() > 8)
            ctx.menu = splitAtCommas(text);
        else
            findings.warning(master.name, ctx.row, "menu buttons",
                "The menu list " + quoted(text) + " is too short (8 characters or fewer), so the app ignores it and shows its default menu.");
    }
    for (auto& id : ctx.menu) {
        if (trimmed(id).empty()) {
            findings.error(master.name, ctx.row, "menu buttons", "The menu list has an empty entry (two commas in a row, or one at an end); the menu shows a button without a label that opens nothing.");
            continue;
        }
        // Such an entry gets this one finding and no more: its keys would be looked up with the
        // space in them, and the results would only repeat the same mistake.
        if (trimmed(id) != id) {
            findings.error(master.name, ctx.row, "menu buttons",
                "The menu entry " + quoted(id) + " has a space before or after it. The app does not remove spaces, so it looks for a text "
                    + quoted(id) + " and treats the entry as a link. Write the list without spaces after the commas.");
            continue;
        }
        MenuEntryKeys keys = keysOfMenuEntry(id, ctx.genders.size());
        // The order of the two conditions matters: only missing keys enter reported, and a key
        // shared by several menu entries is reported for the first of them only.
        for (auto& label : keys.labels)
            if (!content.hasAppText(label) && reported.insert(label).second)
                findings.warning(master.name, ctx.row, label,
                    "The menu entry " + quoted(id) + " needs this text, which is " + (master.hasColumn(label) ? "empty" : "not a column of the table")
                        + "; the menu shows \"[missing text]\".");
        // An entry the app does not know is treated as a link, so it must yield at least one link
        // key. The loop below then checks that the column behind each link is filled.
        if (!keys.knownEntry && keys.links.empty())
            findings.error(master.name, ctx.row, "menu buttons",
                "The menu entry " + quoted(id) + " is none of the app's own entries, so it opens the link named by its second word, but it has no second word.");
        for (auto& link : keys.links)
            if (!content.hasAppText(link) && reported.insert(link).second)
                findings.error(master.name, ctx.row, link,
                    "The menu entry " + quoted(id) + " opens the address in this column, which is " + (master.hasColumn(link) ? "empty" : "not a column of the table")
                        + "; tapping the entry opens nothing.");
    }
}

// Fills ctx.genders and ctx.femaleForms, which keep their initial values when the row has no
// genders text.
void checkGenders(const ParsedTable& master, MasterRowContext& ctx, FindingCollector& findings)
{
    if (!ctx.content.hasAppText("genders"))
        return;
    ctx.genders = qz::parseGenders(ctx.content.appText("genders"));
    for (auto& code : ctx.genders) {
        if (trimmed(code) == code)
            continue;
        // Padding around F is an error because it changes which forms users see; around other
        // codes it is a warning.
        bool female = rt::lowerAscii(trimmed(code)) == "f";
        findings.add(female ? Severity::Error : Severity::Warning, master.name, ctx.row, "genders",
            "The gender code " + quoted(code) + " has a space before or after it; the app does not remove spaces"
                + (female ? ", so it is not the code F and female users are shown the male forms." : ".")
                + " Write the codes without spaces, like M,F,O.");
    }
    // Compares the codes as they stand, so a padded " F" does not count as female here, in line
    // with the finding above. A single gender never turns female forms on, even if it is F.
    ctx.femaleForms = ctx.genders.size() > 1
        && std::any_of(ctx.genders.begin(), ctx.genders.end(), [](const std::string& c) { return c == "f" || c == "F"; });
}

void checkSettingValues(const ParsedTable& master, const MasterRowContext& ctx, FindingCollector& findings)
{
    const auto& content = ctx.content;
    // Every test in this function first asks hasAppText, so an empty setting gives no finding;
    // only a value that is present but unusable does.
    for (const char* key : { "mood hour gap", "levels rec limit", "user default age", "waves time", "push days", "push base hour", "rate days", "rate launches" })
        if (content.hasAppText(key) && !numberIn(content.appText(key)))
            findings.warning(master.name, ctx.row, key, quoted(content.appText(key)) + " is not a number, so the app cannot use this setting.");
    if (content.hasAppText("levels rec tipcolor") && !isHexColour(content.appText("levels rec tipcolor")))
        findings.warning(master.name, ctx.row, "levels rec tipcolor",
            quoted(content.appText("levels rec tipcolor")) + " is not a colour of six hexadecimal digits (like D0E076); the message shows on the "
                "default green backdrop (D0E076).");
    // Switches the app compares with a word exactly.
    struct Switch {
        const char* key;
        std::vector<std::string> on;
        const char* does;
        bool anyCase = false;
    };
    static const Switch switches[] = { { "show mood", { "yes", "1" }, "turns the mood check-in on" },
        { "show onboard", { "yes" }, "shows the onboarding page" }, { "show icons", { "yes" }, "shows the hints on the cards", true } };
    for (const Switch& sw : switches) {
        if (!content.hasAppText(sw.key))
            continue;
        std::string cell = content.appText(sw.key);
        std::string word = rt::lowerAscii(trimmed(cell));
        // "No" and "0" are accepted as a deliberate off, whatever the capitals. "Yes" passes for
        // show icons but not for show mood, where it is reported as read as no; "1" turns show
        // mood on but counts as neither yes nor no for show onboard.
        if (std::find(sw.on.begin(), sw.on.end(), cell) != sw.on.end() || word == "no" || word == "0" || (sw.anyCase && word == "yes"))
            continue;
        std::string on = quoted(sw.on.front()) + (sw.on.size() > 1 && sw.on[1] == "1" ? " or \"1\"" : "");
        findings.warning(master.name, ctx.row, sw.key,
            word == "yes" ? "Only " + on + " written exactly so " + sw.does + "; " + quoted(cell) + " does not, and the app reads it as no."
                          : quoted(cell) + " is neither yes nor no. Only " + on + " " + sw.does + ", so the app reads this cell as no.");
    }
    if (content.hasAppText("mood factor")) {
        // An empty result means the text is not a list of numbers, so it has to be tested before
        // the size. "1,2,3,4" parses but has four entries and is reported as well.
        auto factors = numberList(content.appText("mood factor"));
        if (!factors || factors->size() != 5)
            findings.warning(master.name, ctx.row, "mood factor",
                "The mood factors should be five numbers separated by commas, one for each mood from 1 to 5; "
                    + quoted(content.appText("mood factor")) + " is not.");
    }
    for (const char* key : { "levels", "statements" })
        if (content.hasAppText(key) && content.appText(key).find('?') == std::string::npos)
            findings.warning(master.name, ctx.row, key,
                "The address has no query part (\"?...\"), but the app appends \"&seed=\" and a number to it, which then is not a query.");
}

} // namespace

// Returns zero-based indices into the table's rows, in table order, of the kind checkMasterRow and
// groupNameOf take. An empty result means there is no row to check further. Findings about the
// table as a whole carry row 0.
std::vector<size_t> checkMasterTable(const ParsedTable& master, const std::string& bundleId, FindingCollector& findings)
{
    const auto& header = master.table.header;
    const auto& rows = master.table.rows;
    // The messages name the first two columns by their own header text, as these are found by
    // position and not by name.
    std::string idColumn = header.empty() ? "" : header[0];
    std::string languageColumn = cellAt(header, 1);
    if (rows.empty()) {
        findings.error(master.name, 0, "", "The master table has a header but no rows.");
        return {};
    }
    if (header.size() < 7)
        findings.warning(master.name, master.headerRow(), "",
            "The master table has fewer than seven columns; the seventh names the variation that every record sent to the research server carries.");
    checkDuplicateColumns(master, "the later one", findings);
    // Absent columns are reported once for the whole table here; checkMasterRow skips them, or
    // each row would repeat the same finding.
    for (auto& key : appTextKeys())
        if (!master.hasColumn(key.key))
            findings.add(key.use == KeyUse::Required ? Severity::Error : Severity::Warning, master.name, master.headerRow(), key.key,
                missingKeyMessage(key, true));

    std::vector<size_t> appRows;
    std::set<std::string> otherIds;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string id = cellAt(rows[i], 0);
        if (id == bundleId) {
            appRows.push_back(i);
            continue;
        }
        // Exact matches have already left the loop, so equality after removing spaces, quotes and
        // capitals means a near miss. Near misses stay out of otherIds, which lists only
        // identifiers that belong to other apps.
        if (rt::lowerAscii(qz::stripQuotes(trimmed(id))) == rt::lowerAscii(bundleId))
            findings.error(master.name, master.rowOf(i), idColumn,
                "This row looks meant for the app " + quoted(bundleId) + ", but its identifier " + quoted(id)
                    + " is not written exactly so (quotes and capitals count), and the app ignores the row.");
        else if (!id.empty())
            otherIds.insert(id);
    }
    // Without a row for the app the language checks below have nothing to look at, so the function
    // stops here. Because otherIds is a set, the message names each other identifier once, in
    // sorted order.
    if (appRows.empty()) {
        std::string others;
        for (auto& id : otherIds)
            others += (others.empty() ? "" : ", ") + quoted(id);
        findings.error(master.name, 0, idColumn,
            "No row is for the app " + quoted(bundleId) + " (its identifier goes in the first column), so the app finds no content at all."
                + (others.empty() ? "" : " The table has rows for " + others + "."));
        return appRows;
    }

    bool hasEnglish = std::any_of(appRows.begin(), appRows.end(), [&](size_t i) { return cellAt(rows[i], 1) == "en"; });
    if (!hasEnglish)
        findings.warning(master.name, 0, languageColumn,
            "The app has no row in \"en\", the language it falls back to: users whose language has no row get no content.");

    // The language menu lists each full language name once, with the code of its first row.
    qz::MasterChoice choice = qz::chooseMasterRow(master.table, bundleId, "en", 0.5);
    // One row can get several findings here, as the three checks are independent: "en US" is both
    // not written as devices report it and, because of its space, outside the permitted
    // characters.
    for (size_t i : appRows) {
        std::string code = cellAt(rows[i], 1);
        if (auto unreported = unreportedLanguage(code)) {
            const std::string& likely = unreported->second;
            findings.error(master.name, master.rowOf(i), languageColumn,
                "The language code " + quoted(code) + " " + unreported->first + (likely.empty() ? "" : "; it is likely meant as " + quoted(likely))
                    + ". A phone set to the language never picks this row: its users get the \"en\" row"
                    + (qz::isRightToLeftLanguage(likely) ? ", from left to right" : "") + ", and only a choice in the language menu reaches it.");
        }
        if (!isSafeLanguageCode(code))
            findings.warning(master.name, master.rowOf(i), languageColumn,
                "The language code " + quoted(code) + " may hold only letters, digits, '-' and '_' (at most 16); the app stores this language's toolbox under the default language instead.");
        std::string name = qz::stripQuotes(master.cell(i, "language name"));
        // Looks up which code the language menu holds for this row's name. If "en" and "he" rows
        // both say "English" and "en" is listed, the "he" row is reported. Several rows with the
        // same code and name are fine, because the listed code is then their own.
        auto listed = std::find_if(choice.languages.begin(), choice.languages.end(), [&](auto& l) { return l.second == name; });
        if (listed != choice.languages.end() && listed->first != code)
            findings.warning(master.name, master.rowOf(i), "language name",
                "Another language code (" + quoted(listed->first) + ") already uses the language name " + quoted(name)
                    + ", so the language menu does not list " + quoted(code) + " and nobody can choose it.");
    }
    return appRows;
}

// Builds a label such as "en / B (master row 3)" from the language, the variation in the seventh
// column and the row number. The row number keeps labels apart when language and variation are
// equal. The index must be valid, as it is not checked.
std::string groupNameOf(const ParsedTable& master, size_t index)
{
    const auto& row = master.table.rows[index];
    std::string variation = qz::stripQuotes(cellAt(row, 6));
    return cellAt(row, 1) + " / " + (variation.empty() ? "(no variation name)" : variation) + " (master row " + std::to_string(master.rowOf(index)) + ")";
}

// The index must come from this table, and the table must outlive the returned context, which
// keeps a pointer to it.
MasterRowContext checkMasterRow(const ParsedTable& master, size_t index, FindingCollector& findings)
{
    MasterRowContext ctx;
    ctx.master = &master;
    ctx.index = index;
    ctx.row = master.rowOf(index);
    ctx.content.applyMasterRow(master.table, index);

    const auto& cells = master.table.rows[index];
    // Names the first column without a cell: with 5 cells under 8 columns that is header[5], the
    // sixth. The size test also keeps this index inside the header.
    if (cells.size() < master.table.header.size())
        findings.warning(master.name, ctx.row, master.table.header[cells.size()],
            "This row has " + std::to_string(cells.size()) + " cells but the header has " + std::to_string(master.table.header.size())
                + " columns; the app reads the missing cells as missing texts.");

    // This order is required: checkMenu reads the genders set here, and the loop over the text
    // keys reads what checkMenu put into reported.
    checkGenders(master, ctx, findings);
    std::set<std::string> reported;
    checkMenu(master, ctx, reported, findings);
    for (auto& key : appTextKeys()) {
        // Leaves only keys whose column exists, whose cell is empty, which are no mere setting and
        // which the menu check has not reported already.
        if (!master.hasColumn(key.key) || ctx.content.hasAppText(key.key) || key.use == KeyUse::Setting || reported.count(key.key))
            continue;
        findings.add(key.use == KeyUse::Required ? Severity::Error : Severity::Warning, master.name, ctx.row, key.key, missingKeyMessage(key, false));
    }
    checkSettingValues(master, ctx, findings);
    return ctx;
}

} // namespace qzcheck
