/*
 * Carries typing between the page and the app's active text field. The page's edits are queued
 * through the exported C function, and sync() applies them once a frame before it looks up the
 * field and reports its place and text to the page. SDL key events skip the queue and reach the
 * app at once.
 */
#include "WebKeyboard.h"

#include "app/qzMain.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <utility>
#include <cmath>

namespace web {

WebKeyboard* WebKeyboard::current = nullptr;

namespace {
// clang-format off
EM_JS(void, qzKeyboardUpdate, (int wanted, const char* text, double x, double y, double w, double h), {
    Module.qzKeyboard.update(!!wanted, UTF8ToString(text), x, y, w, h);
});
// clang-format on
} // namespace

void WebKeyboard::sync()
{
    // Typing waits for the frame, after its touches: the touch that raised the keyboard also
    // clears the field's placeholder, and the first letters must come after that.
    std::vector<Edit> pending = std::exchange(m_pending, {});
    // The queue is already emptied, so an edit that arrives during this loop waits for the next
    // sync().
    for (const Edit& e : pending)
        apply(e.backspaces, e.text);
    auto main = m_main.lock();
    std::shared_ptr<rt::TextField> field = main ? main->activeTypingField() : nullptr;
    const bool wanted = field != nullptr;
    rt::Rect rect = field ? field->boundsIn(nullptr) : rt::Rect {};
    if (field && field->parent()) {
        // In stage pixels: the field's corners through its parent's transform.
        rt::Point a = field->parent()->localToGlobal({ rect.x, rect.y });
        rt::Point b = field->parent()->localToGlobal({ rect.x + rect.width, rect.y + rect.height });
        // Min and abs keep the size positive under a mirroring parent: corners at x 300 and 100
        // give x 100, width 200.
        rect = { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
    }
    const bool sameField = field == m_shown.lock();
    // With no field before or now, both pointers are null and equal, so idle frames make no call
    // to the page.
    if (wanted == m_wanted && sameField && rect.x == m_shownRect.x && rect.y == m_shownRect.y)
        return;
    m_wanted = wanted;
    m_shown = field;
    m_shownRect = rect;
    qzKeyboardUpdate(wanted, field ? field->text().c_str() : "", rect.x, rect.y, rect.width, rect.height);
}

void WebKeyboard::handleKey(const SDL_Event& event)
{
    auto main = m_main.lock();
    if (!main)
        return;
    if (event.type == SDL_TEXTINPUT)
        main->onTextInput(event.text.text);
    else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE)
        main->onBackspace();
}

void WebKeyboard::edit(int backspaces, const std::string& text) { m_pending.push_back({ backspaces, text }); }

void WebKeyboard::apply(int backspaces, const std::string& text)
{
    auto main = m_main.lock();
    if (!main)
        return;
    // One edit removes at most 1000; a negative count removes nothing.
    for (int i = 0; i < backspaces && i < 1000; ++i)
        main->onBackspace();
    if (!text.empty())
        main->onTextInput(text);
}

} // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void qz_web_edit(int backspaces, const char* text)
{
    if (web::WebKeyboard::current)
        web::WebKeyboard::current->edit(backspaces, text ? text : "");
    // The edit is only queued, so a frame has to run before it takes effect.
    if (web::WebKeyboard::current)
        EM_ASM({ if (Module.qzWake) Module.qzWake(); });
}
