#include "qzMenuColumn.h"

#include "art/bMenuItemArt.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"
#include "ui/bMenuItem.h"

#include <algorithm>

namespace qz {

qzMenuColumn qzMenuColumn::fit(int entries, double buttonSize, double stageHeight, double reserved)
{
    qzMenuColumn column;
    column.buttonSize = buttonSize;
    column.entryHeight = buttonSize;
    if (entries > 0 && entries * buttonSize + reserved > stageHeight && stageHeight > reserved) {
        column.entryHeight = (stageHeight - reserved) / entries;
        column.factor = buttonSize / column.entryHeight;
    }
    return column;
}

double qzMenuColumn::entryScale() const { return entryHeight / art::kBMenuItemHeight; }

void qzMenuColumn::unroll(bMenuItem& entry, int index, double buttonX, double buttonY, double stageWidth, rt::Scheduler& scheduler) const
{
    const double scale = entryScale();
    const double seconds = unrollSeconds(index);
    entry.x = buttonX;
    entry.scaleX = scale;
    entry.setBarWidth(stageWidth / scale);
    auto target = entry.shared_from_this();
    if (seconds <= 0) {
        entry.y = entryY(index, buttonY);
        entry.scaleY = scale;
        return;
    }
    entry.y = buttonY + entryHeight;
    entry.scaleY = 1 / art::kBMenuItemHeight;
    scheduler.tween(target, seconds).to(rt::TweenProp::Y, entryY(index, buttonY)).to(rt::TweenProp::ScaleY, scale);
    // A label or icon squashed to a sliver reads as a smear: they show once their entry has its
    // height; only the bar itself unrolls.
    if (rt::DisplayObject* clip = entry.findPath("clip"))
        for (const auto& part : clip->children()) {
            if (part.get() == &entry.bg())
                continue;
            part->alpha = 0;
            scheduler.tween(part, kLabelFadeSeconds).delay(seconds).to(rt::TweenProp::Alpha, 1);
        }
    // Past ten entries the shade would overshoot the backdrop colour itself.
    const double shade = std::min(1.0, kShadeStep * index);
    scheduler.tween(entry.bg().shared_from_this(), seconds).tint(kShadeColor, shade);
}

} // namespace qz
