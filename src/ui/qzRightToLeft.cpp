#include "qzRightToLeft.h"

#include "runtime/TextField.h"
#include "runtime/Utf8.h"

#include <algorithm>
#include <vector>

namespace qz {

namespace {

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0; }

} // namespace

std::string qzRightToLeft::toRTL(const std::string& text, int width)
{
    std::u32string reversed = rt::decodeUtf8(text);
    std::reverse(reversed.begin(), reversed.end());
    if (reversed.size() <= size_t(std::max(width, 0)))
        return rt::encodeUtf8(reversed);

    // Words at every run of white space; white space at either end gives an empty word there.
    std::vector<std::u32string> words(1);
    for (size_t i = 0; i < reversed.size(); ++i) {
        if (isSpace(reversed[i])) {
            while (i + 1 < reversed.size() && isSpace(reversed[i + 1]))
                ++i;
            words.emplace_back();
        } else {
            words.back() += reversed[i];
        }
    }

    // From the last word back to the first: the reading order of the original text.
    std::vector<std::u32string> lines;
    std::u32string current;
    for (size_t i = words.size(); i-- > 0;) {
        const std::u32string& word = words[i];
        if (current.empty()) {
            current = word;
        } else if (current.size() + 1 + word.size() < size_t(width)) {
            current = word + U" " + current;
        } else {
            lines.push_back(std::move(current));
            current = word;
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));

    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '\n';
        out += rt::encodeUtf8(lines[i]);
    }
    return out;
}

void qzRightToLeft::setRTLText(rt::TextField& field, const std::string& text, int width)
{
    for (int n = width;; --n) {
        std::string lines = toRTL(text, n);
        field.setText(lines);
        const int wanted = 1 + int(std::count(lines.begin(), lines.end(), '\n'));
        // Down to a word a line, the shortest toRTL makes.
        if (field.numLines() <= wanted || n <= 1)
            return;
    }
}

} // namespace qz
