/*
 * Turns a replay text into a list of samples or a single error. Each line that is not blank is
 * parsed for its own form and then checked against the time and the finger state left by the lines
 * before it. The first bad line ends the reading, and none of the earlier samples are returned.
 */
#include "TouchScript.h"

#include <fstream>
#include <sstream>

namespace desktop {

namespace {

// The "\r" lets the empty lines of a file with CRLF line ends count as blank.
bool isBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// What is wrong with the sample after the ones before it; empty when nothing is.
std::string sequenceError(const TouchSample& sample, double lastT, bool down)
{
    // Equal times pass, so two touches may share one millisecond.
    if (sample.t < lastT)
        return "\"t\" goes back in time (" + touchNumberText(sample.t) + " after " + touchNumberText(lastT) + ")";
    if (sample.kind == TouchKind::Down && down)
        return "\"down\" while the touch is already down (an \"up\" is missing before it)";
    if (sample.kind != TouchKind::Down && !down)
        return std::string("\"") + touchKindName(sample.kind) + "\" while no touch is down (a \"down\" is missing before it)";
    return "";
}

} // namespace

ParsedTouchScript readTouchScript(std::string_view text, const std::string& name)
{
    std::vector<TouchSample> samples;
    double lastT = 0;
    bool down = false;
    int lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Moved on before any continue, or a blank line would loop for ever. A last line without a
        // newline sets start to the size, which ends the loop.
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Blank lines are counted too, so the number in an error matches the one an editor shows.
        ++lineNumber;
        if (isBlank(line))
            continue;
        auto fail = [&](const std::string& what) { return ParsedTouchScript { std::nullopt, name + ":" + std::to_string(lineNumber) + ": " + what }; };
        ParsedTouchLine parsed = parseTouchLine(line);
        if (!parsed.sample)
            return fail(parsed.error);
        if (std::string error = sequenceError(*parsed.sample, lastT, down); !error.empty())
            return fail(error);
        lastT = parsed.sample->t;
        down = parsed.sample->kind != TouchKind::Up;
        samples.push_back(*parsed.sample);
    }
    // A text with no touches gives an empty list, not an error.
    return { std::move(samples), {} };
}

ParsedTouchScript loadTouchScript(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return { std::nullopt, path + ": cannot be read" };
    std::ostringstream text;
    text << in.rdbuf();
    return readTouchScript(text.str(), path);
}

} // namespace desktop
