#pragma once
// What the page hands the app at start (qz-page.js builds it from the address's query and the
// page's configuration, qz-config.js): the desktop launcher's preview options that make sense in
// a browser, and the addresses of the content and of the two recorders.
#include <cstdint>
#include <optional>
#include <string>

namespace web {

struct WebOptions {
    int level = 0; // ?level=N: start level N once the content is loaded
    std::optional<uint64_t> seed; // ?seed=N: every random draw fixed
    std::string locale; // ?locale=he-IL, else the browser's language
    bool autoplay = false; // ?autoplay=1: the robot plays the content through
    bool fast = false; // ?fast=1: timer frames and a clock stepped 1/60 s a frame
    std::string masterUrl; // ?master=URL, the page's configuration, or the demo tables beside the page
    std::string researchUrl; // the study's, or the page's local recorder
    std::string analyticsUrl;
    bool localRecorder = true; // hits stay in the page (the demo); false when the page names the study's addresses
    std::string platform; // "Android", "iOS", "Linux" ... as the page sees it
    std::string browser; // "Chrome 120", "Firefox 121" ...
};

// Reads the page's options (JSON); fields that are missing or of the wrong kind keep their
// defaults.
WebOptions parseWebOptions(const std::string& json);

} // namespace web
