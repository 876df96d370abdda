/*
 * Answers a round's calls from memory and writes down what the round sends back, so a test can set
 * the input, run time forward and then read the lists. Cells and texts are looked up afresh at
 * each call, so a change to them shows at the next one. Delayed calls go to the harness's own
 * scheduler, so they come due as the test moves time on. Results are recorded but not acted on:
 * the host does not take the round off the stage, so the test that made the round also has to
 * remove it.
 */
#pragma once
// A small stand-in for the main object: the services a round asks for, from a few level cells and
// app texts held here, and a record of what the round reported. Rounds run on it in the harness
// without qzMain, its content pipeline or a content server.
#include "Harness.h"
#include "art/ArtLibrary.h"
#include "content/qzContent.h"
#include "content/qzLevelView.h"
#include "engagement/qzBlockRecord.h"
#include "runtime/Scheduler.h"
#include "state/qzAppState.h"
#include "ui/RoundResult.h"
#include "ui/qzScreenHost.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qztest {

class FakeScreenHost : public qz::qzScreenHost {
public:
    // Keeps a reference to the harness, so the harness must be built before the host and outlive
    // it.
    explicit FakeScreenHost(Harness& h)
        : m_h(h)
        , m_art(h.runtime().assetsDir)
        , m_state(h.runtime())
    {
    }

    // What the round is given.
    std::map<std::string, std::string> levelCells;
    // Starts empty, so a key reads as kMissingText until a test adds it.
    std::map<std::string, std::string> appTexts;

    // What the round reported.
    struct Ended {
        // Not owned, and good only while the round lives; it tells a test which round reported.
        qz::qzGame* round;
        qz::RoundResult result;
    };
    // A list and not a flag, so that a round which reports twice shows up as two entries.
    std::vector<Ended> ended;
    std::vector<std::pair<int, double>> assessmentScores;
    std::vector<qz::BlockReport> reports;
    std::vector<std::string> sounds;
    std::vector<std::string> events; // category/action
    int thoughtsDealt = 0;

    rt::Runtime& runtime() override { return m_h.runtime(); }
    rt::Scheduler& scheduler() override { return m_h.scheduler(); }
    const art::ArtLibrary& artLibrary() const override { return m_art; }
    qz::qzAppState& appState() override { return m_state; }
    bool hasAppState() const override { return true; }
    const qz::qzContent& loadedContent() const override { return m_content; }
    std::string getAppText(const std::string& key, bool) const override
    {
        auto it = appTexts.find(key);
        return it == appTexts.end() ? qz::kMissingText : it->second;
    }
    // The level number is ignored. A column that is not held reads as kNullCell, while one held
    // with an empty string reads as empty.
    std::string getLevelData(int, const std::string& column) const override
    {
        auto it = levelCells.find(column);
        return it == levelCells.end() ? qz::kNullCell : it->second;
    }
    uint32_t getLevelColor(int) const override { return 0x3377AA; }
    // Every level reads as the cells held here.
    const qz::LevelView& levelView(int) const override
    {
        // The one m_view is overwritten at each call, so a reference kept from an earlier call
        // then shows the new cells.
        m_view = qz::LevelView::read(levelCells);
        return m_view;
    }
    // The 1 stands for no particular level, as getLevelData ignores it.
    bool isAssessmentLevel() const override { return getLevelData(1, "game type") == "assessment"; }
    // Statements of the kind asked for, numbered as they are dealt.
    std::string getThought(bool isPositive) override
    {
        // The kind goes into the app state because the return value carries only the text. One
        // counter serves both kinds: a helpful card and then an unhelpful one read "Helpful 1" and
        // "Unhelpful 2".
        m_state.CURRENT_IS_POSITIVE = isPositive;
        return std::string(isPositive ? "Helpful " : "Unhelpful ") + std::to_string(++thoughtsDealt);
    }
    void playSound(const std::string& id, double) override { sounds.push_back(id); }
    void logC(const std::string&) override { }
    void trackEvent(const std::string& category, const std::string& action, const std::string&, double) override
    {
        // The last two arguments are dropped. Joining with a slash lets a test count a whole
        // category by its prefix, such as "Block/".
        events.push_back(category + "/" + action);
    }
    void trackQZBlock(const qz::BlockReport& report) override { reports.push_back(report); }
    void sendDailyCorrectStatementPush(const std::string&) override { }
    // No message is made and the callback is dropped, so nothing that waits for a message to be
    // closed goes on here.
    qz::qzMessage* createMessage(const std::string&, std::function<void()>, uint32_t, const std::string&, bool) override { return nullptr; }
    void callLater(double seconds, std::function<void()> call) override { m_h.scheduler().delayedCall(seconds, std::move(call)); }
    void setTypingField(const std::shared_ptr<rt::TextField>&) override { }
    int unlockTaps() const override { return 7; }
    std::string loadingNotice() const override { return ""; }

    void moveMenuButtonToTop() override { }
    qz::bMenu* menuButton() const override { return nullptr; }
    double menuButtonSize() const override { return 0; }
    const std::vector<std::string>& menuEntries() const override { return m_menu; }

    void gameTap(int) override { }
    void endGame(qz::qzGame& round, const qz::RoundResult& result) override { ended.push_back({ &round, result }); }
    void setAssessmentScore(int score, double seconds) override { assessmentScores.emplace_back(score, seconds); }
    void endSelectGame(qz::qzGame&) override { }
    void onMoodSelect(qz::qzGame*, int) override { }
    void onAgeGenderSelect(qz::qzGame*, double, int, const std::string&) override { }
    void removeOnboard() override { }
    void removeTutorial() override { }
    // Null even while a round is playing; the test holds the round itself.
    qz::qzGame* currentRound() const override { return nullptr; }
    void eQuitGame(qz::qzGame*) override { }
    void focusMap() override { }
    void proceedToMap(qz::qzGame*, bool, bool) override { }
    void showToolBox() override { }
    void createTutorial(bool) override { }
    void createLangMenu() override { }
    void createGenderMenu() override { }
    void selectLanguage(const std::string&) override { }
    void removeMenu() override { }
    void removeMenuPre() override { }
    // Echoes the wish, as if the device had granted it.
    bool setPushNotificationsOnDevice(bool on) override { return on; }
    void showDebug() override { }
    void gotoSurvey() override { }
    void gotoSendToFriend() override { }
    void gotoRateApp() override { }
    void gotoLink(const std::string&) override { }

private:
    Harness& m_h;
    art::ArtLibrary m_art;
    qz::qzAppState m_state;
    qz::qzContent m_content;
    mutable qz::LevelView m_view;
    std::vector<std::string> m_menu;
};

} // namespace qztest
