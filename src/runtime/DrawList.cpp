#include "DrawList.h"

#include "Canvas.h"
#include "DisplayObject.h"

namespace rt {

namespace {

void drawObject(const DisplayObject& o, Canvas& canvas, const Matrix& parentMatrix, const ColorTransform& parentColor)
{
    if (!o.visible || o.alpha <= 0)
        return;
    Matrix m = parentMatrix * o.localMatrix();
    ColorTransform own = o.colorTransform;
    own.alphaMultiplier *= o.alpha;
    own.alphaOffset *= o.alpha;
    ColorTransform ct = own.concatenatedWith(parentColor);
    o.draw(canvas, m, ct);
    for (auto& c : o.children())
        drawObject(*c, canvas, m, ct);
}

} // namespace

void drawDisplayList(const DisplayObject& root, Canvas& canvas)
{
    drawObject(root, canvas, Matrix {}, ColorTransform {});
}

} // namespace rt
