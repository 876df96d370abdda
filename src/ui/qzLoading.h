#pragma once
// The loading overlay that covers the stage while content is fetched: a coloured screen with an
// upper-case message, a notice line and a pulsing, turning rosette of eight circles.
#include "ui/qzScreen.h"

#include <string>

namespace rt {
class TextField;
} // namespace rt

namespace qz {

class qzScreenHost;

class qzLoading : public qzScreen {
public:
    static constexpr int totalcircs = 8;
    static constexpr uint32_t kDefaultColor = 0x389968;

    qzLoading(qzScreenHost& main, std::string message = "");

    void drawMessage(const std::string& text, uint32_t color = 0);
    rt::TextField* textField() { return m_txt.get(); }
    uint32_t color() const { return m_color; }

    void onAddedToStage() override;

private:
    void startCircles();

    std::string txt;
    uint32_t m_color = kDefaultColor;
    std::shared_ptr<rt::TextField> m_txt;
    std::vector<std::shared_ptr<rt::DisplayObject>> m_circles;
};

// Upper case by the rules of the C.UTF-8 locale (letters without case stay as they are).
std::string toUpperText(const std::string& utf8);
// Upper case by the rules of a locale ("tr-TR"): as above, except that Turkish and Azerbaijani
// capitalise the dotted i as U+0130.
std::string toUpperText(const std::string& utf8, const std::string& localeName);

} // namespace qz
