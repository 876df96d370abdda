/*
 * Both entry points share one recursive walk that visits a parent before its children, so children
 * paint over it and the two agree on order and count.
 */
#include "DrawList.h"

#include "Canvas.h"
#include "DisplayObject.h"

namespace rt {

namespace {

template <class Visit> void walk(const DisplayObject& o, const Matrix& parentMatrix, const ColorTransform& parentColor, Visit& visit)
{
    // Skips the children too, even those with alpha 1.
    if (!o.visible || o.alpha <= 0)
        return;
    Matrix m = parentMatrix * o.localMatrix();
    ColorTransform own = o.colorTransform;
    own.alphaMultiplier *= o.alpha;
    // The offset is scaled as well, otherwise a fading object would keep its added opacity.
    own.alphaOffset *= o.alpha;
    ColorTransform ct = own.concatenatedWith(parentColor);
    visit(o, m, ct);
    for (auto& c : o.children())
        walk(*c, m, ct, visit);
}

} // namespace

void drawDisplayList(const DisplayObject& root, Canvas& canvas, size_t firstDrawn)
{
    size_t index = 0;
    auto draw = [&](const DisplayObject& o, const Matrix& m, const ColorTransform& ct) {
        // Objects before firstDrawn are still walked and counted, because their children need the
        // matrix and colour.
        if (index++ >= firstDrawn)
            o.draw(canvas, m, ct);
    };
    walk(root, Matrix {}, ColorTransform {}, draw);
}

void forEachDrawn(const DisplayObject& root,
    const std::function<void(const DisplayObject&, const Matrix& global, const ColorTransform&)>& visit)
{
    walk(root, Matrix {}, ColorTransform {}, visit);
}

} // namespace rt
