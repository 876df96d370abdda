#pragma once
// The mood check-in: a question and a row of five faces, of which the user taps one. The face's
// digit (1 to 5) is the mood that qzMain stores and that tilts the share of helpful statements in
// later levels.
#include "rounds/qzGame.h"

namespace rt {
class Clip;
}

namespace qz {

class qzGameSelectMood : public qzGame {
public:
    explicit qzGameSelectMood(qzScreenHost& main) : qzGame(main, "mood") { }
    Kind kind() const override { return Kind::Mood; }

    void prepare() override;

    std::shared_ptr<rt::Clip> emojis;

private:
    void choose(int mood);
    bool m_chosen = false;
};

} // namespace qz
