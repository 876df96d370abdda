#pragma once
// The application's root object: the root of everything shown (every screen, overlay and message
// is a direct child of it) and the controller through which screens reach the shared services:
// stage and scale, sounds, the user state, texts, analytics and the screen flow.
//
// Contents
//   start-up and lifecycle    onAddedToStage, activateApp, deactivateApp, resetApp, reloadAppData
//   platform                  isIOS, isAndroid, isMobileDevice, getRunningTime, sounds, debug log
//   screen stack              createMessage, createLoading, doneLoading, createMap, removeMap, ...
//   content                   getData
//   telemetry and analytics   trackQZBlock, initAnalytics, trackView, trackEvent
#include "app/qzSettings.h"
#include "engagement/qzBlockRecord.h"
#include "runtime/DisplayObject.h"
#include "runtime/Runtime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class DebugConsole;
class Scheduler;
class Stage;
} // namespace rt

namespace qz {

class qzAnalytics;
class qzAppState;
class qzMessage;

class qzMain : public rt::DisplayObject {
public:
    qzMain(rt::Runtime& runtime, qzSettings settings);
    ~qzMain() override;

    // The stage and the real scale (stage width / 640), for any class that needs them.
    static rt::Stage* getStage();
    static double getRealScale();
    static double realScaleFor(double stageWidth) { return stageWidth / 640.0; }
    // Every pixel of the object takes the flat colour; transparency stays.
    static void setColor(rt::DisplayObject& object, uint32_t color);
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
    void playSound(const std::string& id, double volume = 1.0);
    void logC(const std::string& text);
    void showDebug();
    // Keyboard text from the launcher: the debug log's password and editable fields.
    void onTextInput(const std::string& text);

    // Screen stack.
    qzMessage* createMessage(const std::string& text, std::function<void()> followUp = {}, uint32_t color = 0,
        const std::string& buttonLabel = "OK", bool keepText = false);
    void createLoading(const std::string& text = "Fetching data...");
    void doneLoading();
    void createMap();
    void removeMap();
    void removeMenu();
    void eQuitGame();

    // Content loading.
    void getData();

    // Telemetry and analytics.
    void trackQZBlock(const BlockReport& report);
    void initAnalytics();
    void trackView(const std::string& name);
    void trackEvent(const std::string& category, const std::string& action, const std::string& label = "", double value = -1);

    // Services.
    rt::Runtime& runtime() { return m_rt; }
    rt::Scheduler& scheduler();
    const qzSettings& settings() const { return m_settings; }
    qzAppState& appState() { return *m_appState; }
    bool hasAppState() const { return m_appState != nullptr; }
    rt::DebugConsole* debugConsole() { return m_console.get(); }

    int seed = 0;
    double launchTime = -1; // runtime clock ms; not set until the end of start-up
    bool USE_GATEWAY = false;
    bool CREATE_LEVEL = false;
    double buttonScale = 1;
    double buttonSize = 0;
    std::vector<std::string> menuButtons { "b map", "b sound on", "b about", "b tutorial", "b push on", "b survey", "b lang" };
    std::string levelNameForTelemetry = "[null]"; // the content lookups fill this in once they exist

private:
    void loadSounds();
    void startDebugConsole();
    void startNotifications();

    rt::Runtime& m_rt;
    qzSettings m_settings;
    bool m_started = false;
    std::unique_ptr<qzAppState> m_appState;
    std::unique_ptr<qzAnalytics> m_analytics;
    std::shared_ptr<rt::DebugConsole> m_console;
    static rt::Stage* s_stage;
};

} // namespace qz
