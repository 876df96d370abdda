#include "qzBlock.h"

#include "rounds/qzGame.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>

namespace qz {

int qzBlock::rtlLineLength(bool assessmentLevel, bool compactRound)
{
    if (compactRound)
        return 18;
    return assessmentLevel ? 23 : 30;
}

qzBlock::qzBlock(qzScreenHost& main, std::string text, bool positive, const qzGame* round)
    : rt::DisplayObject("block")
    , txt(text)
    , origTxt(std::move(text))
    , isPositive(positive)
{
    const double W = main.stage().stageWidth();
    const double s = main.realScale();
    const int level = main.hasAppState() ? main.appState().CURRENT_LEVEL : 1;
    const bool waves = main.getLevelData(level, "game type") == "waves";
    const bool assessment = main.isAssessmentLevel();
    const bool compact = round && round->kind() == qzGame::Kind::Blocks;
    const bool rtl = main.hasAppState() && main.appState().isRTL;

    // The text and its hits go to the card as a whole, so a finger moving over the text is still
    // on the card.
    touchChildren = false;

    if (rtl)
        txt = qzUtils::toRTL(origTxt, rtlLineLength(assessment, compact));

    const double w = W - 40 * s;
    // The tutorial's cards: rounded, with a soft shadow, the text kept well inside the edge.
    const double margin = kInnerMargin * s;
    m_field = std::make_shared<rt::TextField>();
    m_field->name = "txt";
    m_field->setFont(rt::TextField::kStatementFont);
    m_field->setSize(32 * s);
    m_field->setAlign(rt::TextAlign::Center);
    m_field->setMultiline(true);
    m_field->setWordWrap(true);
    m_field->setColor(waves ? 0xFFFFFF : 0x000000);
    m_field->setFieldWidth(w - 2 * margin);
    m_field->setText(txt);
    m_field->x = margin;
    m_field->y = margin;
    m_field->setFieldHeight(m_field->textHeight() + 10);

    double bgWidth = w, bgHeight = 100 * s;
    if (assessment) {
        m_field->setFieldWidth(400 * s - 2 * margin);
        m_field->setFieldHeight(m_field->textHeight() + 10);
        m_field->x = margin;
        bgWidth = 400 * s;
        bgHeight = 360 * s;
        m_field->y = (bgHeight - m_field->textHeight()) / 2;
    } else if (compact) {
        // Compact cards are as wide as their text, up to 260 pixels of text, and up to 260 units
        // on a stage wider than the design's: a fixed 260 pixels under text that grows with the
        // stage made a narrow column on a large phone, with words broken inside.
        double fieldWidth = std::min(m_field->textWidth() + 20 * s, std::max(260.0, 260 * s));
        m_field->setFieldWidth(fieldWidth);
        m_field->setFieldHeight(m_field->textHeight() + 10);
        m_field->x = margin;
        bgWidth = fieldWidth + 2 * margin;
        bgHeight = m_field->textHeight() + 2 * margin;
        m_field->y = (bgHeight - m_field->fieldHeight()) / 2;
    } else if (m_field->textHeight() + 2 * margin > 100 * s) {
        bgHeight = m_field->textHeight() + 2 * margin;
    } else {
        m_field->y = (100 * s - m_field->textHeight()) / 2;
    }

    const double radius = kCornerRadius * s;
    auto shadow = std::make_shared<rt::Shape>("shadow");
    shadow->roundRect(0, kShadowDrop * s, bgWidth, bgHeight, radius, 0x000000, waves ? 0.0 : kShadowAlpha);
    addChild(shadow);
    m_bg = std::make_shared<rt::Shape>("bg");
    m_bg->roundRect(0, 0, bgWidth, bgHeight, radius, kColor, waves ? 0.0 : 1.0);
    addChild(m_bg);
    addChild(m_field);
    m_width = bgWidth;
    m_height = bgHeight;
}

} // namespace qz
