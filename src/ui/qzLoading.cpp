#include "qzLoading.h"

#include "app/qzMain.h"
#include "runtime/Device.h"
#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/Utf8.h"
#include "ui/qzUtils.h"

#include <cctype>
#include <cmath>
#include <cwctype>
#include <locale.h>
#include <string>

namespace qz {

namespace {
constexpr uint32_t kCircleColor = 0x1F6B45;

// One ring of the rosette: eight dots round the clip's origin. The rings differ in scale and tint
// only, so together they make spokes of dots that grow and lighten outwards, and turn as one.
std::shared_ptr<rt::DisplayObject> makeLoadingCirc(double s)
{
    auto circ = std::make_shared<rt::Shape>("qzLoadingCirc");
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        circ->circle(std::cos(a) * 110 * s, std::sin(a) * 110 * s, 16 * s, kCircleColor, 1);
    }
    return circ;
}
} // namespace

std::string toUpperText(const std::string& utf8)
{
    static locale_t utf8Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    // Code points rather than the C library's multibyte functions, which follow the process
    // locale and that need not be UTF-8.
    std::u32string text = rt::decodeUtf8(utf8);
    for (char32_t& cp : text)
        cp = char32_t(utf8Locale ? towupper_l(wint_t(cp), utf8Locale) : std::towupper(wint_t(cp)));
    return rt::encodeUtf8(text);
}

std::string toUpperText(const std::string& utf8, const std::string& localeName)
{
    std::string language = localeName.substr(0, localeName.find_first_of("-_"));
    for (auto& c : language)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (language != "tr" && language != "az")
        return toUpperText(utf8);
    // An ASCII 'i' byte is never part of a longer UTF-8 sequence.
    std::string dotted;
    for (char c : utf8)
        dotted += c == 'i' ? std::string("\xC4\xB0") : std::string(1, c);
    return toUpperText(dotted);
}

qzLoading::qzLoading(qzMain& main, std::string message)
    : rt::DisplayObject("loading")
    , m_main(main)
    , txt(std::move(message))
{
    drawMessage(txt);
}

void qzLoading::drawMessage(const std::string& text, uint32_t color)
{
    if (color != 0)
        m_color = color;
    removeAllChildren();
    m_circles.clear();
    txt = text;
    rt::Stage* stage = qzMain::getStage();
    double W = stage ? stage->stageWidth() : 640;
    double H = stage ? stage->stageHeight() : 960;
    double s = qzMain::realScaleFor(W);

    auto bg = std::make_shared<rt::Shape>("bg");
    bg->rect(0, 0, W, H, m_color);
    addChild(bg);

    m_txt = qzUtils::screenTextField(W, s);
    m_txt->setText(toUpperText(text, m_main.runtime().device.locale()) + std::string(10, '\n') + m_main.settings().loadingNotice);
    m_txt->setFieldHeight(m_txt->textHeight() + 50 * s);
    m_txt->x = 50 * s;
    m_txt->y = (H - m_txt->textHeight()) / 2 + 100 * s;
    addChild(m_txt);

    for (int i = 0; i < totalcircs; ++i) {
        auto circ = makeLoadingCirc(s);
        circ->x = W / 2;
        circ->y = H / 2;
        circ->scaleX = circ->scaleY = 0.1;
        circ->rotation = 45;
        addChild(circ);
        m_circles.push_back(circ);
    }
    if (onStage())
        startCircles();
}

void qzLoading::startCircles()
{
    auto& scheduler = m_main.scheduler();
    for (int i = 0; i < totalcircs; ++i) {
        scheduler.killTweensOf(m_circles[size_t(i)].get());
        scheduler.tween(m_circles[size_t(i)], 1)
            .delay(0.01 * i)
            .scale(i / 8.0)
            .to(rt::TweenProp::Rotation, 405)
            .tint(0xFFFFFF, i / 8.0)
            .repeat(-1)
            .yoyo(true);
    }
}

void qzLoading::onAddedToStage() { startCircles(); }

void qzLoading::onRemovedFromStage()
{
    for (auto& c : m_circles)
        m_main.scheduler().killTweensOf(c.get());
}

} // namespace qz
