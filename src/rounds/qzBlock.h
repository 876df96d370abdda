#pragma once
// The statement card: a white rectangle carrying one statement, which the user pulls down (a
// positive statement) or throws away over the top (a negative one). The card only looks; the round
// that shows it (qzGame) handles its touches, its flight and its judgement.
//
// Layouts, by the level and the round: an ordinary card is the stage width less 20 units a side
// and at least 100 units high; assessment cards are 400 x 360 units; cards of a compact ("blocks")
// round fit their text; in "waves" levels only the white text shows.
#include "runtime/DisplayObject.h"

#include <memory>
#include <string>

namespace rt {
class Shape;
class Tween;
class TextField;
} // namespace rt

namespace qz {

class qzGame;
class qzScreenHost;

class qzBlock : public rt::DisplayObject {
public:
    static constexpr uint32_t kColor = 0xFFFFFF;
    // The look of the tutorial's cards, in design units.
    static constexpr double kCornerRadius = 20;
    static constexpr double kShadowDrop = 6;
    static constexpr double kShadowAlpha = 0.16;
    static constexpr double kInnerMargin = 18;
    static constexpr uint32_t kHeldColor = 0xEEEEEE; // block_color_tap
    static constexpr uint32_t kCorrectColor = 0xE6B031; // correct_bg_color
    static constexpr uint32_t kWrongColor = 0x009A68; // wrong_bg_color

    // `round` is the round that shows the card; only its kind matters (compact cards in a
    // qzGameBlocks round).
    qzBlock(qzScreenHost& main, std::string text, bool positive = true, const qzGame* round = nullptr);

    std::string txt; // as displayed (right-to-left texts converted)
    std::string origTxt; // as handed in
    bool isPositive = true;
    bool isCorrectPositive = false; // the one right card of the memory game
    bool isNone = false; // the "none" card of the toolbox game

    // The card's background, tinted and stretched as touch feedback.
    const std::shared_ptr<rt::Shape>& bg() const { return m_bg; }
    rt::TextField& textField() { return *m_field; }
    // The size of the card at rest (the background), which layouts and limits use.
    double cardWidth() const { return m_width; }
    double cardHeight() const { return m_height; }

    // What moves the card now (a flight or a glide), so a touch can stop it without stopping its
    // fade-in.
    std::shared_ptr<rt::Tween> motion;

    // Drag samples: the latest (x1, y1 at t1) and the one before it, clock milliseconds.
    double x1 = 0, y1 = 0, t1 = 0;
    double x2 = 0, y2 = 0, t2 = 0;

    // Line length of right-to-left statements for a level and round.
    static int rtlLineLength(bool assessmentLevel, bool compactRound);

private:
    std::shared_ptr<rt::Shape> m_bg;
    std::shared_ptr<rt::TextField> m_field;
    double m_width = 0;
    double m_height = 0;
};

} // namespace qz
