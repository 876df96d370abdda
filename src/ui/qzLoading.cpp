#include "qzLoading.h"

#include "runtime/AsciiCase.h"
#include "runtime/Device.h"
#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/Utf8.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cwctype>
#include <locale.h>
#include <string>

namespace qz {

namespace {
constexpr uint32_t kCircleColor = 0x1F6B45;
constexpr double kRingRadius = 110; // design units
constexpr double kDotRadius = 16;
// The largest ring is scaled to 7/8: the rosette reaches this far from its centre at its largest.
constexpr double kRosetteReach = (kRingRadius + kDotRadius) * (qzLoading::totalcircs - 1) / qzLoading::totalcircs;
constexpr double kTextClearance = 12; // design units between the rosette and a line of text
// Squeezed below this share of its size between the message and the notice, the rosette would
// look lost: it moves into the middle of the free lines instead.
constexpr double kSmallestAtCentre = 0.6;
constexpr double kSmallest = 0.2;

// One ring of the rosette: eight dots round the clip's origin. The rings differ in scale and tint
// only, so together they make spokes of dots that grow and lighten outwards, and turn as one.
std::shared_ptr<rt::DisplayObject> makeLoadingCirc(double s)
{
    auto circ = std::make_shared<rt::Shape>("qzLoadingCirc");
    for (int k = 0; k < 8; ++k) {
        double a = k * M_PI / 4;
        circ->circle(std::cos(a) * kRingRadius * s, std::sin(a) * kRingRadius * s, kDotRadius * s, kCircleColor, 1);
    }
    return circ;
}

int linesOf(const std::string& text, double W, double s)
{
    if (text.empty())
        return 0;
    auto field = qzUtils::screenTextField(W, s);
    field->setText(text);
    return field->numLines();
}

struct RosettePlace {
    double centreY;
    double size; // of the artwork, 1 as drawn
};

// The rosette stands at the stage's centre, in the free lines between the message and the notice
// that the ten line breaks leave. Where the text comes so near the centre that the rosette at its
// largest would run over it (a small stage's font metrics, a message of two lines), the rosette is
// drawn smaller; where that would make it tiny, it goes to the middle of the free lines.
RosettePlace placeRosette(const rt::TextField& field, int messageLines, int noticeLines, double H, double s)
{
    const double firstLineTop = field.y + rt::TextField::kGutter;
    const double lineHeight = field.lineHeight();
    const double freeTop = firstLineTop + messageLines * lineHeight + kTextClearance * s;
    const double freeBottom = noticeLines > 0 ? firstLineTop + (field.numLines() - noticeLines) * lineHeight - kTextClearance * s : H;
    const double reach = kRosetteReach * s;
    RosettePlace place { H / 2, 1 };
    const double roomAtCentre = std::min(H / 2 - freeTop, freeBottom - H / 2);
    if (roomAtCentre >= reach)
        return place;
    if (roomAtCentre >= kSmallestAtCentre * reach) {
        place.size = roomAtCentre / reach;
        return place;
    }
    place.centreY = (freeTop + freeBottom) / 2;
    place.size = std::clamp((freeBottom - freeTop) / 2 / reach, kSmallest, 1.0);
    return place;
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
    std::string language = rt::lowerAscii(std::string_view(localeName).substr(0, localeName.find_first_of("-_")));
    if (language != "tr" && language != "az")
        return toUpperText(utf8);
    // An ASCII 'i' byte is never part of a longer UTF-8 sequence.
    std::string dotted;
    for (char c : utf8)
        dotted += c == 'i' ? std::string("\xC4\xB0") : std::string(1, c);
    return toUpperText(dotted);
}

qzLoading::qzLoading(qzScreenHost& main, std::string message)
    : qzScreen(main, "loading")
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
    const double W = main.stage().stageWidth();
    const double H = main.stage().stageHeight();
    const double s = main.realScale();

    auto bg = std::make_shared<rt::Shape>("bg");
    bg->rect(0, 0, W, H, m_color);
    addChild(bg);

    const std::string message = toUpperText(text, main.runtime().device.locale());
    const std::string& notice = main.loadingNotice();
    m_txt = qzUtils::screenTextField(W, s);
    m_txt->setText(message + std::string(10, '\n') + notice);
    m_txt->setFieldHeight(m_txt->textHeight() + 50 * s);
    m_txt->x = 50 * s;
    m_txt->y = (H - m_txt->textHeight()) / 2 + 100 * s;
    addChild(m_txt);

    const RosettePlace place = placeRosette(*m_txt, linesOf(message, W, s), linesOf(notice, W, s), H, s);
    for (int i = 0; i < totalcircs; ++i) {
        auto circ = makeLoadingCirc(s * place.size);
        circ->x = W / 2;
        circ->y = place.centreY;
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
    auto& scheduler = main.scheduler();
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

} // namespace qz
