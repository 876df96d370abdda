/*
 * Prepares a subtree's art by handing its parent matrix and the stage's current size to one lazily
 * made RasterAhead.
 */
#include "Stage.h"

#include "RasterAhead.h"

namespace rt {

RasterAhead& Stage::rastersAhead() const
{
    // No lock guards this check, so first calls must not overlap.
    if (!m_rastersAhead)
        m_rastersAhead = std::make_shared<RasterAhead>();
    return *m_rastersAhead;
}

void Stage::prepareArt(const DisplayObject& root) const
{
    prepareArt(root, root.parent() ? root.parent()->globalMatrix() : Matrix {});
}

void Stage::prepareArt(const DisplayObject& root, const Matrix& parent) const
{
    rastersAhead().prepare(root, parent, m_width, m_height);
}

} // namespace rt
