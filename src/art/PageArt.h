#pragma once
// Pieces shared by the full-screen pages (onboarding, tutorial): the stretchable background and
// the small illustrations of statement cards being pulled down or thrown up.
#include "ArtLibrary.h"
#include "ArtText.h"
#include "runtime/DisplayObject.h"

#include <memory>

namespace art {

// A 640 x 1136 page background centred on its origin, so a screen may stretch it to any stage
// (by its width and height) and it stays centred.
rt::DisplayObjectPtr makePageBackground(const ArtLibrary& library);

// The white statement card of the game, kCardWidth x kCardHeight before `scale`, centred on
// (cx, cy) and turned by `turn` degrees.
inline constexpr double kCardWidth = 480;
inline constexpr double kCardHeight = 170;
rt::DisplayObjectPtr makeCard(const ArtLibrary& library, double cx, double cy, double scale, double turn = 0);
// The same card with grey bars standing for a statement, for pictures without real text.
rt::DisplayObjectPtr makeSketchCard(const ArtLibrary& library, double cx, double cy, double scale, double turn = 0);

// A statement field for a card made by makeCard at (cx, cy) with `scale` (unturned): the game's
// statement font, dark, centred, wrapping, its lines centred on the card's face.
std::shared_ptr<rt::TextField> makeCardText(double cx, double cy, double scale);

// Page texts: white, 32 units, centred, wrapping.
inline constexpr TextStyle kPageTextStyle { .size = 32, .multiline = true };

// Any centred artwork from the library at a place, size and turn.
rt::DisplayObjectPtr placedImage(const ArtLibrary& library, const char* art, double cx, double cy, double w, double h, double turn = 0);

} // namespace art
