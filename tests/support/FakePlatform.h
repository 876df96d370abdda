/*
 * Answers the runtime's service interfaces from plain members, without reaching a phone or a
 * network. What the app asks for is appended to public lists and counters, which tests read
 * directly and which nothing here empties. What the app is told, such as its locale or whether a
 * service is available, is set at construction and can be changed by setters midway; the app sees
 * the change the next time it asks.
 */
#pragma once
// Recording stand-ins for the platform services, so tests can see what the app asked of the phone
// and pose as an Android, iOS or desktop device.
#include "runtime/Device.h"
#include "runtime/PlatformServices.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qztest {

class FakeDevice final : public rt::Device {
public:
    FakeDevice(std::string locale, std::string runtimeVersion, std::string manufacturer, std::string appVersion = "1.0.0")
        : m_locale(std::move(locale))
        , m_runtimeVersion(std::move(runtimeVersion))
        , m_manufacturer(std::move(manufacturer))
        , m_appVersion(std::move(appVersion))
    {
    }

    // The braced returns rely on the constructor not being explicit. Each version text opens with
    // its own platform word, and the two phones follow it with four numbers separated by commas.
    static FakeDevice android(std::string locale = "en-US") { return { std::move(locale), "AND 33,0,0,0", "samsung" }; }
    static FakeDevice ios(std::string locale = "en-US") { return { std::move(locale), "IOS 17,4,0,0", "Apple" }; }
    static FakeDevice desktop(std::string locale = "en") { return { std::move(locale), "DESKTOP Linux SDL 2.26.5", "desktop" }; }

    std::string locale() const override { return m_locale; }
    std::string runtimeVersion() const override { return m_runtimeVersion; }
    std::string manufacturer() const override { return m_manufacturer; }
    std::string appVersion() const override { return m_appVersion; }

    void setLocale(std::string v) { m_locale = std::move(v); }
    void setRuntimeVersion(std::string v) { m_runtimeVersion = std::move(v); }
    void setManufacturer(std::string v) { m_manufacturer = std::move(v); }
    void setAppVersion(std::string v) { m_appVersion = std::move(v); }

private:
    std::string m_locale, m_runtimeVersion, m_manufacturer, m_appVersion;
};

struct NotificationChannel {
    std::string id, name, description;
};

// Availability is only an answer: scheduling and cancelling are recorded even while it is false,
// so a test can catch an app that schedules without asking.
class FakeNotifications final : public rt::Notifications {
public:
    explicit FakeNotifications(bool available = true) : m_available(available) { }
    void setAvailable(bool a) { m_available = a; }

    bool available() const override { return m_available; }
    void initialise() override { ++initialiseCount; }
    void registerChannel(const std::string& id, const std::string& name, const std::string& description) override
    {
        channels.push_back({ id, name, description });
    }
    void schedule(const rt::LocalNotification& n) override
    {
        // The list keeps the history and the map what is still due: scheduling id 7 twice adds two
        // entries here but leaves one, the later, in m_pending.
        scheduled.push_back(n);
        m_pending[n.id] = n;
    }
    void cancel(int id) override
    {
        // Recorded even if nothing is pending under that id, in which case the erase does nothing.
        cancelled.push_back(id);
        m_pending.erase(id);
    }
    void cancelAll() override
    {
        ++cancelAllCount;
        m_pending.clear();
    }

    // What the phone would still show: scheduled, not cancelled, the latest per id.
    std::vector<rt::LocalNotification> pending() const
    {
        // The map yields ascending ids, not the order of scheduling.
        std::vector<rt::LocalNotification> out;
        for (const auto& [id, n] : m_pending)
            out.push_back(n);
        return out;
    }

    // The user opens a notification; returns whether anyone was listening.
    bool fire(bool wasActive, int id, const std::string& payload = {})
    {
        if (!onInvoked)
            return false;
        // The pending notifications are neither consulted nor changed, so a test can also open one
        // that was never scheduled, and an opened one stays pending.
        onInvoked(wasActive, id, payload);
        return true;
    }

    int initialiseCount = 0;
    int cancelAllCount = 0;
    std::vector<NotificationChannel> channels;
    std::vector<rt::LocalNotification> scheduled; // every call, in order
    std::vector<int> cancelled;

private:
    bool m_available;
    std::map<int, rt::LocalNotification> m_pending;
};

class FakeRatingPrompt final : public rt::RatingPrompt {
public:
    explicit FakeRatingPrompt(bool available = true) : m_available(available) { }
    void setAvailable(bool a) { m_available = a; }

    bool available() const override { return m_available; }
    void configure(const rt::RatingPromptConfig& c) override { configs.push_back(c); }
    void startMonitoring() override { ++monitoringStarts; }

    std::vector<rt::RatingPromptConfig> configs;
    int monitoringStarts = 0;

private:
    bool m_available;
};

class FakeUrlOpener final : public rt::UrlOpener {
public:
    bool open(const std::string& url) override
    {
        requested.push_back(url);
        // The runtime's own rule decides, so a refused address ends up in requested but not in
        // opened.
        if (!rt::isOpenableUrl(url))
            return false;
        opened.push_back(url);
        return true;
    }

    std::vector<std::string> requested; // every address the app tried, refused ones too
    std::vector<std::string> opened; // those handed on, unchanged
};

struct AnalyticsHit {
    std::string endpoint, payload;
};

class FakeAnalyticsTransport final : public rt::AnalyticsTransport {
public:
    SendId send(const std::string& endpoint, const std::string& payload, Delivered delivered = {}) override
    {
        hits.push_back({ endpoint, payload });
        // Reports success at once, so the callback has already run when the caller gets the
        // returned id.
        if (delivered)
            delivered(true);
        return 0;
    }

    std::vector<AnalyticsHit> hits;
};

} // namespace qztest
