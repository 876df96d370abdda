/*
 * Keeps the display tree consistent while user handlers run in the middle of changes to it. Adding
 * and removing children send stage notifications down the subtree, and touch dispatch runs
 * listeners that may edit the same lists, so these methods hold strong references, iterate over
 * copies or defer erasure. Geometry goes through matrices multiplied up the parent chain, which
 * bounds and hit-testing share.
 */
#include "DisplayObject.h"

#include "Stage.h"

#include <algorithm>
#include <cassert>

namespace rt {

// Depends on which object is being dispatched to, since dispatchTouchHere sets currentTarget;
// without a target the stage point is returned unconverted.
Point TouchEvent::localPoint() const
{
    return currentTarget ? currentTarget->globalToLocal(stagePoint) : stagePoint;
}

DisplayObject::~DisplayObject()
{
    // Children can outlive this object through other shared pointers, so their raw back pointers
    // must be cleared here.
    for (auto& c : m_children)
        c->m_parent = nullptr;
}

DisplayObject* DisplayObject::addChild(DisplayObjectPtr child)
{
    return addChildAt(std::move(child), m_children.size());
}

DisplayObject* DisplayObject::addChildAt(DisplayObjectPtr child, size_t index)
{
    assert(child && "addChildAt: null child");
    // A cycle would make the shared pointers keep each other alive and the climbs along m_parent
    // endless.
    assert(child.get() != this && !child->contains(this) && "addChildAt: would make a cycle");
    DisplayObject* raw = child.get();
    // Reordering within the same parent sends no stage notifications. The index applies after the
    // erase: with children A, B, C, addChild(A) passes 3, which is clamped to 2 and gives B, C, A.
    if (raw->m_parent == this) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        m_children.erase(it);
        m_children.insert(m_children.begin() + std::min(index, m_children.size()), std::move(child));
        return raw;
    }
    // Leaving the old parent comes first, so removed-from-stage handlers still see the old
    // position; the child parameter keeps the object alive meanwhile.
    if (raw->m_parent)
        raw->m_parent->removeChild(raw);
    raw->m_parent = this;
    m_children.insert(m_children.begin() + std::min(index, m_children.size()), std::move(child));
    if (onStage())
        raw->notifyAdded();
    return raw;
}

DisplayObjectPtr DisplayObject::removeChild(DisplayObject* child)
{
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](auto& c) { return c.get() == child; });
    if (it == m_children.end())
        return nullptr;
    DisplayObjectPtr keep = *it; // the removed-from-stage handlers may drop the last other owner
    // Notified while still attached, so handlers can still reach parent() and stage().
    if (onStage())
        child->notifyRemoved();
    // A handler may have moved or removed the child already.
    it = std::find(m_children.begin(), m_children.end(), keep);
    if (it != m_children.end()) {
        m_children.erase(it);
        keep->m_parent = nullptr;
    }
    return keep;
}

void DisplayObject::removeFromParent()
{
    // The parent may hold the last reference, in which case this object is destroyed when the
    // returned pointer is dropped; nothing may touch members after this call.
    if (m_parent)
        m_parent->removeChild(this);
}

void DisplayObject::removeAllChildren()
{
    // Rereads the list on each pass because handlers run by removeChild may change it.
    while (!m_children.empty())
        removeChild(m_children.back().get());
}

DisplayObject* DisplayObject::childByName(std::string_view childName) const
{
    for (auto& c : m_children)
        if (c->name == childName)
            return c.get();
    return nullptr;
}

// An empty path returns this object, and a trailing slash is ignored: "a/" ends at child "a". A
// missing step gives null.
DisplayObject* DisplayObject::findPath(std::string_view path) const
{
    const DisplayObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        at = at->childByName(step);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
    }
    return const_cast<DisplayObject*>(at);
}

size_t DisplayObject::childIndex(const DisplayObject* child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return i;
    return std::string::npos;
}

void DisplayObject::moveToTop(DisplayObject* child)
{
    size_t i = childIndex(child);
    // The npos test has to come first, since npos + 1 wraps to 0.
    if (i == std::string::npos || i + 1 == m_children.size())
        return;
    auto keep = m_children[i];
    m_children.erase(m_children.begin() + i);
    m_children.push_back(std::move(keep));
}

