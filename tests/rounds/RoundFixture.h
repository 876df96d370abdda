#pragma once
// A level of the real app in the harness: content from a loopback table host (a small table of
// plain levels, or the demo content), the level started as a tap on the map would, and a hand
// that plays its cards by touches.
//
//   RoundFixture round(RoundFixture::levels({ { "num correct", "3" }, { "positive ratio", "0" } }));
//   ASSERT_TRUE(round.startLevel(1));
//   round.dragCard({ 0, -400 });
#include "AppFixture.h"

#include "rounds/qzBlock.h"
#include "rounds/qzGame.h"

#include <httplib.h>

#include <map>
#include <string>
#include <vector>

namespace qztest {

class RoundFixture {
public:
    using Cells = std::map<std::string, std::string>;

    // One level table row of plain cells, with the given cells on top: limits 60/40/25, no tips.
    static std::string levels(const Cells& cells = {});
    static std::string demoTable(const std::string& fileName); // from demo-content, served here

    explicit RoundFixture(std::string levelTable, HarnessOptions options = {});
    // Serves the demo content instead (English, or the language of the device's locale).
    void useDemoContent();

    // Loads the content and starts the level; true once its first card exists.
    bool startLevel(int level);
    // Starts the level of content already loaded, as startLevel does after loading.
    bool startLoadedLevel(int level);
    // Taps the button of the message on top, if one is up.
    bool closeMessage();

    qz::qzGame* round() const;
    qz::qzBlock* card() const;
    double W() { return app.h.stage().stageWidth(); }
    double H() { return app.h.stage().stageHeight(); }
    double s() { return W() / 640.0; }

    // Grabs the current card at its middle and drags it by `by` over `seconds`, holds it still for
    // `holdFrames` frames and lets go.
    void dragCard(rt::Point by, double seconds = 0.2, int holdFrames = 2);
    // Grabs the card and flicks it at a velocity in stage pixels a second.
    void flickCard(rt::Point velocity, double seconds = 0.1);
    // Runs frames until the card has come to rest (nothing moves it).
    void settle(int maxFrames = 900);
    // Plays the current card the right way: a positive one down, a negative one up.
    void playCardCorrectly();

    // The records the research endpoint received, in the order they arrived. Requests travel in
    // parallel, so that order need not be the order they were sent in.
    std::vector<httplib::Params> records() const;
    // The records of one game type, in the order of their block_num.
    std::vector<httplib::Params> records(const std::string& gameType) const;
    // Runs frames until the research endpoint has received `count` records. The loopback server
    // answers from its own threads, so on a loaded machine this may take many frames.
    bool waitForRecords(size_t count);

    AppFixture app;
};

// The value of a decoded field ("<absent>" when it is not there).
std::string field(const httplib::Params& fields, const std::string& name);

} // namespace qztest
