#pragma once
// The application's root object: the root of everything shown (every screen, overlay and message
// is a direct child of it) and the controller through which screens reach the shared services:
// stage and scale, sounds, the user state, texts, analytics and the screen flow.
//
// Contents
//   start-up and lifecycle    onAddedToStage, activateApp, deactivateApp, resetApp, reloadAppData
//   platform                  isIOS, isAndroid, isMobileDevice, getRunningTime, sounds, debug log
//   screen stack              createMessage, createLoading, doneLoading, createMap, removeMap, ...
//   content                   the loader's reports (qzMainLoading.cpp), lookups (qzMainLookups.cpp)
//   telemetry and analytics   trackQZBlock, initAnalytics, trackView, trackEvent
#include "app/qzSettings.h"
#include "art/ArtLibrary.h"
#include "content/qzContent.h"
#include "content/qzContentListener.h"
#include "content/qzStatementBank.h"
#include "engagement/qzBlockRecord.h"
#include "engagement/qzOutbox.h"
#include "runtime/DisplayObject.h"
#include "runtime/Runtime.h"

#include "ui/RoundResult.h"
#include "ui/qzScreenHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class DebugConsole;
class Scheduler;
class Stage;
class TextField;
} // namespace rt

namespace qz {

class bMenu;
class qzAnalytics;
class qzAppState;
class qzContentLoader;
class qzGame;
class qzMap;
class qzMessage;

class qzMain : public rt::DisplayObject, public qzScreenHost, private qzContentListener {
public:
    qzMain(rt::Runtime& runtime, qzSettings settings);
    ~qzMain() override;

    // The stage and the real scale (stage width / 640), for any class that needs them.
    static rt::Stage* getStage();
    static double getRealScale();
    // Tweens a tint of the colour at the amount (0 none, 1 full) over the seconds.
    void tweenColor(const rt::DisplayObjectPtr& object, uint32_t color, double amount, double seconds);

    // Start-up and lifecycle.
    void onAddedToStage() override;
    void activateApp();
    void deactivateApp();
    void resetApp();
    void reloadAppData();
    double getRunningTime() const; // seconds since launchTime

    // Platform.
    bool isIOS() const;
    bool isAndroid() const;
    bool isMobileDevice() const { return isIOS() || isAndroid(); }
    void playSound(const std::string& id, double volume = 1.0) override;
    void logC(const std::string& text) override;
    void showDebug() override;
    // Keyboard text from the launcher: the debug log's password and editable fields.
    void onTextInput(const std::string& text);

    // Screen stack.
    // `color` is the backdrop, 0xRRGGBB as given (0 is black); by default the message's green.
    qzMessage* createMessage(const std::string& text, std::function<void()> followUp = {}, uint32_t color = kMessageColor,
        const std::string& buttonLabel = "OK", bool keepText = false) override;
    static constexpr uint32_t kMessageColor = 0xD0E076; // qzMessage::kDefaultColor
    void createLoading(const std::string& text = "Fetching data...");
    void doneLoading();
    // The map decision: the onboarding page once, the mood check-in when it is due, else the map.
    void createMap();
    void removeMap();
    qzMap* map() const; // the map when it is shown
    // The unlocked level becomes the map's current one; the menu's map entry.
    void focusMap() override;
    // Scrolls the map to the toolbox level.
    void showToolBox() override;
    void removeAllGames();
    void createOnboard();
    // The pages' art rasterised ahead (RasterAhead.h): the onboarding while the content loads,
    // the tutorial while the menu that offers it shows or its level's dot pulses.
    void prepareOnboardArt();
    void prepareTutorialArt();
    void removeOnboard() override;
    // The tutorial; with startLevel, closing it starts the current level.
    void createTutorial(bool startLevel = false) override;
    void removeTutorial() override;
    void createMenuButton();
    // Keeps the menu button above a round's own drawings.
    void moveMenuButtonToTop() override;
    bMenu* menuButton() const override;
    double menuButtonSize() const override { return buttonSize; }
    const std::vector<std::string>& menuEntries() const override { return menuButtons; }
    void menuClick();
    // Closes the main menu with the button's closing animation.
    void removeMenuPre() override;
    void removeMenu() override;
    void createMenu();
    void removeLangMenu();
    bool isShowMoodGame() const;
    bool getTimeSinceMood() const;

    // The menus' targets (qzMainMenus.cpp).
    void createLangMenu() override;
    // The intake view, from the main menu.
    void createGenderMenu() override;

