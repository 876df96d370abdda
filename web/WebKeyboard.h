#pragma once
// Typing in the browser. A canvas raises no keyboard on a phone, so while the app has a field
// that takes typing (the name field), the page keeps a hidden text input over it (qz-page.js):
// the next touch focuses it, the phone's keyboard comes up, and what the input's text gains or
// loses goes to the app as typed text and backspaces, in the order typed, right-to-left scripts
// included. Keys typed on the canvas itself (a desktop browser) come through SDL, as on the
// desktop: the debug console's password and the same field.
#include "runtime/TextField.h"

#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace qz {
class qzMain;
}

namespace web {

class WebKeyboard {
public:
    explicit WebKeyboard(std::weak_ptr<qz::qzMain> main) : m_main(std::move(main)) { }

    // Tells the page whether the hidden input is wanted, and where; once a frame.
    void sync();
    void handleKey(const SDL_Event& event);
    // From the page: `backspaces` code points removed at the end, then `text` typed. Applied at
    // the next frame.
    void edit(int backspaces, const std::string& text);

    static WebKeyboard* current;

private:
    struct Edit {
        int backspaces;
        std::string text;
    };
    void apply(int backspaces, const std::string& text);

    std::weak_ptr<qz::qzMain> m_main;
    std::vector<Edit> m_pending;
    std::weak_ptr<rt::TextField> m_shown;
    bool m_wanted = false;
    rt::Rect m_shownRect;
};

} // namespace web
