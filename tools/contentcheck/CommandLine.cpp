/*
 * Turns command-line arguments into table sources, runs the content check on them and maps the
 * result to an exit code. Parsing only sorts the arguments into flags and values; which of them go
 * together is decided afterwards, before anything is read. Files, a demo directory and HTTP all
 * end up in the same ContentSources, so the check itself does not know where its tables come from.
 * The report is printed before the robot player is considered, and the player runs only when no
 * finding is an error. Complaints about usage and input go to the error stream, the report to the
 * output stream.
 */
#include "contentcheck/CommandLine.h"

#include "app/qzSettings.h"
#include "contentcheck/ContentCheck.h"
#include "contentcheck/RobotRun.h"
#include "contentcheck/TableSources.h"
#include "runtime/Http.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#ifndef QZ_DEMO_CONTENT_DIR
// Has to be a string literal, because kUsage joins it to its neighbours at compile time.
#define QZ_DEMO_CONTENT_DIR "demo-content"
#endif

namespace qzcheck {

// Still contains the raw marker %BUNDLE%, so it is printed through usageText(), which fills in the
// bundle ID.
const char* const kUsage =
    "usage: qz-content-check (--master URL | --master-file FILE --levels-file FILE --statements-file FILE | --demo | --demo-dir DIR)\n"
    "                        [--bundle ID] [--play [--locale NAME]]\n"
    "  --master URL         fetch the master table, then the level and statement tables each row names\n"
    "  --master-file FILE   read the master table from FILE; --levels-file and --statements-file then serve every row\n"
    "  --demo               the repository's demo content (" QZ_DEMO_CONTENT_DIR ")\n"
    "  --demo-dir DIR       demo content in DIR: master.csv, and the files its {{BASE}}/demo/<file> addresses name\n"
    "  --bundle ID          the app whose rows are checked (default: this build's, \"%BUNDLE%\")\n"
    "  --play               when the tables have no errors, let the robot player play them through (with --master\n"
    "                       or --demo): every level must be finishable; [--locale NAME] picks its language\n"
    "Exit code: 0 no errors (warnings allowed), 1 errors found, 2 bad usage or unreadable input.\n";

namespace {

std::string usageText()
{
    std::string text = kUsage;
    // The 8 is the length of "%BUNDLE%". The marker must stay in kUsage: without it find() returns
    // npos and replace() throws std::out_of_range. Only the first occurrence is replaced.
    text.replace(text.find("%BUNDLE%"), 8, qz::qzSettings {}.bundleId);
    return text;
}

struct Options {
    // Keyed by the option with its dashes, such as "--bundle". An option that was not given has no
    // entry, which is how count() tells it from one with an empty value.
    std::map<std::string, std::string> values;
    bool demo = false;
    bool help = false;
    bool play = false;
};

// Returns nothing after writing the reason to err; the caller adds the usage text. Combinations of
// options are not judged here.
std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err)
{
    static const std::vector<std::string> withValue { "--master", "--master-file", "--levels-file", "--statements-file", "--demo-dir", "--bundle", "--locale" };
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--play") {
            options.play = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
            // The next argument is taken as the value whatever it looks like, so only the end of
            // the list counts as a missing value.
            if (i + 1 >= args.size()) {
                err << "qz-content-check: " << arg << " needs a value\n";
                return std::nullopt;
            }
            // The ++i steps over the value, so the loop does not read it as an option; arg was
            // bound before that and still names the option. emplace() leaves an existing entry
            // alone and returns false, which is how a repeat is noticed.
            if (!options.values.emplace(arg, args[++i]).second) {
                err << "qz-content-check: " << arg << " is given twice\n";
                return std::nullopt;
            }
        } else {
            err << "qz-content-check: unknown argument \"" << arg << "\"\n";
            return std::nullopt;
        }
    }
    return options;
}

// Goes through the findings once for each group, so they come out under their language even if
// they were not stored side by side. A finding whose group is neither empty nor listed in groups
// would be neither printed nor counted.
void printReport(const std::vector<Finding>& findings, const std::vector<std::string>& groups, const std::string& master,
    const std::string& bundleId, std::ostream& out)
{
    std::vector<std::string> order { "" };
    order.insert(order.end(), groups.begin(), groups.end());
    size_t errors = 0, warnings = 0, notes = 0;
    for (auto& group : order) {
        bool headed = false;
        for (auto& finding : findings) {
            if (finding.group != group)
                continue;
            // The heading waits for the first finding, so a group without findings leaves no empty
            // heading.
            if (!headed)
                out << (group.empty() ? "Master table " + master : group) << ":\n";
            headed = true;
            out << "  " << formatFinding(finding) << "\n";
            (finding.severity == Severity::Error ? errors : finding.severity == Severity::Note ? notes : warnings)++;
        }
    }
    // The language count is the size of groups, so languages without findings are included. One
    // error, no warnings and two notes in three groups read "1 error, 0 warnings, 2 notes in 3
    // languages/variations"; without notes that part is dropped.
    out << "qz-content-check: " << errors << (errors == 1 ? " error, " : " errors, ") << warnings << (warnings == 1 ? " warning" : " warnings")
        << (notes ? ", " + std::to_string(notes) + (notes == 1 ? " note" : " notes") : std::string()) << " in " << groups.size() << (groups.size() == 1 ? " language/variation" : " languages/variations") << " of " << bundleId << "\n";
}

bool hasQuery(const std::string& address) { return address.find('?') != std::string::npos; }