    // Level flow (qzMainFlow.cpp).
    void levelChosen(int level) override;
    void gameTap(int level) override;
    void createLevel(bool skipTutorial = false);
    void createGame(int level = 0);
    void endGame(qzGame& game, const RoundResult& result) override;
    // Stores the finished assessment's score with its own time (seconds).
    void setAssessmentScore(int score, double seconds) override;
    // Closes the result view: the round fades out and the way back to the map follows.
    void endSelectGame(qzGame& game) override;
    // The stars of a result on the current level: one for each of its "1 star", "2 star" and
    // "3 star" limits above the whole seconds; one for a skipped round.
    int getStars(const RoundResult& result) const;
    // The current level's result as its round (and a selection round after it) handed it.
    const RoundResult& levelResult() const { return m_levelResult; }
    int levelStars() const { return m_levelStars; }
    bool isAssessmentLevel() const override;
    bool isAssessmentLevel(int level) const;
    void eQuitGame(qzGame* game = nullptr) override;
    qzGame* currentRound() const override { return game.lock().get(); }
    // keepRound: the round stays beneath what comes next (the caller takes it away).
    void proceedToMap(qzGame* game = nullptr, bool quit = false, bool keepRound = false) override;
    // A reminder that repeats a statement the user chose, as its card showed it (qzMainEngagement.cpp).
    void sendDailyCorrectStatementPush(const std::string& text) override;
    // The mood check-in's choice (1 to 5) and the intake view's (gender index 0 to 2).
    void onMoodSelect(qzGame* game, int mood = 0) override;
    void createAgeGenderView();
    void onAgeGenderSelect(qzGame* view, double age, int gender, const std::string& name) override;
    // Where keyboard text goes besides the debug console's password: the name field.
    void setTypingField(const std::shared_ptr<rt::TextField>& field) override { m_typingField = field; }
    // The field that typing goes to now (on the stage and shown), or null: the browser build raises
    // the phone's keyboard for it.
    std::shared_ptr<rt::TextField> activeTypingField() const;
    void onBackspace();
    // The round most recently started.
    std::weak_ptr<qzGame> game;
    // The start level of a preview (qzSettings::startLevel) is past the content's last level; the
    // level is not started. The launcher refuses the option then.
    std::function<void(int level, int totalLevels)> onStartLevelPastTheEnd;

    // The content pipeline: master, levels, statements, and the gateway's per-level data.
    qzContentLoader& contentLoader() { return *m_loader; }

    // Offline play with the last good content (qzMainOffline.cpp). The tables of a language are
    // kept whenever all three have loaded; a failed load then offers to start with them.
    void keepLoadedTables();
    bool hasKeptTables() const;
    void startOffline();
    std::string offlineButtonLabel() const;

    // Content lookups (qzMainLookups.cpp).
    std::string getAppText(const std::string& key, bool asStored = false) const override;
    std::string getLevelData(int level, const std::string& column) const override { return content.getLevelData(level, column); }
    uint32_t getLevelColor(int level) const override { return content.getLevelColor(level); }
    const LevelView& levelView(int level) const override { return content.level(level); }
    const qzContent& loadedContent() const override { return content; }
    void checkLanguageType();
    void setupAppVariables();
    void selectGender(const std::string& id = "b_0");
    void selectLanguage(const std::string& code = "en") override;
    int findMaxTopics() { return content.findMaxTopics(); }
    int findToolboxLevel() const { return content.findToolboxLevel(); }
    void createLevelStatements();
    // The next statement for the current level; CURRENT_IS_POSITIVE tells its polarity, which
    // differs from the one asked for when that pool has run out.
    std::string getThought(bool isPositive = false) override;

    qzContent content;
    qzStatementBank bank;

    // Telemetry and analytics. Both go through the outbox, which keeps every hit on the device
    // until its endpoint has taken it.
    void trackQZBlock(const BlockReport& report) override;
    qzOutbox* outbox() const { return m_outbox.get(); }
    void initAnalytics();
    void trackView(const std::string& name);
    void trackEvent(const std::string& category, const std::string& action, const std::string& label = "", double value = -1) override;

    // Reminders, the rating prompt and links (qzMainEngagement.cpp).
    void sendDailyNotification();
    void sendTestNotification();
    // Switches reminders on or off; returns the state now in force.
    bool setPushNotificationsOnDevice(bool on = true) override;
    void initRatings();
    void gotoSurvey() override;
    void gotoLink(const std::string& entryName) override;
    void gotoSendToFriend() override;
    void gotoRateApp() override;

