/*
 * Tints an object by overwriting its colour transform with a flat one.
 */
#include "qzScreenHost.h"

#include "runtime/ColorTransform.h"
#include "runtime/DisplayObject.h"

namespace qz {

void qzScreenHost::setColor(rt::DisplayObject& object, uint32_t color) { object.colorTransform = rt::ColorTransform::flatColor(color); }

} // namespace qz