// The app appends "&seed=<n>" to every table address, which only works on an address that has a
// query already.
std::string noQueryExplanation(const std::string& address)
{
    return "The address has no query part (\"?...\"), but the app appends \"&seed=\" and a number to it, so it asks for "
        + address + "&seed=..., which is not the table. A sheet published to the web as CSV has an address that ends in "
                    "\"?output=csv\" or \"...&output=csv\".";
}

} // namespace

int runContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    auto options = parse(args, err);
    if (!options) {
        err << usageText();
        return kExitUsage;
    }
    // Answered before the sources are looked at, so --help needs no source. A bad argument beside
    // it has already ended in a usage error above.
    if (options->help) {
        out << usageText();
        return kExitClean;
    }
    auto& v = options->values;
    // One of the three file options is enough to select this kind; the test below then turns an
    // incomplete set into a usage error.
    bool files = v.count("--master-file") || v.count("--levels-file") || v.count("--statements-file");
    bool demo = options->demo || v.count("--demo-dir");
    // Each kind counts once, so the sum must be exactly 1: --master with --demo gives 2, no source
    // gives 0. --demo and --demo-dir are one kind, so giving both needs a test of its own.
    int sourceKinds = int(v.count("--master") > 0) + int(files) + int(demo);
    if (sourceKinds != 1 || (options->demo && v.count("--demo-dir"))
        || (files && !(v.count("--master-file") && v.count("--levels-file") && v.count("--statements-file")))) {
        err << "qz-content-check: give exactly one source: --master URL, the three --*-file options together, --demo or --demo-dir DIR\n"
            << usageText();
        return kExitUsage;
    }
    // The player is handed a master address at most, so tables from chosen local files could not
    // reach it.
    if (options->play && (files || v.count("--demo-dir"))) {
        err << "qz-content-check: --play plays tables the app can fetch: give --master URL or --demo\n";
        return kExitUsage;
    }
    // operator[] adds an empty entry for an absent key, and a later count() would then take the
    // option as given. Each use in this function therefore follows a test that the option is
    // there.
    std::string bundleId = v.count("--bundle") ? v["--bundle"] : qz::qzSettings {}.bundleId;

    ContentSources sources;
    if (files) {
        sources.master = readTableFile(v["--master-file"]);
        TableText levels = readTableFile(v["--levels-file"]);
        TableText statements = readTableFile(v["--statements-file"]);
        // A file that cannot be read ends the run with exit code 2 here, before any check, instead
        // of becoming a finding.
        for (auto* table : { &sources.master, &levels, &statements })
            if (!table->text) {
                err << "qz-content-check: " << table->name << ": " << table->error << "\n";
                return kExitUsage;
            }
        // The loaders ignore the address, so every master row gets the same two tables. They
        // capture copies because the local variables end with this block.
        sources.levels = [levels](const std::string&) { return levels; };
        sources.statements = [statements](const std::string&) { return statements; };
    } else if (demo) {
        std::string dir = options->demo ? std::string(QZ_DEMO_CONTENT_DIR) : v["--demo-dir"];
        sources.master = readTableFile(dir + "/master.csv");
        sources.levels = demoLoader(dir);
        sources.statements = demoLoader(dir);
    } else {
        // Shared by both loaders, which are called only after this block has ended, when
        // checkContent reaches the rows.
        auto http = std::make_shared<rt::HttpClient>();
        sources.master = fetchTable(*http, v["--master"]);
        sources.levels = httpLoader(http);
        sources.statements = httpLoader(http);
    }
    // Used twice: to explain a failed fetch, and to warn even when the fetch worked, because the
    // app will ask for a different address than the one fetched here.
    const bool masterWithoutQuery = v.count("--master") && !hasQuery(v["--master"]);
    // Has to be tested before checkContent, which would report the unreadable master as an error
    // finding and so lead to exit code 1 instead of 2.
    if (!sources.master.text) {
        err << "qz-content-check: " << sources.master.name << ": " << sources.master.error << "\n";
        if (masterWithoutQuery)
            err << "qz-content-check: " << noQueryExplanation(v["--master"]) << "\n";
        return kExitUsage;
    }

    std::vector<std::string> groups;
    std::vector<Finding> findings = checkContent(sources, bundleId, &groups);
    // Put at the front with an empty group, so it is listed under the master table. As a warning
    // it leaves the exit code alone.
    if (masterWithoutQuery)
        findings.insert(findings.begin(), Finding { Severity::Warning, "", sources.master.name, 0, "", noQueryExplanation(v["--master"]) });
    printReport(findings, groups, sources.master.name, bundleId, out);
    if (hasErrors(findings)) {
        if (options->play)
            out << "qz-content-check: the robot player does not play tables with errors: mend the errors above, then check with --play again\n";
        return kExitErrors;
    }
    if (options->play) {
        // Stays empty for --demo without a locale; only --master adds an address.
        std::vector<std::string> content;
        if (v.count("--master"))
            content = { "--master-url", v["--master"] };
        if (v.count("--locale")) {
            content.push_back("--locale");
            content.push_back(v["--locale"]);
        }
        out << "qz-content-check: playing the levels with the robot player\n";
        out.flush();
        RobotRun run = playWithRobot(content, out);
        // A run that reports an error of its own exits with 2, like unreadable input; a run that
        // ends with a non-zero code exits with 1, like an error in the content.
        if (!run.error.empty()) {
            err << "qz-content-check: " << run.error << "\n";
            return kExitUsage;
        }
        if (run.exitCode != 0) {
            out << "qz-content-check: the robot player could not play every level through; its last line says where it stopped and why\n";
            return kExitErrors;
        }
    }
    return kExitClean;
}

} // namespace qzcheck
