/*
 * Builds small trees of display objects and checks child order, parents and lookup by name, stage
 * notices, transforms and bounds through nested parents, and which object a touch reaches. Much of
 * it concerns changes made from inside callbacks: notice hooks and touch listeners that add,
 * remove or release objects while the tree or the listener list is being walked. Objects that
 * record their notices write to one shared log, so the order across a subtree can be compared as a
 * single list. The hit cases each get a fresh scene, so a change made for one cannot affect the
 * next.
 */
#include "Box.h"
#include "runtime/DisplayObject.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qztest::box;
using rt::DisplayObject;
using rt::DisplayObjectPtr;
using rt::make;

// Joins the names in child order, from the bottom child to the top one. No separator is needed, as
// the tests that compare the result use one-letter names.
std::string childNames(const DisplayObject& o)
{
    std::string s;
    for (auto& c : o.children())
        s += c->name;
    return s;
}

// Logs its stage notices, and runs a hook from them.
struct Noticing : DisplayObject {
    // The log is kept by reference, so the vector has to outlive the objects that write to it.
    Noticing(std::string n, std::vector<std::string>& log) : DisplayObject(std::move(n)), log(log) { }
    void onAddedToStage() override
    {
        // The entry is written before the hook runs, so notices that the hook itself sets off come
        // after it in the log.
        log.push_back("+" + name);
        if (onAdded)
            onAdded();
    }
    void onRemovedFromStage() override
    {
        log.push_back("-" + name);
        if (onRemoved)
            onRemoved();
    }
    std::vector<std::string>& log;
    // Either hook may stay empty; an empty std::function would throw when called, hence the checks
    // above.
    std::function<void()> onAdded, onRemoved;
};

TEST(DisplayList, ChildOrderAndReparenting)
{
    auto root = make<DisplayObject>("root");
    auto a = make<DisplayObject>("a"), b = make<DisplayObject>("b"), c = make<DisplayObject>("c");
    root->addChild(a);
    root->addChild(b);
    root->addChildAtBottom(c);
    EXPECT_EQ(childNames(*root), "cab");
    root->moveToTop(c.get());
    EXPECT_EQ(childNames(*root), "abc");
    // The child is taken out of its old place before it is put in at the new one, so "abc" becomes
    // "cab" and the child is not listed twice.
    root->addChildAt(c, 0); // moving within the same parent
    EXPECT_EQ(childNames(*root), "cab");
    // An index past the end is clamped, so the child lands on top.
    root->addChildAt(make<DisplayObject>("d"), 99);
    EXPECT_EQ(childNames(*root), "cabd");

    auto other = make<DisplayObject>("other");
    // Adding a child to a second parent takes it out of the first, since an object has one parent
    // at a time.
    other->addChild(a);
    EXPECT_EQ(childNames(*root), "cbd");
    EXPECT_EQ(a->parent(), other.get());
    // The object now belongs to another parent, so root returns null and leaves it where it is.
    EXPECT_EQ(root->removeChild(a.get()), nullptr);
    EXPECT_EQ(root->childIndex(b.get()), 1u);
    EXPECT_EQ(root->childIndex(a.get()), std::string::npos);

    auto removed = root->removeChild(b.get());
    EXPECT_EQ(removed, b);
    EXPECT_EQ(b->parent(), nullptr);
    // An object counts as containing itself.
    EXPECT_TRUE(root->contains(root.get()));
    EXPECT_TRUE(other->contains(a.get()));
    EXPECT_FALSE(root->contains(a.get()));
}

TEST(DisplayList, FindsObjectsByNamePath)
{
    auto root = make<DisplayObject>("root");
    auto map = make<DisplayObject>("map");
    auto seg = make<DisplayObject>("segment_3");
    auto dot = make<DisplayObject>("dot");
    auto dot2 = make<DisplayObject>("dot");
    root->addChild(map);
    map->addChild(make<DisplayObject>("segment_2"));
    map->addChild(seg);
    seg->addChild(dot);
    seg->addChild(dot2);
    EXPECT_EQ(root->findPath("map/segment_3/dot"), dot.get()); // the first of a name
    EXPECT_EQ(root->findPath("map"), map.get());
    EXPECT_EQ(root->findPath(""), root.get());
    EXPECT_EQ(root->findPath("map/segment_4/dot"), nullptr);
    EXPECT_EQ(root->findPath("map/segment_3/dot/more"), nullptr);
    EXPECT_EQ(root->childByName("segment_3"), nullptr); // children only, not descendants
}

