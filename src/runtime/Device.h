#pragma once
// Facts about the device and a random source that tests can seed.
#include <cstdint>
#include <random>
#include <string>

namespace rt {

class Device {
public:
    virtual ~Device() = default;
    virtual std::string locale() const = 0; // e.g. "en_US", "he-IL"; "en" when unknown
    // Begins with "AND" on Android, "IOS" on iOS, "DESKTOP" elsewhere.
    virtual std::string runtimeVersion() const = 0;
    virtual std::string manufacturer() const = 0;
    virtual std::string appVersion() const = 0;
};

// The desktop's answers: SDL's preferred locale (unless overridden), "DESKTOP <os> ...".
class DesktopDevice final : public Device {
public:
    explicit DesktopDevice(std::string localeOverride = {});
    std::string locale() const override;
    std::string runtimeVersion() const override;
    std::string manufacturer() const override;
    std::string appVersion() const override;

private:
    std::string m_locale;
};

class Random {
public:
    explicit Random(uint64_t seed = std::random_device {}()) : m_engine(seed) { }
    void seed(uint64_t s) { m_engine.seed(s); }
    // A real in [0, 1).
    double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }
    // A whole number in [0, n).
    int nextInt(int n) { return n <= 0 ? 0 : int(next() * n); }

private:
    std::mt19937_64 m_engine;
};

} // namespace rt
