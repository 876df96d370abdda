#pragma once
// Right-to-left texts for fields that lay characters out left to right only: the text reversed
// into display order and broken into lines.
#include <string>

namespace rt {
class TextField;
}

namespace qz {

class qzRightToLeft {
public:
    // The text in display order for a left-to-right field, broken into lines of fewer than `width`
    // characters (a longer single word stands alone), lines joined by '\n'. Characters are counted
    // and reversed as whole code points, so characters outside the basic plane stay intact.
    static std::string toRTL(const std::string& text, int width = 30);
    // Puts a right-to-left text into a wrapping field: toRTL's lines, at most `width` characters
    // long and shorter where the field is too narrow for them. A field that wrapped a reversed
    // line itself would show that line's words last-first.
    static void setRTLText(rt::TextField& field, const std::string& text, int width = 30);
};

} // namespace qz