TEST(DisplayList, StageNoticesReachTheWholeSubtreeOnce)
{
    std::vector<std::string> log;
    rt::Stage stage(100, 100);
    auto screen = make<Noticing>("screen", log);
    auto button = make<Noticing>("button", log);
    auto label = make<Noticing>("label", log);
    // The subtree is put together away from the stage, and joining a parent that is not on the
    // stage sends no notices.
    button->addChild(label);
    screen->addChild(button);
    EXPECT_TRUE(log.empty()); // nothing is on the stage yet
    stage.addChild(screen);
    // "Added" goes from the parent down to its children; "removed", further below, goes the other
    // way, children first.
    EXPECT_EQ(log, (std::vector<std::string> { "+screen", "+button", "+label" }));
    EXPECT_EQ(label->stage(), &stage);

    log.clear();
    auto other = make<DisplayObject>("other");
    stage.addChild(other);
    // The new parent records nothing itself, so the log shows just the button and its label
    // leaving and joining.
    other->addChild(button); // moving between two parents on the stage: leaves, then joins
    EXPECT_EQ(log, (std::vector<std::string> { "-label", "-button", "+button", "+label" }));

    log.clear();
    stage.removeChild(other.get());
    EXPECT_EQ(log, (std::vector<std::string> { "-label", "-button" }));
    EXPECT_FALSE(label->onStage());
}

TEST(DisplayList, NoticeHandlersMayChangeTheTree)
{
    std::vector<std::string> log;
    rt::Stage stage(100, 100);
    auto screen = make<Noticing>("screen", log);
    auto first = make<Noticing>("first", log);
    auto second = make<Noticing>("second", log);
    screen->addChild(first);
    screen->addChild(second);
    // The first child removes its sibling before the sibling's turn: it hears neither notice.
    first->onAdded = [&] { second->removeFromParent(); };
    // The screen builds a child when it joins the stage: that child hears "added" once.
    screen->onAdded = [&] { screen->addChild(make<Noticing>("built", log)); };
    // When the screen's hook runs, the screen already counts as on the stage, so "built" is told
    // as soon as it is added. The walk over the screen's children must then not tell it again, and
    // must cope with "second" vanishing from the list.
    stage.addChild(screen);
    EXPECT_EQ(log, (std::vector<std::string> { "+screen", "+built", "+first" }));

    // A child that removes itself and drops its last outside owner while leaving the stage.
    log.clear();
    // A weak pointer can show afterwards that the object is really gone, without keeping it alive.
    std::weak_ptr<DisplayObject> weakFirst = first;
    // This hook is stored in the very object it releases, so that object has to be kept alive
    // until the hook has returned.
    first->onRemoved = [&] {
        first->removeFromParent();
        first.reset();
    };
    stage.removeAllChildren();
    EXPECT_EQ(log, (std::vector<std::string> { "-first", "-built", "-screen" }));
    EXPECT_TRUE(weakFirst.expired());
    // Just "built" is left: "second" was removed while the screen joined the stage, and "first"
    // removed itself on the way out.
    EXPECT_EQ(screen->numChildren(), 1u);
    EXPECT_EQ(stage.numChildren(), 0u);
}

TEST(DisplayList, DestroyedParentLeavesNoDanglingBackPointer)
{
    auto child = make<DisplayObject>("child");
    {
        auto parent = make<DisplayObject>("parent");
        // The parent dies at the end of this block while the child is still owned outside, so the
        // child's pointer back to it must be cleared.
        parent->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->stage(), nullptr);
}