bool DisplayObject::contains(const DisplayObject* descendant) const
{
    for (auto* p = descendant; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

Stage* DisplayObject::stage() const
{
    const DisplayObject* p = this;
    while (p->m_parent)
        p = p->m_parent;
    // The downcast is valid only if m_isStage is set by Stage objects alone.
    return p->m_isStage ? static_cast<Stage*>(const_cast<DisplayObject*>(p)) : nullptr;
}

Matrix DisplayObject::globalMatrix() const
{
    Matrix m = localMatrix();
    // Each ancestor multiplies from the left, so a point passes through the innermost transform
    // first and the root's last.
    for (auto* p = m_parent; p; p = p->m_parent)
        m = p->localMatrix() * m;
    return m;
}

Rect DisplayObject::localBounds() const
{
    Rect r = contentBounds();
    for (auto& c : m_children)
        if (c->visible)
            r = r.united(c->localMatrix().apply(c->localBounds()));
    return r;
}

Rect DisplayObject::boundsIn(const DisplayObject* space) const
{
    if (!space || space == m_parent)
        return localMatrix().apply(localBounds());
    // Goes up to the root's space and back down into the target's, so the two objects need a
    // common root for a meaningful result.
    Matrix toSpace = space->globalMatrix().inverted() * globalMatrix();
    return toSpace.apply(localBounds());
}

// Measures without the object's own scale, so repeated calls don't compound: content 50 wide set
// to 100 gets scaleX 2, whatever scaleX was. Zero-width content leaves the scale unchanged.
// Rotation is not considered.
void DisplayObject::setWidth(double w)
{
    double unscaled = localBounds().width;
    if (unscaled > 0)
        scaleX = w / unscaled;
}

void DisplayObject::setHeight(double h)
{
    double unscaled = localBounds().height;
    if (unscaled > 0)
        scaleY = h / unscaled;
}

int DisplayObject::addTouchListener(TouchType type, TouchHandler handler)
{
    int id = m_nextListenerId++;
    m_listeners.push_back({ id, type, std::move(handler) });
    return id;
}

void DisplayObject::removeTouchListener(int id)
{
    // Only marked here, because erasing would shift the entries under a running dispatchTouchHere
    // loop, which sweeps them when the outermost dispatch ends.
    for (auto& l : m_listeners)
        if (l.id == id)
            l.removed = true;
    if (m_dispatchDepth == 0)
        std::erase_if(m_listeners, [](auto& l) { return l.removed; });
}

void DisplayObject::removeAllTouchListeners()
{
    for (auto& l : m_listeners)
        l.removed = true;
    if (m_dispatchDepth == 0)
        m_listeners.clear();
}

bool DisplayObject::hasTouchListener(TouchType type) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(), [&](auto& l) { return !l.removed && l.type == type; });
}

void DisplayObject::dispatchTouchHere(TouchEvent& event)
{
    if (m_listeners.empty())
        return;
    // An object that no shared pointer owns (a stage on the stack) cannot be released by its
    // handlers, so it needs no protector.
    DisplayObjectPtr protector = weak_from_this().lock();
    event.currentTarget = this;
    // A depth rather than a flag, since a handler can dispatch to this same object again; only the
    // outermost call may erase.
    ++m_dispatchDepth;
    // Listeners added during dispatch wait for the next event.
    size_t count = m_listeners.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_listeners[i].removed || m_listeners[i].type != event.type)
            continue;
        // The copy also survives a listener being added, which can reallocate the vector.
        TouchHandler handler = m_listeners[i].handler; // the listener may remove itself
        handler(event);
    }
    if (--m_dispatchDepth == 0)
        std::erase_if(m_listeners, [](auto& l) { return l.removed; });
}

DisplayObject* DisplayObject::hitTest(Point stagePoint)
{
    // Computed once here and extended on the way down, so the recursion doesn't climb to the root
    // for each object.
    Matrix parentGlobal = m_parent ? m_parent->globalMatrix() : Matrix {};
    return hitTestIn(stagePoint, parentGlobal);
}

DisplayObject* DisplayObject::hitTestIn(Point stagePoint, const Matrix& parentGlobal)
{
    // Rules out the whole subtree, not just this object.
    if (!visible || !touchable)
        return nullptr;
    Matrix global = parentGlobal * localMatrix();
    // A collapsed object (scaled to zero) covers no area; its inverse would map every point onto
    // its origin and make it catch touches all over the stage.
    if (global.a * global.d - global.b * global.c == 0)
        return nullptr;
    // Later children are drawn on top, so they are tried first, and all of them before this
    // object's own content.
    for (size_t i = m_children.size(); i-- > 0;) {
        if (DisplayObject* hit = m_children[i]->hitTestIn(stagePoint, global))
            return touchChildren ? hit : this;
    }
    Point local = global.inverted().apply(stagePoint);
    return hitTestContent(local) ? this : nullptr;
}

// Each object hears "added" once per stay on the stage and "removed" only after "added": a child
// built inside its parent's onAddedToStage is notified by addChild and is then skipped here, and a
// child removed by a sibling's handler before its turn never hears either.
void DisplayObject::notifyAdded()
{
    if (m_stageNotified)
        return;
    // Set before the callback, so a nested notification can't call it twice.
    m_stageNotified = true;
    DisplayObjectPtr protector = weak_from_this().lock();
    onAddedToStage();
    auto snapshot = m_children;
    // The snapshot keeps iteration valid while handlers edit the children; the test skips those
    // moved away, and the rest once this object has left the stage.
    for (auto& c : snapshot)
        if (c->m_parent == this && onStage())
            c->notifyAdded();
}

// Children hear it before their parent, the reverse of notifyAdded. The flag is checked only after
// the descent and cleared before the callback, so a handler that removes its own object isn't
// called again.
void DisplayObject::notifyRemoved()
{
    DisplayObjectPtr protector = weak_from_this().lock();
    auto snapshot = m_children;
    for (auto& c : snapshot)
        if (c->m_parent == this)
            c->notifyRemoved();
    if (!m_stageNotified)
        return;
    m_stageNotified = false;
    onRemovedFromStage();
}

} // namespace rt
