#pragma once
// What the page's tests (and a curious developer at the browser's console) can ask the running
// app: where a named object is, what the screens are, the card in play, the stored progress.
// Read-only: the tests then act as a person would, with touches on those places.
//
//   qzProbe('screens')        the visible screens, top last: [{ name, message?: rect of its button }]
//   qzProbe('find <path>')    a named object under the app root, e.g. "onboard/page/b_next/button":
//                             { x, y, w, h, settled } in CSS pixels, or null
//   qzProbe('card')           the top round's card: { x, y, w, h, positive, ready } or null
//   qzProbe('dot <level>')    the map dot of a level: { x, y, w, h, playable } or null
//   qzProbe('state')          { unlocked, name, age, stars: [stars of levels 1..40] }
//   qzProbe('frames')         milliseconds of work of each frame drawn since the last ask
#include <memory>
#include <string>

namespace qz {
class qzMain;
}

namespace web {

// The probe's answer to `question` as JSON text; `cssPerPixel` turns stage pixels into CSS pixels.
std::string probeApp(qz::qzMain& main, const std::string& question, double cssPerPixel);

void setProbedApp(std::weak_ptr<qz::qzMain> main);

} // namespace web