TEST(DisplayList, BoundsAndTransformsThroughNestedParents)
{
    auto root = make<DisplayObject>("root");
    root->x = 100;
    root->y = 50;
    root->scaleX = root->scaleY = 2;
    auto group = make<DisplayObject>("group");
    group->rotation = 90;
    root->addChild(group);
    auto b = box("box", 10, 0, 20, 10);
    group->addChild(b);
    // If hidden children counted, this one would stretch the group's bounds far into the negative.
    auto hidden = box("hidden", -500, -500, 10, 10);
    hidden->visible = false;
    group->addChild(hidden);

    // In the group: x 10..30, y 0..10. Rotated 90 degrees clockwise: x -10..0, y 10..30.
    rt::Rect inRoot = group->boundsIn(root.get());
    EXPECT_NEAR(inRoot.x, -10, 1e-9);
    EXPECT_NEAR(inRoot.y, 10, 1e-9);
    EXPECT_NEAR(inRoot.width, 10, 1e-9);
    EXPECT_NEAR(inRoot.height, 20, 1e-9);
    EXPECT_NEAR(group->width(), 10, 1e-9); // hidden children do not count

    rt::Rect onStage = b->boundsIn(nullptr);
    EXPECT_NEAR(onStage.width, 20, 1e-9); // in its parent
    // The point (20, 10) in the box is (30, 10) in the group, as the box sits at x 10. The quarter
    // turn makes it (-10, 30), and the root's scale of 2 and its offset give (80, 110).
    rt::Point g = b->localToGlobal({ 20, 10 });
    EXPECT_NEAR(g.x, 100 + 2 * -10, 1e-9);
    EXPECT_NEAR(g.y, 50 + 2 * 30, 1e-9);
    rt::Point back = b->globalToLocal(g);
    EXPECT_NEAR(back.x, 20, 1e-9);
    EXPECT_NEAR(back.y, 10, 1e-9);

    // Setting a size changes the scale and not the drawing: 60 / 20 = 3 for the width and 5 / 10 =
    // 0.5 for the height.
    b->setWidth(60);
    EXPECT_NEAR(b->scaleX, 3, 1e-12);
    b->setHeight(5);
    EXPECT_NEAR(b->scaleY, 0.5, 1e-12);
}

// The scene for one hit case. The bottom box covers 0 to 100 both ways and the top box 50 to 150,
// so they overlap from 50 to 100. The button draws nothing itself and is touched through its label
// at x 160 to 180. The circle has its centre at (10, 170) and a radius of 10.
struct HitScene {
    rt::Stage stage { 200, 200 };
    std::shared_ptr<rt::Shape> bottom = box("bottom", 0, 0, 100, 100);
    std::shared_ptr<rt::Shape> top = box("top", 50, 50, 100, 100);
    std::shared_ptr<DisplayObject> button = make<DisplayObject>("button");
    std::shared_ptr<rt::Shape> label = box("label", 0, 0, 20, 20);
    std::shared_ptr<rt::Shape> round = make<rt::Shape>("round");

    HitScene()
    {
        stage.addChild(bottom);
        stage.addChild(top);
        button->x = 160;
        button->y = 0;
        button->addChild(label);
        stage.addChild(button);
        round->circle(10, 10, 10, 0xFF0000);
        round->x = 0;
        round->y = 160;
        stage.addChild(round);
    }
};

