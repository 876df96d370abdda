/*
 * Runs the app's root object: start-up when it first reaches a stage, then the reactions to
 * activation, typed text and tracking calls. Start-up creates the app state, the outbox, the
 * console and the analytics client in an order that later steps depend on. Analytics payloads and
 * research records share one path: they are added to the outbox, which calls back into sendHit to
 * put each on the network and learns from the delivered callback whether it arrived.
 */
#include "qzMain.h"

#include "app/qzSoundTable.h"
#include "content/qzContentLoader.h"
#include "engagement/qzAnalytics.h"
#include "runtime/AppLifecycle.h"
#include "runtime/AsciiCase.h"
#include "runtime/Clock.h"
#include "runtime/DebugConsole.h"
#include "runtime/Device.h"
#include "runtime/Http.h"
#include "runtime/Log.h"
#include "runtime/PlatformServices.h"
#include "runtime/Scheduler.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/qzLoading.h"
#include "ui/qzMessage.h"
#include "ui/qzUtils.h"

#include <cmath>

namespace qz {

// Null until a root has started and again once that root is destroyed, so the static helpers must
// cope with having no stage.
rt::Stage* qzMain::s_stage = nullptr;

qzMain::qzMain(rt::Runtime& runtime, qzSettings settings)
    : rt::DisplayObject("main")
    , m_rt(runtime)
    , m_settings(std::move(settings))
    , m_art(runtime.assetsDir)
{
    // Set before the loader is built, because its value is passed to the constructor below.
    USE_GATEWAY = m_settings.useGateway;
    m_loader = std::make_shared<qzContentLoader>(m_rt.http, static_cast<qzContentListener&>(*this), content, bank, m_settings.bundleId, USE_GATEWAY);
    m_loader->masterKeyURL = m_settings.masterUrl;
    m_loader->gatewayURL = m_settings.gatewayUrl;
}

qzMain::~qzMain()
{
    // Clears the pointer only while it is this runtime's stage; a root started later on another
    // stage keeps its own.
    if (s_stage == &m_rt.stage)
        s_stage = nullptr;
}

rt::Stage* qzMain::getStage() { return s_stage; }

// Falls back to 1.0 while there is no stage to measure.
double qzMain::getRealScale() { return s_stage ? realScaleFor(s_stage->stageWidth()) : 1.0; }

void qzMain::callLater(double seconds, std::function<void()> call)
{
    m_rt.scheduler.delayedCall(weak_from_this(), seconds, std::move(call));
}

void qzMain::tweenColor(const rt::DisplayObjectPtr& object, uint32_t color, double amount, double seconds)
{
    m_rt.scheduler.tween(object, seconds).tint(color, amount);
}

rt::Scheduler& qzMain::scheduler() { return m_rt.scheduler; }

// --- Start-up ------------------------------------------------------------------------------

void qzMain::onAddedToStage()
{
    // The start-up runs once, however often the root is put on a stage.
    if (m_started)
        return;
    // Set before the work below, so being added again, even during start-up, does nothing.
    m_started = true;
    // Sound plays mixed with other apps' audio and touch input arrives as touch points on every
    // platform this runtime serves; the stage is top-left aligned and never scaled.
    seed = int(m_rt.random.next() * 100000);
    loadSounds();
    // Has to come before startDebugConsole, whose scale is read through this pointer and would
    // otherwise be based on the fallback of 1.0.
    s_stage = &m_rt.stage;

    m_appState = std::make_unique<qzAppState>(m_rt);
    m_appState->addOwnFile(qzAnalytics::kClientIdFile);
    // The outbox's hits and indexes ("outbox_research_12.hit", "outbox_research.json").
    m_appState->addOwnFiles([](std::string_view name) {
        // The slash test accepts plain file names only: "outbox_research_12.hit" matches,
        // "outbox_old/12.hit" does not.
        return name.starts_with("outbox_") && (name.ends_with(".hit") || name.ends_with(".json")) && name.find('/') == std::string_view::npos;
    });
    // The content is fetched from this callback, not directly, so the fetch waits until the app
    // state calls back.
    m_appState->initialise([this] { m_loader->getData(); });
    // A first start shows the onboarding as soon as the content is in.
    if (!m_appState->VIEWED_ONBOARD)
        prepareOnboardArt();
    // Needed before initAnalytics: its sink takes a weak pointer to the outbox, and one taken from
    // an empty m_outbox would drop every payload.
    startOutbox();

    // Created before the notifications start, so that what they log goes to the console and not to
    // the developer log.
    startDebugConsole();
    startNotifications();
    initAnalytics();
    // Running time counts from here, which leaves the start-up work above out of it.
    launchTime = m_rt.clock.nowMs();

    std::weak_ptr<const void> self = weak_from_this();
    m_rt.lifecycle.onActivate(self, [this] { activateApp(); });
    m_rt.lifecycle.onDeactivate(self, [this] { deactivateApp(); });
}

void qzMain::loadSounds()
{
    for (auto& sound : kSoundTable)
        m_rt.sound.loadInBackground(std::string(sound.id), std::string(sound.file));
}

void qzMain::startDebugConsole()
{
    double scale = getRealScale() * 1.8;
    m_console = std::make_shared<rt::DebugConsole>(m_settings.debugPassword, 20, 50, 350, 150, scale);
    m_console->visible = false;
    // Over everything the app shows, screens added later included.
    m_rt.stage.addChild(m_console);
}

void qzMain::startNotifications()
{
    if (!isMobileDevice())
        return;
    logC("Mobile device detected.");
    m_rt.notifications.initialise();
    if (isAndroid())
        m_rt.notifications.registerChannel("qz", "DA Divo reminders", "Local notification");
    // The notification service outlives the root: a notification opened after it is gone is dropped.
    m_rt.notifications.onInvoked = [this, self = weak_from_this()](bool wasActive, int id, const std::string& payload) {
        // The locked pointer also keeps the root alive until the logging below is done.
        auto alive = self.lock();
        if (!alive)
            return;
        logC(std::string("was app active when notification was dispatched? ") + (wasActive ? "true" : "false"));
        logC("notificationId: " + std::to_string(id));
        logC("payload: " + payload);
    };
}

// --- Lifecycle -----------------------------------------------------------------------------

double qzMain::getRunningTime() const
{
    // A negative launch time means that start-up has not set it yet.
    if (launchTime < 0)
        return 0;
    return (m_rt.clock.nowMs() - launchTime) / 1000.0;
}

void qzMain::activateApp()
{
    double seconds = getRunningTime();
    // An activation within the first second is taken as part of the launch and is neither tracked
    // nor able to reset the app.
    if (seconds <= 1)
        return;
    trackEvent("App", "Activate", "running time", std::trunc(seconds));
    // The time runs from launch or the last reset, not from the last deactivation. At 1300 seconds
    // the event is sent with 1300, the count starts again and the app resets; at exactly 1200 it
    // does not.
    if (seconds > 20 * 60) {
        launchTime = m_rt.clock.nowMs();
        resetApp();
    }
}

void qzMain::deactivateApp()
{
    double seconds = getRunningTime();
    if (seconds > 0.3)
        trackEvent("App", "Deactivate", "running time", std::trunc(seconds));
}

void qzMain::resetApp()
{
    if (m_appState && m_appState->IN_GAME) {
        m_appState->DAILY_LEVELS_PLAYED = 0;
        // The temporary from lock keeps the round alive for the whole call. If the round is
        // already gone, null is passed.
        eQuitGame(game.lock().get());
    } else {
        createMap();
    }
}

void qzMain::reloadAppData()
{
    removeMap();
    // Done before getData, so the new fetch starts with cleared tables.
    m_loader->clearTables();
    removeMenu();
    m_loader->getData();
}

// --- Platform ------------------------------------------------------------------------------

bool qzMain::isIOS() const { return m_rt.device.runtimeVersion().find("IOS") != std::string::npos; }

bool qzMain::isAndroid() const { return m_rt.device.runtimeVersion().find("AND") != std::string::npos; }

void qzMain::playSound(const std::string& id, double volume) { m_rt.sound.play(id, volume); }

void qzMain::logC(const std::string& text)
{
    // Goes to one place only: the console once it exists, even while hidden, and the developer log
    // before that.
    if (m_console)
        m_console->log(text);
    else
        rt::devLog(text);
}

void qzMain::showDebug()
{
    sendTestNotification();
    if (m_console)
        m_console->visible = true;
}

void qzMain::onTextInput(const std::string& text)
{
    // The console gets the text even while it is invisible, and a typing field that is in use gets
    // the same text as well.
    if (m_console)
        m_console->typed(text);
    if (auto field = m_typingField.lock(); field && field->onStage() && field->visible)
        field->insertTyped(text);
}

std::shared_ptr<rt::TextField> qzMain::activeTypingField() const
{
    auto field = m_typingField.lock();
    // The same test as in onTextInput and onBackspace; the three must agree on when a field takes
    // typing.
    return field && field->onStage() && field->visible ? field : nullptr;
}

void qzMain::onBackspace()
{
    if (auto field = m_typingField.lock(); field && field->onStage() && field->visible)
        field->backspace();
}

// --- Telemetry and analytics ---------------------------------------------------------------

void qzMain::startOutbox()
{
    m_outbox = std::make_shared<qzOutbox>(
        m_rt.storage, m_rt.scheduler, m_rt.wallClock,
        [this](qzOutbox::Channel channel, const std::string& body, qzOutbox::Delivered delivered) {
            // The outbox decides when a hit goes out; this only hands it to the transport and
            // returns the means to cancel it.
            return sendHit(channel, body, std::move(delivered));
        },
        [this](const std::string& line) { logC(line); }, qzOutbox::Limits {});
    m_outbox->start();
}

qzOutbox::Cancel qzMain::sendHit(qzOutbox::Channel channel, const std::string& body, qzOutbox::Delivered delivered)
{
    // The endpoints are this run's: a hit left by an earlier run goes where this one's go.
    if (channel == qzOutbox::Channel::Analytics) {
        rt::AnalyticsTransport& transport = m_rt.analytics;
        rt::AnalyticsTransport::SendId id = transport.send(m_settings.analyticsUrl, body, std::move(delivered));
        // Captures the transport and the id, not this object, so cancelling depends on the
        // runtime's transport still existing but not on the root. The HTTP branch does the same
        // with its client.
        return [&transport, id] { transport.cancel(id); };
    }
    rt::HttpRequest request;
    request.url = researchRecordUrl(m_settings.researchUrl, body);
    rt::HttpClient& http = m_rt.http;
    rt::HttpClient::RequestId id = http.send(std::move(request), [delivered = std::move(delivered)](const rt::HttpResult& result) {
        // Only a 2xx answer counts as delivered: a 404 that came back without a transport error is
        // still reported as a failure.
        delivered(result.ok() && result.status >= 200 && result.status < 300);
    });
    return [&http, id] { http.cancel(id); };
}

void qzMain::trackQZBlock(const BlockReport& report)
{
    // A report made before start-up has created both is dropped, not kept for later.
    if (!m_appState || !m_outbox)
        return;
    // The level name comes from the app state's current level, not from the report, so the call
    // has to be made before that level changes. The record is turned into text at once, and later
    // changes of state do not reach it.
    BlockRecordContext context { m_settings.bundleId, m_rt.device.locale(), m_rt.device.runtimeVersion(),
        m_rt.device.manufacturer(), getLevelData(m_appState->CURRENT_LEVEL, "level name") };
    // The answer's body is ignored; only whether the endpoint took the record counts.
    m_outbox->add(qzOutbox::Channel::Research, researchRecordQuery(blockRecordFields(report, *m_appState, context)));
}

void qzMain::initAnalytics()
{
    // Held weakly, so the analytics client does not keep the outbox alive; payloads that come
    // after it is gone are dropped.
    std::weak_ptr<qzOutbox> outbox = m_outbox;
    auto sink = [outbox](std::string payload) {
        if (auto o = outbox.lock())
            o->add(qzOutbox::Channel::Analytics, std::move(payload));
    };
    m_analytics = std::make_unique<qzAnalytics>(sink, m_rt.storage, m_rt.random, m_settings.analyticsProperty);
    // Must run before USER_ID is read on the next line.
    m_appState->createUserID();
    m_analytics->setUserId(m_appState->USER_ID);
    AnalyticsSystemInfo info;
    info.screenWidth = m_rt.stage.stageWidth();
    info.screenHeight = m_rt.stage.stageHeight();
    // The measurement protocol writes languages in lower case ("en-us").
    info.language = rt::lowerAscii(m_rt.device.locale());
    info.runtimeVersion = m_rt.device.runtimeVersion();
    // Set before trackView, so the client knows the screen, language and runtime when the first
    // page view is made.
    m_analytics->setSystemInfo(info);
    trackView("Main");
}

void qzMain::trackView(const std::string& name)
{
    if (!m_analytics) {
        logC("trackEvent: the analytics client is not started");
        return;
    }
    m_analytics->trackPageView(name);
}

void qzMain::trackEvent(const std::string& category, const std::string& action, const std::string& label, double value)
{
    if (!m_analytics) {
        logC("trackEvent: the analytics client is not started");
        return;
    }
    // The value is a whole number: a real is cut first, and what is then below 0 is left out (so
    // -0.5 is sent as 0). Not a number, or too large to be one, is left out as well.
    double whole = std::trunc(value);
    // The bound is 2 to the power 31, so what passes fits even a 32-bit long. It is tested before
    // the cast because converting a double that is out of range is undefined.
    bool representable = std::isfinite(whole) && whole < 2147483648.0;
    // Here -1 stands for no value: 3.7 is sent as 3, while -2.5 is cut to -2 and left out.
    m_analytics->trackEvent(category, action, label, representable && whole >= 0 ? long(whole) : -1);
}

} // namespace qz
