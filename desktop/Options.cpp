/*
 * Turns the argument list into an Options value or a one-line error. parseOptions walks the
 * arguments once, looking each name up first in a table of flags and then in a table of setters,
 * which check their text and store it in the Options being built. The first problem ends the parse
 * and the half-filled Options is dropped. Rules that span several options wait until the whole
 * list is read, so argument order does not matter to them.
 */
#include "Options.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <map>

namespace desktop {

namespace {

// parseSize's message and usageText spell this limit out as a literal, so all three change
// together.
constexpr int kMaxSide = 16384;
constexpr int kMaxLevel = 9999;

// Succeeds only when the whole text is one decimal number. from_chars stops at the first character
// that does not fit, so 12ab leaves end short of the text's end and is refused, though out already
// holds 12. Leading spaces and a plus sign are refused too.
template<typename Number>
bool parseNumber(std::string_view text, Number& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc {} && end == text.data() + text.size();
}

// Returns an error text, empty when the size is good.
std::string parseSize(std::string_view text, int& w, int& h)
{
    // The first x splits the text: 540x960 gives 540 and 960. In 540x960x2 the second half is
    // 960x2, which parseNumber refuses.
    size_t x = text.find('x');
    if (x == std::string_view::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h) || w <= 0
        || h <= 0 || w > kMaxSide || h > kMaxSide)
        return "expects WIDTHxHEIGHT in pixels, each at most 16384, e.g. 540x960";
    // Every screen is laid out for a portrait phone: on a wider stage the message dialogs put
    // their button below the bottom edge, where a failed load could not be retried.
    if (w > h)
        return "the app is laid out for portrait: the width must not exceed the height, e.g. 540x960";
    return "";
}

bool isLocaleName(std::string_view text)
{
    if (text.empty() || text.size() > 16)
        return false;
    // The cast matters: isalnum is undefined for negative values, which a char holding a non-ASCII
    // byte can have.
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return false;
    return true;
}

// Checks the lower-case prefix and that at least one character follows it: 7 and 8 are the prefix
// lengths. The rest is not examined.
bool isHttpUrl(std::string_view text)
{
    return (text.starts_with("http://") && text.size() > 7) || (text.starts_with("https://") && text.size() > 8);
}

// Applies an option's value; returns an error text, empty when the value is good.
using ValueSetter = std::function<std::string(Options&, const std::string&)>;

// Built on the first call and shared afterwards. A setter may store its value before checking it,
// because parseOptions discards the Options when an error comes back. The error texts name neither
// the program nor the option; parseOptions adds both.
const std::map<std::string, ValueSetter, std::less<>>& valueOptions()
{
    static const std::map<std::string, ValueSetter, std::less<>> table {
        { "--size", [](Options& o, const std::string& v) { return parseSize(v, o.width, o.height); } },
        { "--data-dir", [](Options& o, const std::string& v) {
             // Empty stands for the default directory in Options, so an explicit empty value, as
             // in --data-dir=, is refused.
             o.dataDir = v;
             return v.empty() ? "expects a directory" : "";
         } },
        { "--master-url", [](Options& o, const std::string& v) {
             o.masterUrl = v;
             return isHttpUrl(v) ? "" : "expects an http:// or https:// address";
         } },
        { "--research-url", [](Options& o, const std::string& v) {
             o.researchUrl = v;
             return isHttpUrl(v) ? "" : "expects an http:// or https:// address";
         } },
        { "--analytics-url", [](Options& o, const std::string& v) {
             o.analyticsUrl = v;
             return isHttpUrl(v) ? "" : "expects an http:// or https:// address";
         } },
        { "--locale", [](Options& o, const std::string& v) {
             o.locale = v;
             return isLocaleName(v) ? "" : "expects a locale name such as en_US or he-IL";
         } },
        { "--frames", [](Options& o, const std::string& v) {
             return parseNumber(v, o.frames) && o.frames > 0 ? "" : "expects a whole number of frames above 0";
         } },
        { "--screenshot", [](Options& o, const std::string& v) {
             o.screenshot = v;
             return v.empty() ? "expects a file name" : "";
         } },
        { "--level", [](Options& o, const std::string& v) {
             // Level 0 means none in Options, hence the lower bound of 1.
             return parseNumber(v, o.level) && o.level >= 1 && o.level <= kMaxLevel ? "" : "expects a level number from 1";
         } },
        { "--autoplay-passes", [](Options& o, const std::string& v) {
             return parseNumber(v, o.autoplayPasses) && o.autoplayPasses >= 1 && o.autoplayPasses <= 1000 ? "" : "expects a number from 1 to 1000";
         } },
        { "--seed", [](Options& o, const std::string& v) {
             // Parsed into a local so that o.seed is set only by a good number. 0 is a valid seed,
             // since the optional itself tells whether one was given; the unsigned type makes -1
             // fail to parse.
             uint64_t seed = 0;
             if (!parseNumber(v, seed))
                 return "expects a whole number from 0";
             o.seed = seed;
             return "";
         } },
        { "--play", [](Options& o, const std::string& v) {
             o.playFile = v;
             return v.empty() ? "expects a file of touches" : "";
         } },
        { "--record", [](Options& o, const std::string& v) {
             o.recordFile = v;
             return v.empty() ? "expects a file name" : "";
         } },
        { "--frame-times", [](Options& o, const std::string& v) {
             o.frameTimesFile = v;
             return v.empty() ? "expects a file name" : "";
         } },
    };
    return table;
}

// Maps each flag to the bool member it sets, so parseOptions needs no branch per flag. A flag can
// only be turned on.
const std::map<std::string, bool Options::*, std::less<>>& flagOptions()
{
    static const std::map<std::string, bool Options::*, std::less<>> table {
        { "--headless", &Options::headless },
        { "--help", &Options::help },
        { "-h", &Options::help },
        { "--fast", &Options::fast },
        { "--send-hits", &Options::sendHits },
        { "--autoplay", &Options::autoplay },
    };
    return table;
}

// Options that only mean something together; empty when the combination is good.
std::string checkCombination(const Options& o)
{
    // A request for help passes whatever it is combined with; a bad name or value has already
    // failed in parseOptions' loop.
    if (o.help)
        return "";
    if (o.fast && !o.headless)
        return "qz: --fast needs --headless (a window runs at the display's pace)";
    if (!o.researchUrl.empty() && !o.sendHits)
        return "qz: --research-url needs --send-hits (without it hits are recorded in the data directory)";
    if (!o.analyticsUrl.empty() && !o.sendHits)
        return "qz: --analytics-url needs --send-hits (without it hits are recorded in the data directory)";
    // By here a research or analytics address implies sendHits; this is the reverse rule, that
    // sending needs an address.
    if (o.sendHits && o.masterUrl.empty() && o.researchUrl.empty() && o.analyticsUrl.empty())
        return "qz: --send-hits needs --master-url, --research-url or --analytics-url (hits of the demo content stay on this machine)";
    // Two unset names would compare equal, so the empty test keeps a run with neither option from
    // being refused.
    if (!o.playFile.empty() && o.playFile == o.recordFile)
        return "qz: --play and --record name the same file";
    // The default is 1, so only a higher count shows that the option was given; an explicit 1
    // passes without --autoplay.
    if (o.autoplayPasses > 1 && !o.autoplay)
        return "qz: --autoplay-passes needs --autoplay";
    if (o.autoplay && !o.playFile.empty())
        return "qz: --autoplay and --play both drive the touches; give one of them";
    return "";
}

} // namespace

