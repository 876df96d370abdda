#pragma once
// Text fields inside artwork clips: the look is fixed here, the text comes from the screen.
#include "MiddleTextField.h"
#include "runtime/TextField.h"

#include <memory>
#include <string>

namespace art {

struct TextStyle {
    const char* font = rt::TextField::kMessageFont;
    double size = 30;
    uint32_t color = 0xFFFFFF;
    rt::TextAlign align = rt::TextAlign::Center;
    bool multiline = false; // multi-line fields also wrap at their width
};

// A field `width` wide whose left edge is at `left` and whose top is at `top`.
std::shared_ptr<rt::TextField> makeText(const TextStyle& style, double left, double top, double width);

// A field `width` wide whose lines are centred vertically in the box (left, top, width, height).
std::shared_ptr<MiddleTextField> makeMiddleText(const TextStyle& style, double left, double top, double width, double height);

// A single-line field `width` wide, centred on (cx, cy): its one line of text sits optically in
// the middle whatever the text (for numbers and labels inside round shapes and pills).
std::shared_ptr<rt::TextField> makeCentredLabel(const TextStyle& style, double cx, double cy, double width);

} // namespace art
