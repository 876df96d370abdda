/*
 * Keeps a bounded log history and lays out its newest lines in a box that adapts to the stage. New
 * lines and box changes only set m_stale; refresh() does the costly text layout, and only when
 * that flag is set. Drawing checks the box size before the text, since a resize makes the wrapped
 * lines out of date. The layout state is mutable so that the const draw() can update it.
 */
#include "DebugConsole.h"

#include "AsciiCase.h"
#include "Log.h"
#include "Shape.h"
#include "Stage.h"
#include "TextField.h"

#include <algorithm>

namespace rt {

namespace {

constexpr double kPadding = 4;
constexpr double kTextSize = 11;
constexpr uint32_t kBackgroundColor = 0x000000;
constexpr double kBackgroundAlpha = 0.7;
constexpr uint32_t kTextColor = 0xFFFFFF;
constexpr double kMinSide = 8 * kPadding; // a box squeezed further would show no text at all

} // namespace

DebugConsole::DebugConsole(std::string password, double atX, double atY, double width, double height, double scale)
    : DisplayObject("debugConsole")
    , m_password(lowerAscii(password))
    , m_width(width)
    , m_height(height)
{
    x = atX;
    y = atY;
    scaleX = scaleY = scale;
    visible = false;
    // A developer tool must never swallow the taps meant for the app under it.
    touchable = false;

    m_background = make<Shape>("bg");
    addChild(m_background);

    m_text = make<TextField>();
    m_text->name = "txt";
    m_text->setFont(TextField::kMessageFont);
    m_text->setSize(kTextSize);
    m_text->setColor(kTextColor);
    m_text->setMultiline(true);
    m_text->setWordWrap(true);
    m_text->x = m_text->y = kPadding;
    addChild(m_text);
    // The laid-out size starts at 0 x 0, so this first call draws the background and sizes the
    // text field.
    setBoxSize(width, height);
}

void DebugConsole::setBoxSize(double width, double height) const
{
    // Runs on every draw, so an unchanged size must not rebuild the background or mark the text
    // stale.
    if (width == m_boxWidth && height == m_boxHeight)
        return;
    m_boxWidth = width;
    m_boxHeight = height;
    m_innerHeight = height - 2 * kPadding;
    m_background->clear().rect(0, 0, width, height, kBackgroundColor, kBackgroundAlpha);
    m_text->setFieldWidth(width - 2 * kPadding);
    m_text->setFieldHeight(m_innerHeight);
    m_stale = true; // the lines wrap anew, and fewer may fit
}

void DebugConsole::fitToStage() const
{
    Stage* s = stage();
    if (!s)
        return;
    const Point topLeft = localToGlobal({ 0, 0 });
    const Point farCorner = localToGlobal({ m_width, m_height });
    if (farCorner.x <= topLeft.x || farCorner.y <= topLeft.y)
        return; // mirrored or flattened: nothing sensible to fit
    // Measured over the size asked for, not the current box, so a shrunken box can grow back when
    // the stage does.
    const double pixelsPerUnitX = (farCorner.x - topLeft.x) / m_width;
    const double pixelsPerUnitY = (farCorner.y - topLeft.y) / m_height;
    const double margin = std::max(topLeft.x, 0.0);
    // With a 400 pixel wide stage, the left edge at 10 and a scale of 2, the room is (400 - 10 -
    // 10) / 2 = 190 units. The outer min below lets the size asked for win even over kMinSide.
    const double roomX = (s->stageWidth() - margin - topLeft.x) / pixelsPerUnitX;
    const double roomY = (s->stageHeight() - margin - topLeft.y) / pixelsPerUnitY;
    setBoxSize(std::min(m_width, std::max(roomX, kMinSide)), std::min(m_height, std::max(roomY, kMinSide)));
}

void DebugConsole::log(std::string line)
{
    devLog(line);
    m_history.push_back(std::move(line));
    while (m_history.size() > kMaxHistory)
        m_history.pop_front();
    // Set while hidden too, so that the next show() lays out what arrived in the meantime.
    m_stale = true;
    if (visible)
        refresh();
}

void DebugConsole::typed(std::string_view utf8)
{
    if (m_password.empty())
        return;
    // Byte by byte: a non-ASCII character fills several places and so breaks a match, as it should.
    for (char c : lowerAscii(utf8)) {
        m_typed += c;
        // m_typed is a sliding window: for the password "abc", typing "xabc" drops the "x" and
        // matches. Clearing it after a match means the whole password must be typed again for the
        // next toggle.
        if (m_typed.size() > m_password.size())
            m_typed.erase(0, 1);
        if (m_typed == m_password) {
            m_typed.clear();
            toggle();
        }
    }
}

void DebugConsole::show()
{
    visible = true;
    // Sized before the text is laid out, because the box width decides where lines wrap.
    fitToStage();
    refresh();
}

void DebugConsole::hide() { visible = false; }

void DebugConsole::toggle() { visible ? hide() : show(); }

// The newest lines that fit the box, oldest on top.
void DebugConsole::refresh() const
{
    if (!m_stale)
        return;
    m_stale = false;
    std::string shownText;
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
        std::string candidate = shownText.empty() ? *it : *it + "\n" + shownText;
        // The field itself measures each candidate, as wrapping makes the height of a line
        // unpredictable. The newest line is kept even if it alone is taller than the box.
        m_text->setText(candidate);
        if (!shownText.empty() && m_text->textHeight() > m_innerHeight)
            break;
        shownText = std::move(candidate);
    }
    // The loop may have left a candidate that was too tall in the field; this puts back the last
    // one that fitted.
    m_text->setText(shownText);
}

} // namespace rt
