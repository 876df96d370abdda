#pragma once
// The app's single modal dialog: a full-screen coloured panel with a centred text and one button.
// A tap on the button removes the dialog at once and runs the follow-up 0.1 s later, once.
#include "ui/qzScreen.h"

#include <functional>
#include <string>
#include <vector>

namespace rt {
class TextField;
} // namespace rt

namespace qz {

class qzButton;
class qzScreenHost;

class qzMessage : public qzScreen {
public:
    static constexpr double kFadeInSeconds = 0.5;
    static constexpr uint32_t kDefaultColor = 0xD0E076;

    // The text arrives ready for display (the caller converts right-to-left texts). The colour is
    // used as given: 0 is a black backdrop, not the default.
    qzMessage(qzScreenHost& main, std::string text, std::function<void()> callback = {}, uint32_t color = kDefaultColor,
        const std::string& buttonLabel = "OK");

    qzButton* button() { return m_button.get(); }
    // A second way out under the first button (named `name`): it closes the dialog the same way
    // and runs its own follow-up instead.
    qzButton* addButton(const std::string& name, const std::string& label, std::function<void()> followUp);
    rt::TextField* textField() { return m_field.get(); }
    uint32_t color() const { return m_color; }
    const std::string& text() const { return txt; }

    void onAddedToStage() override;

    // The coloured score scale of an assessment level above the text, with a marker over the
    // user's last score: one cell per possible score, growing in from left to right.
    void createAssessmentScale();
    // The colour of each cell of a scale over the range r0..r3 with the four band colours.
    static std::vector<uint32_t> scaleColours(const std::vector<int>& range, const std::vector<uint32_t>& bands);

private:
    void close(std::function<void()> followUp);

    std::string txt;
    uint32_t m_color;
    std::function<void()> callback;
    std::shared_ptr<rt::TextField> m_field;
    std::shared_ptr<qzButton> m_button;
    std::shared_ptr<qzButton> m_secondButton;
    bool m_closed = false;
};

} // namespace qz
