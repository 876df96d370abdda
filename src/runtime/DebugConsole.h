#pragma once
// The on-screen debug console: the latest developer log lines in a translucent box over
// everything. It starts hidden; show(), toggle() or typing its password on a keyboard brings it
// up. Every line it is given is also written to the developer log. Hidden, it does no per-frame
// work; shown, its text is laid out again only after a new line arrived.
//
// The box keeps inside the stage: where the stage is too narrow (or too short) for the size asked
// for at its scale, it shrinks to leave as much room on the right as it has on the left, and the
// lines wrap to the narrower box instead of running past the edge.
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

    // Brings the text up to date when the console was shown by setting `visible` directly, and
    // the box to the stage's size of the moment.
    void draw(Canvas&, const Matrix&, const ColorTransform&) const override
    {
        fitToStage();
        refresh();
    }
    void onAddedToStage() override { fitToStage(); }

    // The box as it is now, in design pixels (the size asked for, or less to fit the stage).
    double boxWidth() const { return m_boxWidth; }
    double boxHeight() const { return m_boxHeight; }

private:
    void refresh() const;
    void fitToStage() const;
    void setBoxSize(double width, double height) const;

    std::string m_password;
    std::string m_typed; // the latest typed characters, lower-case, at most the password's length
    double m_width; // as asked for
    double m_height;
    mutable double m_boxWidth = 0; // as laid out
    mutable double m_boxHeight = 0;
    mutable double m_innerHeight = 0;
    std::deque<std::string> m_history;
    std::shared_ptr<Shape> m_background;
    std::shared_ptr<TextField> m_text;
    mutable bool m_stale = true;
};

} // namespace rt
