#pragma once
// Phone-resolution stand-ins for three of the app's screens, built from runtime objects only, with
// the composition of the real screens (same shapes, text fields, artwork and animations), so the
// frame benchmark and the before/after screenshots need no content, no server and no app object:
//  - the loading overlay: full-screen rectangle, a centred two-part message, eight turning,
//    pulsing, tinted rings of eight circles;
//  - a message: full-screen rectangle, a centred wrapped message, a button (two rounded
//    rectangles, the shadow translucent, and a label);
//  - a block round with a card in flight: a tinted full-screen background, three progress
//    squares, two hint icons (SVG), and the white card with two lines of statement text that
//    moves every frame.
#include "runtime/Scheduler.h"
#include "runtime/Stage.h"

#include <memory>
#include <string>

namespace bench {

enum class ScreenKind { Loading, Message, BlockRound };

struct ScreenScene {
    ScreenScene(ScreenKind kind, int width, int height, const std::string& assetsDir);
    std::shared_ptr<rt::Stage> stage;
    rt::Scheduler scheduler;
    // Advances the animations (and the flying card) by one 60 Hz frame.
    void step();

private:
    std::shared_ptr<rt::DisplayObject> m_card;
    int m_frame = 0;
};

const char* screenName(ScreenKind kind);

} // namespace bench
