#include "FlyingCardRound.h"

#include "rounds/qzBlock.h"
#include "runtime/Tween.h"

namespace bench {

namespace {

qztest::HarnessOptions stageOf(int width, int height)
{
    qztest::HarnessOptions options;
    options.width = width;
    options.height = height;
    return options;
}

} // namespace

FlyingCardRound::FlyingCardRound(int width, int height)
    : fixture(qztest::RoundFixture::levels({ { "num correct", "50" }, { "positive ratio", "0" } }), stageOf(width, height))
{
    if (!fixture.startLevel(1)) {
        m_error = "the level did not start";
        return;
    }
    fixture.app.h.advanceSeconds(1.2);
    if (!fixture.card()) {
        m_error = "no card";
        return;
    }
    throwAgain();
}

void FlyingCardRound::tick() { fixture.app.h.scheduler().tick(1.0 / 60); }

void FlyingCardRound::throwAgain()
{
    fixture.settle();
    // Downwards, about five stage widths a second: a negative card stays in play and flies for
    // a second or two.
    const double W = fixture.W();
    fixture.flickCard({ W * 0.55, W * 5.2 }, 0.05);
}

bool FlyingCardRound::cardMoving() const
{
    const qz::qzBlock* card = fixture.card();
    return card && card->motion && !card->motion->isDead();
}

} // namespace bench