// Takes both --name value and --name=value. A repeated option keeps its last value, and an empty
// list gives the defaults.
ParsedOptions parseOptions(const std::vector<std::string>& args)
{
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only the first = splits, so --data-dir=a=b yields a=b. The value is copied out before
        // resize cuts it off the name. A single-dash argument stays whole, so -h=1 is an unknown
        // option.
        if (size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (auto flag = flagOptions().find(name); flag != flagOptions().end()) {
            // Even an empty value counts, so --fast= is refused.
            if (value)
                return { std::nullopt, "qz: option " + name + " takes no value" };
            options.*(flag->second) = true;
            continue;
        }
        auto it = valueOptions().find(name);
        if (it == valueOptions().end())
            return { std::nullopt, "qz: unknown option '" + args[i] + "' (see --help)" };
        if (!value) {
            // A following argument that starts with -- is taken for an option, so --locale
            // --headless reports a missing value; such a value needs the = form. One dash is let
            // through: --frames -5 reaches the setter, which refuses it.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                return { std::nullopt, "qz: option " + name + " needs a value (see --help)" };
            value = args[++i];
        }
        if (std::string error = it->second(options, *value); !error.empty())
            return { std::nullopt, "qz: bad value '" + *value + "' for " + name + ": " + error };
    }
    if (std::string error = checkCombination(options); !error.empty())
        return { std::nullopt, error };
    return { options, {} };
}

