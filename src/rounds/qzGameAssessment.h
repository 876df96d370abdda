#pragma once
// The assessment round: a questionnaire on a horizontal lane. Each card carries one statement; the
// user slides it off to the left or to the right, or taps one of three answer buttons or one of
// two arrows. Every answer counts towards the goal; answers to statements of the assessed topic
// move a running score, which the level flow stores at the end and shows on its scale.
#include "rounds/qzGame.h"

#include <memory>
#include <string>

namespace qz {

class qzButton;

class qzGameAssessment : public qzGame {
public:
    using qzGame::qzGame;
    Kind kind() const override { return Kind::Assessment; }

    void addRects() override;
    void createButtons() override;
    void mouseUpHandler(const rt::TouchEvent& touch) override;
    void enterFrameHandlerThrow() override;
    void createBlock() override;

    // Counts an answer ("left", "right" or "center") and scores it.
    void onAssessmentBlock(const std::shared_ptr<qzBlock>& card, const std::string& side);

    double ablock_y = 200;
    double ablock_h = 360;
    std::shared_ptr<qzButton> b_right, b_center, b_left;
    std::shared_ptr<rt::DisplayObject> b_arrow_R, b_arrow_L;

private:
    void controlTap(rt::DisplayObject& control);
    void onAssessmentBlockThrow(const std::string& side);

    bool m_centerPending = false; // the centre answer is fading out
};

} // namespace qz
