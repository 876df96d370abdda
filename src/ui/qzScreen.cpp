#include "qzScreen.h"

#include "app/qzMain.h"
#include "runtime/Scheduler.h"

namespace qz {

qzScreen::qzScreen(qzMain& m, std::string name)
    : rt::DisplayObject(std::move(name))
    , main(m)
{
}

rt::Scheduler& qzScreen::scheduler() { return main.scheduler(); }

void qzScreen::onRemovedFromStage() { rt::stopSubtree(main.scheduler(), *this); }

} // namespace qz
