#pragma once
// The quiz round: a rating questionnaire. The level's question stays at the top; below it one
// statement at a time with a row of numbered (or pictured) answer options. One tap answers; the
// option's number, signed by the statement's polarity, is added to a running score.
#include "rounds/qzGame.h"

#include <memory>
#include <string>

namespace rt {
class Clip;
}

namespace qz {

class qzContent;

class qzGameAssessQuiz : public qzGame {
public:
    using qzGame::qzGame;
    Kind kind() const override { return Kind::Quiz; }

    // The options one row holds: fewer than two is no choice, more than six no longer fit a
    // phone's width (and a huge count would build options without end).
    static constexpr int kFewestOptions = 2;
    static constexpr int kMostOptions = 6;
    // The options a level's quiz offers: its "as num options", or where that gives no usable
    // count (missing, not a number, below two) as many as its labelled options "as opt 1",
    // "as opt 2", ...; always kFewestOptions to kMostOptions.
    static int optionCount(const qzContent& content, int level);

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
