#pragma once
// The app started against a PipelineServer holding a small master, level and statement table.
//
//   PipelineFixture f;              // tables and settings may still be changed
//   f.master.rows[1]["genders"] = "M";
//   f.start();                      // serves the tables, puts qzMain on the stage
//   ASSERT_TRUE(f.waitUntilLoaded());
//
// Members are declared so that they go in the right order: the app before the harness whose
// services it uses, the harness (and its HTTP client) before the servers.
#include "Harness.h"
#include "LogCapture.h"
#include "PipelineServer.h"
#include "TestPorts.h"

#include "app/qzMain.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/qzMessage.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qztest {

// A CSV cell as a spreadsheet exports it: quoted only when it holds a comma.
inline std::string csvCell(const std::string& text) { return text.find(',') == std::string::npos ? text : "\"" + text + "\""; }

// A table by column names; cells a row leaves out are empty. Written with CR LF line ends.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;

    std::string csv() const
    {
        std::string out;
        auto line = [&](auto cellOf) {
            for (size_t i = 0; i < header.size(); ++i)
                out += (i ? "," : "") + csvCell(cellOf(header[i]));
            out += "\r\n";
        };
        line([](const std::string& name) { return name; });
        for (const auto& row : rows)
            line([&](const std::string& name) {
                auto it = row.find(name);
                return it == row.end() ? std::string() : it->second;
            });
        return out;
    }
};

inline const std::string kHebrewName = "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"; // Hebrew, in Hebrew
inline const std::string kHebrewOk = "\xD7\x90\xD7\x99\xD7\xA9\xD7\x95\xD7\xA8"; // "confirm"

inline const std::string kIoFailure = "Oops, seems like a data loading error. Can you please try to re-connect, then tap to retry?";
inline const std::string kSecurityFailure = "Oops, looks like a network security problem. Can you please try to re-connect, then tap to retry?";
inline const std::string kGatewayFailure = "Error loading data. Please connect and tap to retry.";
inline const std::string kNoContentFailure = "We could not find the content for this app. Can you please try to re-connect, then tap to retry?";
inline const std::string kNoLevelsFailure = "We could not find any levels. Can you please try to re-connect, then tap to retry?";

class PipelineFixture {
public:
    explicit PipelineFixture(HarnessOptions options = {})
        : h(std::move(options))
    {
        rt::FontLibrary::setAssetsDirectory(h.runtime().assetsDir);
        const std::string bundle = settings.bundleId;
        levelsUrl = server.url("/levels?gid=1&single=true&output=csv");
        hebrewLevelsUrl = server.url("/levels?gid=1&single=true&output=csv&lang=he");
        statementsUrl = server.url("/statements?gid=2&single=true&output=csv");
        settings.masterUrl = server.url("/master?gid=0&single=true&output=csv");
        master.header = { "bundle", "language", "module", "c3", "c4", "c5", "variation", "language name", "levels", "statements",
            "genders", "menu buttons", "b ok" };
        auto row = [&](std::string app, std::string lang, std::string variation, std::string name, std::string levels, std::string ok) {
            return std::map<std::string, std::string> { { "bundle", app }, { "language", lang }, { "variation", variation },
                { "language name", name }, { "levels", levels }, { "statements", statementsUrl }, { "genders", "M,F,O" },
                { "b ok", ok } };
        };
        master.rows = { row("org.other.app", "en", "other-en", "Other English", server.url("/other?gid=9"), "Other"),
            row(bundle, "en", "en-A", "English", levelsUrl, "Okay"), row(bundle, "he", "he-A", kHebrewName, hebrewLevelsUrl, kHebrewOk),
            row(bundle, "de", "de-A", "Deutsch", levelsUrl, "Gut") };
        levels.header = { "level name", "color", "game type", "num correct", "Topic 1", "Topic 2" };
        levels.rows = { { { "level name", "First" }, { "color", "389968" }, { "game type", "blocks" }, { "num correct", "2" },
                            { "Topic 1", "work" } },
            { { "level name", "Second" }, { "color", "D0E076" }, { "game type", "blocks" }, { "num correct", "2" },
                { "Topic 1", "home" } } };
        statements.header = { "module", "language", "topic", "neg m", "neg f", "pos m", "pos f" };
        statements.rows = { { { "module", "m" }, { "language", "en" }, { "topic", "work" }, { "neg m", "neg work m" },
                                { "neg f", "neg work f" }, { "pos m", "pos work m" }, { "pos f", "pos work f" } },
            { { "module", "m" }, { "language", "en" }, { "topic", "home" }, { "neg m", "neg home m" }, { "neg f", "neg home f" },
                { "pos m", "pos home m" }, { "pos f", "pos home f" } } };
    }

    ~PipelineFixture()
    {
        // Stalled answers end before the servers wait for their threads.
        server.releaseStalls();
    }
    PipelineFixture(const PipelineFixture&) = delete;
    PipelineFixture& operator=(const PipelineFixture&) = delete;

    // Serves the tables as they are now. start() does it too.
    void serveTables()
    {
        server.setBody("master", master.csv());
        server.setBody("levels", levels.csv());
        server.setBody("statements", statements.csv());
    }

    // The app on the stage; `prepare` runs on it before its start-up.
    void start(const std::function<void(qz::qzMain&)>& prepare = {})
    {
        serveTables();
        app = std::make_shared<qz::qzMain>(h.runtime(), settings);
        if (prepare)
            prepare(*app);
        h.setRoot(app);
    }

    // Frames until the predicate holds; also notes the most requests the app had in flight at once.
    bool runUntil(const std::function<bool()>& predicate, int maxFrames = 6000)
    {
        return h.runUntil(
            [&] {
                mostInFlight = std::max(mostInFlight, h.http().activeCount());
                return predicate();
            },
            maxFrames);
    }

    int logged(const std::string& line) const { return int(std::count(log.lines.begin(), log.lines.end(), line)); }
    bool loggedContaining(const std::string& part) const { return log.mentions(part); }

    bool waitUntilLoaded(int times = 1)
    {
        return runUntil([&] { return logged("All Data loaded.") >= times; });
    }
    qz::qzMessage* message() const { return app ? dynamic_cast<qz::qzMessage*>(app->childByName("message")) : nullptr; }
    bool waitForMessage()
    {
        return runUntil([&] { return message() != nullptr; });
    }
    bool loadingShown() const { return app && app->childByName("loading") != nullptr; }
    // Waits for the message to fade in, as a person would, and taps its button.
    bool tapMessageButton()
    {
        h.advanceSeconds(0.6);
        return h.tap("message/button");
    }
    qz::qzAppState& state() { return app->appState(); }

    PipelineServer server;
    Harness h;
    qz::qzSettings settings;
    CsvTable master;
    CsvTable levels;
    CsvTable statements;
    std::string levelsUrl;
    std::string hebrewLevelsUrl;
    std::string statementsUrl;
    LogCapture log;
    size_t mostInFlight = 0;
    std::shared_ptr<qz::qzMain> app;
};

} // namespace qztest
