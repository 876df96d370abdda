/*
 * Shows the pages as frames of one clip, numbered from 1, with a single button that serves them
 * all. Joining the stage goes to frame 1 and fills it; each tap then moves one frame on and fills
 * that page's texts and button label. A tap on the last page starts the closing slide instead, and
 * the host removes the screen when it ends.
 */
#include "qzTutorial.h"

#include "art/qzTutorialArt.h"
#include "runtime/Clip.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/qzButton.h"
#include "ui/qzScreenHost.h"

namespace qz {

namespace {
const char* const kButtonLabels[] = { "tut b next", "tut b next2", "b ok", "b tip clear", "tut b next3" };

// The last page's rows carry their number on a badge; a text that numbers itself the same way
// ("1. Read...", in display order "....Read .1" for right-to-left) loses its own number.
std::string withoutBadgeNumber(const std::string& text, int number, bool rightToLeft)
{
    const std::string digits = std::to_string(number);
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    if (!rightToLeft) {
        size_t at = 0;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        // Blank text reaches this with `at` equal to the size, which compare accepts and reports
        // as different.
        if (text.compare(at, digits.size(), digits) != 0)
            return text;
        at += digits.size();
        // The mark after the digits is required: for number 1, "1. Read" becomes "Read", but "10
        // cards" stays whole.
        if (at >= text.size() || (text[at] != '.' && text[at] != ')'))
            return text;
        ++at;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        return text.substr(at);
    }
    size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    // The number needs room for its mark before it. "Read .1" with number 1 has the digit at 6 and
    // the dot at 5; dropping both and the space leaves "Read".
    if (end < digits.size() + 1 || text.compare(end - digits.size(), digits.size(), digits) != 0)
        return text;
    size_t at = end - digits.size();
    if (text[at - 1] != '.' && text[at - 1] != ')')
        return text;
    --at;
    while (at > 0 && isSpace(text[at - 1]))
        --at;
    return text.substr(0, at);
}
} // namespace

qzTutorial::qzTutorial(qzScreenHost& m)
    : qzScreen(m, "tutorial")
    , m_clip(art::makeQzTutorialFor(m.artLibrary(), m.hasAppState() && m.appState().isRTL))
{
    m_clip->name = "pages";
    addChild(m_clip);
    m_button = std::make_shared<qzButton>(m);
    m_button->name = "button";
    if (rt::DisplayObject* slot = m_clip->part("b_next"))
        slot->addChild(m_button);
}

int qzTutorial::page() const { return m_clip->currentFrame(); }

rt::DisplayObject* qzTutorial::bg() const { return m_clip->part("bg"); }

void qzTutorial::onAddedToStage()
{
    if (m_closing)
        return;
    m_clip->gotoFrame(1);
    fillPage(1);
    m_button->addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent&) { next(); });
}

void qzTutorial::fillPage(int page)
{
    for (const std::string& name : art::tutorialTextFields(page))
        if (auto* field = m_clip->partAs<rt::TextField>(name)) {
            std::string text = main.getAppText(name);
            // The part after the five characters of "tf_5_" is the badge number, so "tf_5_3" gives
            // 3. "tf_5_sp" is left out because stoi would throw on "sp".
            if (page == art::kTutorialPages && name.rfind("tf_5_", 0) == 0 && name != "tf_5_sp")
                text = withoutBadgeNumber(text, std::stoi(name.substr(5)), main.hasAppState() && main.appState().isRTL);
            field->setText(text);
        }
    m_button->setButton(main.getAppText(kButtonLabels[page - 1]));
    m_button->centerOnStage();
    // The next page's art is rasterised while this one shows.
    if (rt::DisplayObject* nextPicture = m_clip->part("page" + std::to_string(page + 1)))
        main.stage().prepareArt(*nextPicture);
}

void qzTutorial::next()
{
    if (m_closing)
        return;
    int page = this->page();
    if (page >= art::kTutorialPages) {
        close();
        return;
    }
    m_clip->gotoFrame(page + 1);
    fillPage(page + 1);
}

void qzTutorial::close()
{
    // Set before the tween starts, so taps during the slide do nothing and the host is told once.
    m_closing = true;
    double H = main.runtime().stage.stageHeight();
    scheduler().tween(self(), 0.6).to(rt::TweenProp::Y, y - H).to(rt::TweenProp::Alpha, 0).ease(rt::Ease::ExpoIn).onComplete([this] {
        main.removeTutorial();
    });
}

} // namespace qz
