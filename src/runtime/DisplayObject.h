#pragma once
// The display list. Objects are reference counted: a parent holds its children with shared
// pointers, a child keeps a raw back pointer to its parent. Everything that outlives a call into an
// object it does not own (tweens, delayed calls, listeners of other objects, HTTP completions)
// holds a weak reference. Dispatch keeps a strong reference to the object it calls into, so a
// handler may remove its own object.
#include "ColorTransform.h"
#include "Geometry.h"
#include "TouchEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Canvas;
class Stage;
class DisplayObject;
using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    explicit DisplayObject(std::string objectName) : name(std::move(objectName)) { }
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    std::string name;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0; // degrees, clockwise
    double alpha = 1;
    bool visible = true;
    bool touchable = true; // takes part in hit-testing
    bool touchChildren = true; // when false the object itself is the target of touches on its children
    ColorTransform colorTransform;
    // When above 0, the object's own scale does not change the pixel size its subtree's art and
    // text are rasterised at: they are made as if its scale were this one and drawn scaled. A
    // scale animation (a face that pops in, a button that swells) then draws one raster at every
    // size instead of rasterising at each; set it to the scale the object rests at, so at rest
    // the pixels are those of a raster made for that size.
    double rasterScale = 0;

    // Tree.
    DisplayObject* parent() const { return m_parent; }
    const std::vector<DisplayObjectPtr>& children() const { return m_children; }
    size_t numChildren() const { return m_children.size(); }
    DisplayObject* addChild(DisplayObjectPtr child); // on top
    DisplayObject* addChildAt(DisplayObjectPtr child, size_t index);
    DisplayObject* addChildAtBottom(DisplayObjectPtr child) { return addChildAt(std::move(child), 0); }
    DisplayObjectPtr removeChild(DisplayObject* child); // returns the removed child, null when not a child
    void removeFromParent();
    void removeAllChildren();
    DisplayObject* childByName(std::string_view childName) const; // first child of that name
    DisplayObject* findPath(std::string_view path) const; // "a/b/c", each step a child name
    size_t childIndex(const DisplayObject* child) const; // npos when not a child
    void moveToTop(DisplayObject* child);
    bool contains(const DisplayObject* descendant) const; // self or a descendant
    template <class T> T* as() { return dynamic_cast<T*>(this); }

    // Stage.
    Stage* stage() const;
    bool onStage() const { return stage() != nullptr; }

    // Transforms and bounds.
    Matrix localMatrix() const { return Matrix::fromTransform(x, y, scaleX, scaleY, rotation); }
    Matrix globalMatrix() const;
    Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
    Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }
    // Bounds of the object's own content, without children, in its own space.
    virtual Rect contentBounds() const { return {}; }
    // Bounds of content and visible children in the object's own space.
    Rect localBounds() const;
    // Bounds in the space of `space` (the parent when null).
    Rect boundsIn(const DisplayObject* space) const;
    double width() const { return boundsIn(nullptr).width; }
    double height() const { return boundsIn(nullptr).height; }
    void setWidth(double w); // scales the object
    void setHeight(double h);

    // Touch listeners. Listeners run in registration order; removal during dispatch is safe.
    int addTouchListener(TouchType type, TouchHandler handler);
    void removeTouchListener(int id);
    void removeAllTouchListeners();
    bool hasTouchListener(TouchType type) const;
    // Runs this object's listeners for the event (no bubbling); the input adapter bubbles.
    void dispatchTouchHere(TouchEvent& event);

    // Hit-testing: the deepest visible, touchable object under a stage point, or null.
    DisplayObject* hitTest(Point stagePoint);
    // Whether the object's own content (not children) covers a point of its local space.
    virtual bool hitTestContent(Point local) const { return contentBounds().contains(local); }

    // Drawing: draws the object's own content; the renderer walks the children.
    virtual void draw(Canvas&, const Matrix&, const ColorTransform&) const { }

    // Frames of clips (a plain object has one); tweens of the frame property use these.
    virtual int currentFrameNumber() const { return 1; }
    virtual void gotoFrameNumber(int) { }

    // Called after the object (or an ancestor) joined the stage, and before it leaves it.
    virtual void onAddedToStage() { }
    virtual void onRemovedFromStage() { }

private:
    struct Listener {
        int id;
        TouchType type;
        TouchHandler handler;
        bool removed = false;
    };

    void notifyAdded();
    void notifyRemoved();
    DisplayObject* hitTestIn(Point stagePoint, const Matrix& parentGlobal);

    DisplayObject* m_parent = nullptr;
    std::vector<DisplayObjectPtr> m_children;
    std::vector<Listener> m_listeners;
    int m_nextListenerId = 1;
    int m_dispatchDepth = 0;
    bool m_stageNotified = false; // heard onAddedToStage and not yet onRemovedFromStage

protected:
    bool m_isStage = false;
};

template <class T, class... Args> std::shared_ptr<T> make(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

} // namespace rt
