#pragma once
// Services of the phone platform behind interfaces. The desktop has its own implementations
// (addresses open through SDL_OpenURL, notifications and rating are absent); tests use recording
// fakes that may also pose as an Android or iOS device.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string message;
    int64_t fireAtEpochMs = 0;
    std::string iosSound; // e.g. "guitar.caf"
    bool androidVibrate = false;
    std::string androidChannel; // e.g. "qz"
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual bool available() const = 0;
    virtual void initialise() = 0;
    virtual void registerChannel(const std::string& id, const std::string& name, const std::string& description) = 0;
    virtual void schedule(const LocalNotification&) = 0;
    virtual void cancel(int id) = 0;
    virtual void cancelAll() = 0;
    // Called when the user opens a notification: was the app active, the id, the payload.
    std::function<void(bool wasActive, int id, const std::string& payload)> onInvoked;
};

struct RatingPromptConfig {
    int daysUntilPrompt = 0;
    int launchesUntilPrompt = 0;
    int remindPeriodDays = 0;
    std::string title, message, rateLabel, laterLabel, cancelLabel;
    std::string storeId;
    std::string storeType; // "apple" or "google"
    bool automaticPrompting = true; // the service shows the prompt itself when the counts are reached
    bool promptAgainForNewVersion = false; // after the user has rated
    bool onlyLatestVersion = false; // prompt only while this is the store's latest version
};

class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    virtual bool available() const = 0;
    virtual void configure(const RatingPromptConfig&) = 0;
    virtual void startMonitoring() = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens an http, https or mailto address outside the app (never through a shell), in the
    // form outsideAddress gives it. Other schemes are refused; returns whether the address was
    // handed on.
    virtual bool open(const std::string& url) = 0;
};

// Hands a measurement-protocol payload (form-encoded) to the analytics service.
class AnalyticsTransport {
public:
    // Hears once whether the service took the hit: true only on a 2xx answer.
    using Delivered = std::function<void(bool)>;
    using SendId = uint64_t;
    virtual ~AnalyticsTransport() = default;
    // A transport that cannot tell whether the service took the hit says true at once.
    virtual SendId send(const std::string& endpoint, const std::string& payload, Delivered delivered = {}) = 0;
    // Gives a send up: its Delivered is not called.
    virtual void cancel(SendId) { }
};

// Whether an address may be opened outside the app: http, https or mailto only.
bool isOpenableUrl(const std::string& url);

// The desktop shows no reminders: it writes what a phone would schedule or cancel to the
// developer log, so a preview shows the reminders' texts and times.
class DesktopNotifications final : public Notifications {
public:
    bool available() const override { return false; }
    void initialise() override { }
    void registerChannel(const std::string&, const std::string&, const std::string&) override { }
    void schedule(const LocalNotification&) override;
    void cancel(int id) override;
    void cancelAll() override;
};

class DesktopRatingPrompt final : public RatingPrompt {
public:
    bool available() const override { return false; }
    void configure(const RatingPromptConfig&) override { }
    void startMonitoring() override { }
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

// Writes what would be opened to the developer log and opens nothing: headless runs (previews,
// the robot player) must not start a browser or a mail program, nor send anything off the machine.
class LoggedUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

class HttpClient;

// Sends analytics payloads as HTTP POST through the runtime's client.
class HttpAnalyticsTransport final : public AnalyticsTransport {
public:
    explicit HttpAnalyticsTransport(HttpClient& http) : m_http(http) { }
    SendId send(const std::string& endpoint, const std::string& payload, Delivered delivered = {}) override;
    void cancel(SendId id) override;

private:
    HttpClient& m_http;
};

} // namespace rt
