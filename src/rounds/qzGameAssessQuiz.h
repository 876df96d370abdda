#pragma once
// The quiz round: a rating questionnaire. The level's question stays at the top; below it one
// statement at a time with a row of numbered (or pictured) answer options. One tap answers; the
// option's number, signed by the statement's polarity, is added to a running score.
#include "game/qzGame.h"

#include <memory>
#include <string>

namespace rt {
class Clip;
}

namespace qz {

class qzGameAssessQuiz : public qzGame {
public:
    using qzGame::qzGame;
    Kind kind() const override { return Kind::Quiz; }

    void prepare() override;
    void createBlock() override;

    std::shared_ptr<rt::Clip> quiz; // the current statement row
    int options = 0;
    bool lockTouch = false;

private:
    void createOptions();
    void optionTap(int number);
    void score(int number);
    void nextStatement();
};

} // namespace qz