    // Services.
    rt::Runtime& runtime() override { return m_rt; }
    rt::Scheduler& scheduler() override;
    const qzSettings& settings() const { return m_settings; }
    qzAppState& appState() override { return *m_appState; }
    bool hasAppState() const override { return m_appState != nullptr; }
    rt::DebugConsole* debugConsole() { return m_console.get(); }
    // The artwork that screens build their clips from.
    const art::ArtLibrary& artLibrary() const override { return m_art; }
    void callLater(double seconds, std::function<void()> call) override;
    int unlockTaps() const override { return m_settings.unlockTaps; }
    std::string loadingNotice() const override { return m_settings.loadingNotice; }

    int seed = 0;
    double launchTime = -1; // runtime clock ms; not set until the end of start-up
    bool USE_GATEWAY = false;
    bool CREATE_LEVEL = false;
    double buttonScale = 1;
    double buttonSize = 0;
    std::vector<std::string> menuButtons { "b map", "b sound on", "b about", "b tutorial", "b push on", "b survey", "b lang" };

protected:
    // The level map of the loaded levels (tests stand in a map that cannot be built).
    virtual std::shared_ptr<qzMap> buildMap();

private:
    void addMap();
    // Puts a screen on top, fading it in from transparent over the seconds.
    void present(const rt::DisplayObjectPtr& screen, double fadeSeconds);
    // Shows the mood check-in; false when there is none to show.
    bool createMoodGame();
    void growMenuButton(const std::string& titleKey);
    std::shared_ptr<qzGame> makeGame(const std::string& gameType);
    // A selection round after a won level, on top of the finished round.
    void createSelectionGame(std::shared_ptr<qzGame> round, const std::string& viewName);
    // Judges the level's result, records it and has the round show it.
    void showResult(qzGame& round);
    // Records the result as the round's view shows it: the stars, the crown, the unlock and the
    // level's count for the daily advice. A phone may end the app while the view is up.
    void recordResult(int stars);
    void updatePostGame(qzGame* game);
    // Whether a message (a tip, the no-stars tip, the daily advice, an assessment's feedback)
    // comes after the level rather than the map at once.
    bool messageFollowsLevel(const qzGame* round, bool quit) const;
    void unlockNextLevel();
    void updateLastLevel(int stars = 0);
    void createAssessmentMessage();
    void createLevelLimitMessage();
    // Fades a finished round out after a short pause, then calls `then` with it.
    void fadeOutGame(qzGame& game, std::function<void(qzGame*)> then);

    // What the content loader reports (qzMainLoading.cpp).
    ContentContext contentContext() const override;
    void contentLog(const std::string& line) override;
    void contentLoading(bool shown) override;
    void contentMasterRead(const LanguageList& languages, bool rowFound) override;
    void contentLanguageFellBack(const std::string& language) override;
    void contentLevelsRead(int totalLevels) override;
    void contentFailed(ContentStep step, const std::string& text, bool offerKeptTables) override;
    // The last step: the first screen, the user id, the menu's entries, the reminders.
    void contentLoaded(const KeptTables* kept) override;
    void contentLevelArrived(int level) override;
    void loadSounds();
    void startOutbox();
    qzOutbox::Cancel sendHit(qzOutbox::Channel channel, const std::string& body, qzOutbox::Delivered delivered);
    void startDebugConsole();
    void startNotifications();
    // Hands an address to the system; only http, https and mailto ones are opened.
    void openOutside(const std::string& url);

    rt::Runtime& m_rt;
    qzSettings m_settings;
    art::ArtLibrary m_art;
    bool m_started = false;
    std::unique_ptr<qzAppState> m_appState;
    std::shared_ptr<qzOutbox> m_outbox;
    std::unique_ptr<qzAnalytics> m_analytics;
    std::shared_ptr<rt::DebugConsole> m_console;
    std::weak_ptr<rt::TextField> m_typingField;
    std::shared_ptr<qzContentLoader> m_loader;
    // The result of the level being played, from its round and a selection round after it (a
    // skipped waves round's one star shows in both views), and the stars judged from it.
    RoundResult m_levelResult;
    int m_levelStars = 0;
    bool m_moodAnsweredThisRun = false;
    static rt::Stage* s_stage;
};

} // namespace qz