std::string usageText()
{
    // Kept by hand, apart from the tables: an option added to valueOptions or flagOptions shows up
    // here only when its lines are written too. The default size repeats the one in Options.
    return "Usage: ./run [options]   (or build/desktop/qz_desktop [options])\n"
           "  --size WxH         window and stage size in pixels, portrait, each side at most 16384\n"
           "                     (default 540x960)\n"
           "  --data-dir DIR     directory of the user's data and of the recorded hits\n"
           "                     (default: the platform's app directory, ~/.local/share/qz/qz)\n"
           "  --master-url URL   master table to load content from (default: the demo content)\n"
           "  --locale NAME      locale to report instead of the system's, e.g. he-IL or he_IL\n"
           "  --level N          start level N once the content is loaded, as a tap on the map would;\n"
           "                     a level past the content's last one is refused then (exit code 2)\n"
           "  --seed N           fix every random draw of the run (the content seed too), so a run\n"
           "                     repeats exactly\n"
           "  --play FILE        replay the touches of a JSON-lines file, one a line:\n"
           "                     {\"t\": 1250, \"kind\": \"down\", \"x\": 270, \"y\": 480}  (t: ms after\n"
           "                     the first frame; kind: down, move or up; x, y: stage pixels)\n"
           "  --record FILE      write the window's touches to FILE in the same format\n"
           "  --frames N         run N frames, then quit (headless: N 60ths of a second of app time)\n"
           "  --screenshot FILE  save the last frame as a PNG file on exit\n"
           "  --frame-times FILE write each frame's tick, draw and present times (ms) and the screen\n"
           "                     it showed to FILE as CSV, for the benchmarks (bench/frame_table.py)\n"
           "  --headless         draw offscreen with the software renderer (no display needed); app\n"
           "                     time advances by exactly 1/60 s a frame; no sound device is opened\n"
           "                     unless SDL_AUDIODRIVER names one\n"
           "  --fast             with --headless: frames as fast as the machine runs them, undrawn\n"
           "                     (only --screenshot draws, after the last frame)\n"
           "  --send-hits        with --master-url: send research and analytics hits to the build's\n"
           "                     real endpoints (otherwise they are recorded in the data directory)\n"
           "  --research-url URL   with --send-hits: send research records to URL instead (a staging\n"
           "                     endpoint; also with the demo content)\n"
           "  --analytics-url URL  with --send-hits: send analytics hits to URL instead\n"
           "  --autoplay         a robot plays the loaded content through by touches, as a trainee\n"
           "                     who answers correctly would, printing a line a level; exit 0 when\n"
           "                     every level could be finished (best with --headless --fast)\n"
           "  --autoplay-passes N  with --autoplay: play it all through N times in one run (a soak),\n"
           "                     printing the resident memory after each pass\n"
           "  --help             show this text\n"
           "Reminders are not shown on the desktop: each one a phone would schedule (or cancel) is\n"
           "written to standard error as a \"reminder (desktop: logged, ...)\" line. Headless runs\n"
           "open no links either: each is written to standard error as a \"url: would open\" line.\n";
}

} // namespace desktop
