#pragma once
// The on-screen debug console: the latest developer log lines in a translucent box over
// everything. It starts hidden; show(), toggle() or typing its password on a keyboard brings it
// up. Every line it is given is also written to the developer log. Hidden, it does no per-frame
// work; shown, its text is laid out again only after a new line arrived.
#include "DisplayObject.h"

#include <deque>
#include <string>
#include <string_view>

namespace rt {

class Shape;
class TextField;

class DebugConsole : public DisplayObject {
public:
    static constexpr size_t kMaxHistory = 500;

    // The box is width x height design pixels at (x, y) of its parent, drawn at `scale`
    // (scaleX and scaleY). An empty password never matches.
    DebugConsole(std::string password, double x, double y, double width, double height, double scale);

    void log(std::string line);
    // Keyboard text as it is typed; the password, typed as the latest letters (case does not
    // matter), toggles the console.
    void typed(std::string_view utf8);

    void show();
    void hide();
    void toggle();
    bool shown() const { return visible; }

    const std::deque<std::string>& history() const { return m_history; }
    TextField& textField() { return *m_text; }

    // Brings the text up to date when the console was shown by setting `visible` directly.
    void draw(Canvas&, const Matrix&, const ColorTransform&) const override { refresh(); }

private:
    void refresh() const;

    std::string m_password;
    std::string m_typed; // the latest typed characters, lower-case, at most the password's length
    double m_innerHeight;
    std::deque<std::string> m_history;
    std::shared_ptr<Shape> m_background;
    std::shared_ptr<TextField> m_text;
    mutable bool m_stale = true;
};

} // namespace rt
