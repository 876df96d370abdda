/*
 * Converts a touch sample to and from its JSON line. Parsing goes from the general to the
 * particular (syntax, object, field names, numbers, kind) and returns the first problem as text
 * instead of throwing it for bad syntax. Formatting builds the line by hand from the number and
 * kind helpers.
 */
#include "TouchSample.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace desktop {

std::string touchNumberText(double value)
{
    // Rounds to hundredths: 3.14159 becomes 314.159, then 314, then 3.14.
    double rounded = std::round(value * 100) / 100;
    if (rounded == 0)
        rounded = 0; // no "-0"
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 2.5 stays "2.5", and 100000 comes out as "1e+05", which JSON also takes as a number.
    auto [end, ec] = std::to_chars(text, text + sizeof text, rounded);
    return ec == std::errc {} ? std::string(text, end) : "0";
}

namespace {

// Reads a finite number field; returns an error text, empty when it is good.
std::string readNumber(const nlohmann::json& object, const char* name, double& out)
{
    auto it = object.find(name);
    if (it == object.end())
        return std::string("no \"") + name + "\"";
    if (!it->is_number())
        return std::string("\"") + name + "\" must be a number, not " + it->dump();
    out = it->get<double>();
    if (!std::isfinite(out))
        return std::string("\"") + name + "\" must be a finite number";
    return "";
}

} // namespace

const char* touchKindName(TouchKind kind)
{
    switch (kind) {
    case TouchKind::Down:
        return "down";
    case TouchKind::Move:
        return "move";
    case TouchKind::Up:
        return "up";
    }
    return "down";
}

ParsedTouchLine parseTouchLine(std::string_view line)
{
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1 and reports the end of input as size + 1, so the seven
        // characters {"t": 1 fail at byte 8.
        if (e.byte > line.size())
            return { std::nullopt, "not JSON (the line ends before the object does)" };
        return { std::nullopt, "not JSON (at character " + std::to_string(e.byte) + ")" };
    }
    if (!object.is_object())
        return { std::nullopt, "expects a JSON object such as {\"t\": 0, \"kind\": \"down\", \"x\": 270, \"y\": 480}" };
    for (const auto& [key, value] : object.items()) {
        (void)value;
        // Checked before the fields are read, so a misspelt "knd" is named itself instead of being
        // reported as a missing "kind".
        if (key != "t" && key != "kind" && key != "x" && key != "y")
            return { std::nullopt, "unknown field \"" + key + "\" (the fields are t, kind, x and y)" };
    }
    TouchSample sample;
    for (auto [name, field] : { std::pair { "t", &sample.t }, std::pair { "x", &sample.x }, std::pair { "y", &sample.y } })
        if (std::string error = readNumber(object, name, *field); !error.empty())
            return { std::nullopt, error };
    if (sample.t < 0)
        return { std::nullopt, "\"t\" must not be negative" };
    auto kind = object.find("kind");
    if (kind == object.end())
        return { std::nullopt, "no \"kind\"" };
    // A kind that is not a string equals none of the three names, so it ends in the last branch,
    // where dump shows it as written.
    if (*kind == "down")
        sample.kind = TouchKind::Down;
    else if (*kind == "move")
        sample.kind = TouchKind::Move;
    else if (*kind == "up")
        sample.kind = TouchKind::Up;
    else
        return { std::nullopt, "\"kind\" must be \"down\", \"move\" or \"up\", not " + kind->dump() };
    return { sample, {} };
}

std::string formatTouchLine(const TouchSample& sample)
{
    // The order t, kind, x, y is fixed here; the library's default object would sort the keys by
    // name.
    return "{\"t\": " + touchNumberText(sample.t) + ", \"kind\": \"" + touchKindName(sample.kind) + "\", \"x\": " + touchNumberText(sample.x)
        + ", \"y\": " + touchNumberText(sample.y) + "}";
}

} // namespace desktop
