#pragma once
// The base of every screen: rounds, the map, menus, messages and overlays. A screen builds itself
// when it joins the stage and, when it leaves, every tween, delayed call and frame handler of it
// and of everything below it stops in one step, and so do their touch listeners, so no screen
// cleans up by hand and nothing of a removed screen runs later.
#include "runtime/DisplayObject.h"

#include <memory>
#include <string>

namespace rt {
class Scheduler;
}

namespace qz {

class qzScreenHost;

class qzScreen : public rt::DisplayObject {
public:
    qzScreen(qzScreenHost& main, std::string name);

    qzScreenHost& main;

    void onRemovedFromStage() override;

protected:
    rt::Scheduler& scheduler();
    // This screen as a shared pointer, for tweens and owned delayed calls.
    std::shared_ptr<rt::DisplayObject> self() { return shared_from_this(); }
    std::weak_ptr<const void> weakSelf() { return weak_from_this(); }
};

} // namespace qz
