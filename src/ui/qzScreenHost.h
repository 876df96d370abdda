#pragma once
// What a screen may ask of the main object, and what it reports back to it. Every screen (rounds,
// the map, menus, messages, overlays) gets one in its constructor and reaches the shared services
// and the screen flow through it only; qzMain implements it. Screens never call each other: a
// screen reports its outcome here and the main object removes it and shows what comes next.
//
// The main object owns every screen and outlives them all, so a screen keeps it by reference.
//
// Contents
//   stage and scale     stage, realScale, realScaleFor, setColor
//   services            runtime, scheduler, artLibrary, appState, loadedContent, texts, level cells,
//                       statements, sounds, the debug log, analytics, a delayed call of the host
//   the menu button     moveMenuButtonToTop, menuButton, menuButtonSize, menuEntries
//   flow outcomes       level chosen, round ended, result closed, mood chosen, intake done,
//                       page closed, menu actions
#include "runtime/Runtime.h"
#include "runtime/Stage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace art {
class ArtLibrary;
}
namespace rt {
class TextField;
}

namespace qz {

class bMenu;
class qzAppState;
class qzContent;
struct LevelView;
class qzGame;
class qzMessage;
struct BlockReport;
struct RoundResult;

class qzScreenHost {
public:
    // --- Stage and scale ----------------------------------------------------------------------

    rt::Stage& stage() { return runtime().stage; }
    // Screens are laid out kDesignWidth units wide: s = stage width / kDesignWidth.
    static constexpr double kDesignWidth = 640;
    static double realScaleFor(double stageWidth) { return stageWidth / kDesignWidth; }
    double realScale() { return realScaleFor(stage().stageWidth()); }
    // Every pixel of the object takes the flat colour; transparency stays.
    static void setColor(rt::DisplayObject& object, uint32_t color);

    // --- Services -----------------------------------------------------------------------------

    // Clock, input, random source, sound, device facts.
    virtual rt::Runtime& runtime() = 0;
    virtual rt::Scheduler& scheduler() = 0;
    // The artwork that screens build their clips from.
    virtual const art::ArtLibrary& artLibrary() const = 0;
    virtual qzAppState& appState() = 0;
    virtual bool hasAppState() const = 0;
    virtual const qzContent& loadedContent() const = 0;
    // The app text under the key, converted for right-to-left display unless asStored.
    virtual std::string getAppText(const std::string& key, bool asStored = false) const = 0;
    virtual std::string getLevelData(int level, const std::string& column) const = 0;
    virtual uint32_t getLevelColor(int level) const = 0;
    // The level's cells that the flow and the map decide by, read once when the levels arrived.
    virtual const LevelView& levelView(int level) const = 0;
    // Whether the current level is an assessment ("is assessment" yes, or its game type).
    virtual bool isAssessmentLevel() const = 0;
    // The next statement for the current level; CURRENT_IS_POSITIVE tells its polarity, which
    // differs from the one asked for when that pool has run out.
    virtual std::string getThought(bool isPositive = false) = 0;
    virtual void playSound(const std::string& id, double volume = 1.0) = 0;
    virtual void logC(const std::string& text) = 0;
    virtual void trackEvent(const std::string& category, const std::string& action, const std::string& label = "", double value = -1) = 0;
    virtual void trackQZBlock(const BlockReport& report) = 0;
    // A reminder that repeats a statement the user chose, as its card showed it.
    virtual void sendDailyCorrectStatementPush(const std::string& text) = 0;
    // A modal message on top of everything; `followUp` runs after its button closed it.
    virtual qzMessage* createMessage(const std::string& text, std::function<void()> followUp, uint32_t color, const std::string& buttonLabel,
        bool keepText = false) = 0;
    // A delayed call owned by the host: it still runs when the screen that asked has gone.
    virtual void callLater(double seconds, std::function<void()> call) = 0;
    // Where keyboard text goes besides the debug console's password: the name field.
    virtual void setTypingField(const std::shared_ptr<rt::TextField>& field) = 0;
    // Build settings that screens show or count by.
    virtual int unlockTaps() const = 0;
    virtual std::string loadingNotice() const = 0;

    // --- The menu button ----------------------------------------------------------------------

    // Keeps the menu button above a screen's own drawings.
    virtual void moveMenuButtonToTop() = 0;
    virtual bMenu* menuButton() const = 0;
    // The closed button's height on the stage (0 before there is one).
    virtual double menuButtonSize() const = 0;
    // The main menu's entries, top to bottom.
    virtual const std::vector<std::string>& menuEntries() const = 0;

    // --- Flow outcomes ------------------------------------------------------------------------

    // The map: a level is chosen, and starts when the dot's pulse ends (gameTap); the host may
    // make ready what the level opens with.
    virtual void levelChosen(int /*level*/) { }
    // The map: a level was chosen to play.
    virtual void gameTap(int level) = 0;
    // A round reached its end (a selection round: its choice was made). The host counts the game,
    // judges the stars and asks the round for its result view (createWinCrown), or goes on to
    // what follows the round.
    virtual void endGame(qzGame& round, const RoundResult& result) = 0;
    // An assessment reached its goal: its score is stored with its own time (seconds).
    virtual void setAssessmentScore(int score, double seconds) = 0;
    // The result view (or a selection round) was closed.
    virtual void endSelectGame(qzGame& round) = 0;
    // The mood check-in's choice (1 to 5).
    virtual void onMoodSelect(qzGame* round, int mood = 0) = 0;
    // The intake view's answers (gender index 0 to 2).
    virtual void onAgeGenderSelect(qzGame* view, double age, int gender, const std::string& name) = 0;
    // The onboarding page and the tutorial were closed.
    virtual void removeOnboard() = 0;
    virtual void removeTutorial() = 0;

    // Menu actions.
    virtual qzGame* currentRound() const = 0;
    virtual void eQuitGame(qzGame* round = nullptr) = 0;
    virtual void focusMap() = 0;
    // keepRound: the round stays beneath what comes next (the caller takes it away).
    virtual void proceedToMap(qzGame* round = nullptr, bool quit = false, bool keepRound = false) = 0;
    virtual void showToolBox() = 0;
    // With startLevel, closing it starts the current level.
    virtual void createTutorial(bool startLevel = false) = 0;
    virtual void createLangMenu() = 0;
    virtual void createGenderMenu() = 0;
    virtual void selectLanguage(const std::string& code = "en") = 0;
    virtual void removeMenu() = 0;
    // Closes the main menu with the button's closing animation.
    virtual void removeMenuPre() = 0;
    // Switches reminders on or off; returns the state now in force.
    virtual bool setPushNotificationsOnDevice(bool on = true) = 0;
    virtual void showDebug() = 0;
    virtual void gotoSurvey() = 0;
    virtual void gotoSendToFriend() = 0;
    virtual void gotoRateApp() = 0;
    virtual void gotoLink(const std::string& entryName) = 0;

protected:
    ~qzScreenHost() = default;
};

} // namespace qz
