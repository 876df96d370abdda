#pragma once
// Activation (brought to the foreground) and deactivation (sent to the background) of the app.
// The launcher reports them; listeners are held for as long as their owner lives.
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class AppLifecycle {
public:
    void onActivate(const std::weak_ptr<const void>& owner, std::function<void()> fn) { m_activate.push_back({ owner, std::move(fn) }); }
    void onDeactivate(const std::weak_ptr<const void>& owner, std::function<void()> fn) { m_deactivate.push_back({ owner, std::move(fn) }); }
    void activate() { fire(m_activate); }
    void deactivate() { fire(m_deactivate); }

private:
    struct Listener {
        std::weak_ptr<const void> owner;
        std::function<void()> fn;
    };
    static void fire(std::vector<Listener>& list)
    {
        std::erase_if(list, [](auto& l) { return l.owner.expired(); });
        auto snapshot = list;
        for (auto& l : snapshot)
            if (auto keep = l.owner.lock())
                l.fn();
    }
    std::vector<Listener> m_activate, m_deactivate;
};

} // namespace rt
