// Markup that rasterises at an exact size: the root's size is replaced, its proportions let go.
#include "runtime/SvgStretch.h"

#include <gtest/gtest.h>

namespace {

// Feeds small SVG markups to rt::stretchedSvg with a fixed target of 1080 by 1920 and compares the
// whole returned string, so attribute order, quotes and untouched text all count. An empty
// optional is the expected answer for a root without a viewBox and for markup with no svg element.
TEST(SvgStretch, TheRootTakesTheSizeAndLetsItsViewBoxStretch)
{
    struct Case {
        const char* name;
        const char* markup;
        const char* expected; // empty: refused
    };
    // The new attributes go straight after the tag name. Old ones go whichever quotes they use,
    // while stroke-width on a child stays, since it merely ends in the same word.
    const Case cases[] = {
        { "size replaced", R"(<svg xmlns="x" width="640" height="1136" viewBox="0 0 640 1136"><rect stroke-width="3"/></svg>)",
            R"(<svg width="1080" height="1920" preserveAspectRatio="none" xmlns="x" viewBox="0 0 640 1136"><rect stroke-width="3"/></svg>)" },
        { "own aspect rule replaced, single quotes",
            "<?xml version='1.0'?>\n<svg\twidth='10' viewBox='0 0 1 1' preserveAspectRatio='xMidYMid'>",
            "<?xml version='1.0'?>\n<svg width=\"1080\" height=\"1920\" preserveAspectRatio=\"none\" viewBox='0 0 1 1'>" },
        { "no size of its own", R"(<svg viewBox="0 0 2 2"/>)", R"(<svg width="1080" height="1920" preserveAspectRatio="none" viewBox="0 0 2 2"/>)" },
        { "no viewBox", R"(<svg width="640" height="1136"><rect/></svg>)", "" },
        { "no svg root", R"(<svgx viewBox="0 0 1 1">)", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> out = rt::stretchedSvg(c.markup, 1080, 1920);
        if (*c.expected == 0)
            EXPECT_FALSE(out.has_value()) << *out;
        else
            EXPECT_EQ(out.value_or("(refused)"), c.expected);
    }
}

} // namespace
