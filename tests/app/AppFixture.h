#pragma once
// One run of the real app in the harness: a ContentServer for the tables and the research endpoint,
// a Harness, the app's settings pointing at that server, and the root object qzMain.
//
//   AppFixture app;               // nothing runs yet: settings may still be changed
//   app.start();                  // qzMain on the stage: its start-up runs
//   ASSERT_TRUE(app.loadContent()); // frames until all three tables have arrived
//
// Members are declared so that they go in the right order: the app before the harness whose
// services it uses, the harness (and its HTTP client) before the server.
#include "ContentServer.h"
#include "Harness.h"

#include "app/qzMain.h"
#include "state/qzAppState.h"

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qztest {

// A measurement-protocol hit as the service would read it.
struct DecodedHit {
    std::string endpoint;
    httplib::Params fields;

    bool has(const std::string& name) const { return fields.count(name) > 0; }
    // The value of a field ("" when absent).
    std::string operator[](const std::string& name) const;
};

DecodedHit decodeHit(const AnalyticsHit& hit);

class AppFixture {
public:
    explicit AppFixture(HarnessOptions options = {});
    ~AppFixture();
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    // Makes qzMain with the settings and puts it on the stage. With a transport, the app sends its
    // analytics hits there instead of to the harness's recorder.
    void start();
    void start(rt::AnalyticsTransport& analytics);
    // Runs frames until the content pipeline has loaded all three tables.
    bool loadContent(int maxFrames = 1800);
    bool contentLoaded() const;

    qz::qzAppState& state() { return main->appState(); }
    std::vector<DecodedHit> hits();
    // Hits of one type ("pageview", "event").
    std::vector<DecodedHit> hits(const std::string& type);

    ContentServer server;
    Harness h;
    qz::qzSettings settings;

private:
    std::optional<rt::Runtime> m_runtimeOverride;

public:
    std::shared_ptr<qz::qzMain> main;
};

} // namespace qztest