TEST(DisplayList, HitTestFindsTheDeepestTopmostTouchableObject)
{
    struct Case {
        const char* name;
        rt::Point p;
        std::function<void(HitScene&)> change;
        const char* expected; // null: nothing but the stage
    };
    // The corner case at (1, 161) is (1, 1) in the circle's own space, about 12.7 from the centre
    // at (10, 10): inside the box but outside the radius. Scaling to 0 squeezes the top box into
    // its origin at (50, 50), so a touch exactly there must still pass it by.
    const Case cases[] = {
        { "overlap goes to the top child", { 75, 75 }, nullptr, "top" },
        { "only the bottom there", { 25, 25 }, nullptr, "bottom" },
        { "invisible top is skipped", { 75, 75 }, [](HitScene& f) { f.top->visible = false; }, "bottom" },
        { "untouchable top is skipped", { 75, 75 }, [](HitScene& f) { f.top->touchable = false; }, "bottom" },
        { "transparent still hits", { 75, 75 }, [](HitScene& f) { f.top->alpha = 0; }, "top" },
        { "child of a plain group", { 165, 5 }, nullptr, "label" },
        { "touchChildren off makes the group the target", { 165, 5 }, [](HitScene& f) { f.button->touchChildren = false; }, "button" },
        { "untouchable group hides its children", { 165, 5 }, [](HitScene& f) { f.button->touchable = false; }, nullptr },
        { "empty area of a group", { 190, 50 }, nullptr, nullptr },
        { "inside a circle", { 10, 170 }, nullptr, "round" },
        { "corner of a circle's box", { 1, 161 }, nullptr, nullptr },
        { "collapsed object", { 75, 75 }, [](HitScene& f) { f.top->scaleX = 0; f.bottom->scaleY = 0; }, nullptr },
        { "collapsed at its origin", { 50, 50 }, [](HitScene& f) { f.top->scaleX = f.top->scaleY = 0; }, "bottom" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HitScene f;
        if (c.change)
            c.change(f);
        DisplayObject* hit = f.stage.hitTest(c.p);
        // Inside its own area the stage itself answers when nothing else does, so null is expected
        // only for a point outside it.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name, c.expected ? c.expected : "stage");
    }
    EXPECT_EQ(HitScene().stage.hitTest({ 300, 300 }), nullptr); // off the stage
}

TEST(DisplayList, ListenersRemovedOrAddedDuringDispatch)
{
    auto o = make<DisplayObject>("o");
    std::string log;
    // The first listener captures this by reference, because the second listener's id is known
    // only after both have been added.
    int second = 0;
    o->addTouchListener(rt::TouchType::Begin, [&](rt::TouchEvent&) {
        log += 'a';
        o->removeTouchListener(second); // removed before its turn: does not run
        o->addTouchListener(rt::TouchType::Begin, [&](rt::TouchEvent&) { log += 'n'; }); // waits
    });
    second = o->addTouchListener(rt::TouchType::Begin, [&](rt::TouchEvent&) { log += 'b'; });
    o->addTouchListener(rt::TouchType::End, [&](rt::TouchEvent&) { log += 'e'; });
    rt::TouchEvent ev;
    ev.type = rt::TouchType::Begin;
    o->dispatchTouchHere(ev);
    EXPECT_EQ(log, "a");
    // The event keeps the object that dispatched it, even after the dispatch has ended.
    EXPECT_EQ(ev.currentTarget, o.get());
    log.clear();
    // Clears the listeners of every type, including the one added during the dispatch, so the log
    // below holds only the new "x".
    o->removeAllTouchListeners();
    o->addTouchListener(rt::TouchType::Begin, [&](rt::TouchEvent&) { log += 'x'; });
    o->dispatchTouchHere(ev);
    EXPECT_EQ(log, "x");
    EXPECT_FALSE(o->hasTouchListener(rt::TouchType::End));
}

TEST(DisplayList, HandlerMayRemoveAndReleaseItsOwnObject)
{
    rt::Stage stage(100, 100);
    std::weak_ptr<DisplayObject> weak;
    int calls = 0;
    {
        auto o = make<DisplayObject>("o");
        weak = o;
        stage.addChild(o);
        // The listener captures a raw pointer on purpose: a shared one stored in the object's own
        // listener would keep the object alive forever.
        o->addTouchListener(rt::TouchType::Tap, [&, raw = o.get()](rt::TouchEvent&) {
            ++calls;
            raw->removeFromParent(); // the stage held the only owner
            raw->name = "still alive during the handler";
        });
        // Runs although the first listener has already taken the object off the stage, so the two
        // calls add up.
        o->addTouchListener(rt::TouchType::Tap, [&](rt::TouchEvent&) { ++calls; });
    }
    rt::TouchEvent ev;
    ev.type = rt::TouchType::Tap;
    // The temporary shared pointer is gone at the end of this line, so the dispatch has to hold an
    // owner of its own until the last listener has returned.
    DisplayObject* raw = weak.lock().get(); // only the stage owns it now
    raw->dispatchTouchHere(ev);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(weak.expired());
}

TEST(DisplayList, StageNotOwnedBySharedPointerCanDispatch)
{
    // This stage lives on the stack and has no shared owner, so a dispatch that insisted on
    // shared_from_this() would throw here.
    rt::Stage stage(10, 10);
    int calls = 0;
    stage.addTouchListener(rt::TouchType::Begin, [&](rt::TouchEvent&) { ++calls; });
    // The event keeps its default type, and the Begin listener must answer to it.
    rt::TouchEvent ev;
    stage.dispatchTouchHere(ev);
    EXPECT_EQ(calls, 1);
}

} // namespace
