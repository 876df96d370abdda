/*
 * Binds a screen to its host, whose scheduler runs its tweens until the screen leaves the stage.
 */
#include "qzScreen.h"

#include "runtime/Scheduler.h"
#include "ui/qzScreenHost.h"

namespace qz {

qzScreen::qzScreen(qzScreenHost& m, std::string name)
    : rt::DisplayObject(std::move(name))
    , main(m)
{
}

rt::Scheduler& qzScreen::scheduler() { return main.scheduler(); }

void qzScreen::onRemovedFromStage() { rt::stopSubtree(main.scheduler(), *this); }

} // namespace qz
