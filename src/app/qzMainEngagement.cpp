// qzMain: reminders, the rating prompt and the pages opened outside the app.
//
// Reminders go to the notification service on every device: a phone schedules them, the desktop's
// service writes what it would schedule to the developer log, and tests record them. The rating
// prompt is set up on a phone only.
#include "app/qzMain.h"

#include "engagement/qzLinks.h"
#include "engagement/qzRatingPrompt.h"
#include "engagement/qzReminders.h"
#include "runtime/OutsideAddress.h"
#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/PlatformServices.h"
#include "state/qzAppState.h"

namespace qz {

namespace {

qzReminders remindersOf(qzMain& main)
{
    rt::Runtime& r = main.runtime();
    return qzReminders(r.wallClock, r.random, [&main](const std::string& key) { return main.getAppText(key, true); },
        main.isAndroid(), main.isIOS());
}

} // namespace

// --- Reminders -----------------------------------------------------------------------------

void qzMain::sendDailyNotification()
{
    logC("sendDailyNotification...");
    if (!m_appState->PUSH_NOTIFICATIONS_ON) {
        logC("Reminders are switched off: none scheduled.");
        return;
    }
    for (const rt::LocalNotification& reminder : remindersOf(*this).daily()) {
        m_rt.notifications.schedule(reminder);
        logC("date: " + qzReminders::localTimeText(m_rt.wallClock, reminder.fireAtEpochMs));
    }
}

void qzMain::sendDailyCorrectStatementPush(const std::string& text)
{
    if (!m_appState->PUSH_NOTIFICATIONS_ON)
        return;
    // The card shows a right-to-left statement reversed for the screen; the device lays the
    // reminder out itself and needs it in reading order.
    std::string statement = m_appState->isRTL ? qzReminders::readingOrder(text) : text;
    rt::LocalNotification reminder = remindersOf(*this).focus(statement);
    m_rt.notifications.schedule(reminder);
    logC("Focus reminder at " + qzReminders::localTimeText(m_rt.wallClock, reminder.fireAtEpochMs));
}

void qzMain::sendTestNotification()
{
    rt::LocalNotification reminder = remindersOf(*this).test();
    m_rt.notifications.schedule(reminder);
    logC("Test reminder at " + qzReminders::localTimeText(m_rt.wallClock, reminder.fireAtEpochMs));
}

bool qzMain::setPushNotificationsOnDevice(bool on)
{
    const bool wasOn = m_appState->PUSH_NOTIFICATIONS_ON;
    trackEvent("Push", "Toggle", on ? "On" : "Off", on ? 1 : 0);
    m_appState->updatePushState(on);
    if (!on) {
        // Off means no more reminders, not only a different label.
        for (int id = 1; id <= qzReminders::kDailyCount; ++id)
            m_rt.notifications.cancel(id);
        m_rt.notifications.cancel(qzReminders::kFocusId);
    } else if (!wasOn) {
        sendDailyNotification();
    }
    return on;
}

// --- The rating prompt ---------------------------------------------------------------------

void qzMain::initRatings()
{
    if (!isMobileDevice())
        return;
    m_rt.rating.configure(ratingPromptConfig([this](const std::string& key) { return getAppText(key, true); }, isAndroid()));
    m_rt.rating.startMonitoring();
}

// --- Links ---------------------------------------------------------------------------------

void qzMain::openOutside(const std::string& url)
{
    // Encoded here already, so every opener (and what tests record) gets the same safe form.
    std::optional<std::string> address = rt::outsideAddress(url);
    if (!address || !m_rt.urls.open(*address))
        logC("Not opened: \"" + url + "\"");
}

void qzMain::gotoSurvey()
{
    SurveyContext context { m_settings.bundleId, m_rt.device.runtimeVersion(), operatingSystemText(m_rt.device.runtimeVersion()),
        getAppText("survey id 1", true) };
    openOutside(surveyAddress(getAppText("survey link", true), *m_appState, context));
}

void qzMain::gotoLink(const std::string& entryName) { openOutside(getAppText(linkKeyOf(entryName), true)); }

void qzMain::gotoSendToFriend() { openOutside(mailToFriendAddress(getAppText("mail subject", true), getAppText("mail body", true))); }

void qzMain::gotoRateApp() { openOutside(getAppText(isAndroid() ? "rate link and" : "rate link ios", true)); }

} // namespace qz
