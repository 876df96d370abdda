#pragma once
// A block round of the real app in which a card is kept in flight, for frame benchmarks: the
// content comes from a loopback table host, the card is a negative one thrown downwards by a real
// touch (it stays in play), and it is thrown again every kFramesPerThrow frames.
#include "RoundFixture.h"

#include <string>

namespace bench {

class FlyingCardRound {
public:
    static constexpr int kFramesPerThrow = 50;

    FlyingCardRound(int width, int height);

    // Empty when the round is under way with its first card thrown; otherwise what went wrong.
    const std::string& error() const { return m_error; }
    rt::Stage& stage() { return fixture.app.h.stage(); }
    // One frame of app time: the scheduler's tick (the flight, the judgement, the background).
    void tick();
    // Waits for the card to come to rest and throws it again; outside the timed part.
    void throwAgain();
    bool cardMoving() const;

    qztest::RoundFixture fixture;

private:
    std::string m_error;
};

} // namespace bench
