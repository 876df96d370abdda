#pragma once
// Typed text and the two editing keys, handed on by the launcher. The app routes them to whatever
// takes typing at the moment: the debug console's password, an editable text field.
#include <functional>
#include <string>

namespace desktop {

struct KeyboardHooks {
    std::function<void(const std::string& utf8)> onTextInput;
    std::function<void()> onBackspace;
    std::function<void()> onReturn;
};

} // namespace desktop
