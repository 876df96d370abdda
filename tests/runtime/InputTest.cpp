#include "Box.h"
#include "runtime/Input.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using qztest::box;
using rt::DisplayObject;
using rt::make;
using rt::Point;
using rt::TouchType;

const char* typeName(TouchType t)
{
    switch (t) {
    case TouchType::Begin: return "begin";
    case TouchType::Move: return "move";
    case TouchType::End: return "end";
    case TouchType::Out: return "out";
    case TouchType::RollOut: return "rollOut";
    case TouchType::Tap: return "tap";
    }
    return "?";
}

// A stage of 300 x 300 with a group of two boxes side by side and a button whose label is a child:
//   group (at 0,0): a 0..100 x 0..100, b 100..200 x 0..100
//   button (at 0,200): face 0..100 x 0..50, label 10..40 x 10..40 inside it
struct Scene {
    std::shared_ptr<rt::Stage> stage = make<rt::Stage>(300, 300);
    rt::InputAdapter input { *stage };
    std::shared_ptr<DisplayObject> group = make<DisplayObject>("group");
    std::shared_ptr<rt::Shape> a = box("a", 0, 0, 100, 100);
    std::shared_ptr<rt::Shape> b = box("b", 100, 0, 100, 100);
    std::shared_ptr<DisplayObject> button = make<DisplayObject>("button");
    std::shared_ptr<rt::Shape> face = box("face", 0, 0, 100, 50);
    std::shared_ptr<rt::Shape> label = box("label", 10, 10, 30, 30);
    std::vector<std::string> log;

    Scene()
    {
        group->addChild(a);
        group->addChild(b);
        stage->addChild(group);
        button->y = 200;
        button->addChild(face);
        button->addChild(label);
        stage->addChild(button);
    }

    // Logs "type name<target" for every event each listed object hears.
    void listen(std::initializer_list<DisplayObject*> objects, std::initializer_list<TouchType> types)
    {
        for (DisplayObject* o : objects)
            for (TouchType t : types)
                o->addTouchListener(t, [this, o](rt::TouchEvent& e) {
                    EXPECT_EQ(e.currentTarget, o);
                    log.push_back(std::string(typeName(e.type)) + " " + o->name + "<" + e.target->name);
                });
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST(Input, EventsBubbleFromTheTargetUpToTheStage)
{
    Scene s;
    s.listen({ s.a.get(), s.group.get(), s.stage.get() }, { TouchType::Begin, TouchType::Move, TouchType::End });
    s.input.touchBegin(1, { 50, 50 });
    s.input.touchMove(1, { 60, 50 });
    s.input.touchEnd(1, { 60, 50 });
    EXPECT_EQ(s.take(), (Log { "begin a<a", "begin group<a", "begin stage<a", "move a<a", "move group<a", "move stage<a", "end a<a", "end group<a", "end stage<a" }));

    s.a->addTouchListener(TouchType::Begin, [](rt::TouchEvent& e) { e.stopPropagation(); });
    s.input.touchBegin(1, { 50, 50 });
    EXPECT_EQ(s.take(), (Log { "begin a<a" })); // the stopping listener runs after the logging one

    s.input.touchBegin(2, { 250, 150 }); // nothing there: the stage is the target
    EXPECT_EQ(s.take(), (Log { "begin stage<stage" }));
}

TEST(Input, TargetFollowsHitTesting)
{
    Scene s;
    s.listen({ s.label.get(), s.face.get(), s.button.get() }, { TouchType::Begin });
    s.input.touchBegin(1, { 20, 220 });
    EXPECT_EQ(s.take(), (Log { "begin label<label", "begin button<label" }));
    s.input.touchBegin(1, { 80, 220 });
    EXPECT_EQ(s.take(), (Log { "begin face<face", "begin button<face" }));
    s.button->touchChildren = false;
    s.input.touchBegin(1, { 20, 220 });
    EXPECT_EQ(s.take(), (Log { "begin button<button" }));
    s.button->touchChildren = true;
    s.label->visible = false;
    s.input.touchBegin(1, { 20, 220 });
    EXPECT_EQ(s.take(), (Log { "begin face<face", "begin button<face" }));
}

TEST(Input, HandlersMayRemoveTheirObjectAndItsAncestorsDuringDispatch)
{
    Scene s;
    std::weak_ptr<DisplayObject> weakA = s.a, weakGroup = s.group;
    DisplayObject* a = s.a.get();
    s.a.reset();
    s.group.reset(); // only the display list owns them now
    a->addTouchListener(TouchType::Begin, [&](rt::TouchEvent&) {
        s.log.push_back("a removes the group");
        s.stage->removeChild(a->parent());
    });
    a->parent()->addTouchListener(TouchType::Begin, [&](rt::TouchEvent& e) {
        s.log.push_back("group still hears it from " + e.target->name);
    });
    s.stage->addTouchListener(TouchType::Begin, [&](rt::TouchEvent&) { s.log.push_back("stage"); });
    s.input.touchBegin(1, { 50, 50 });
    EXPECT_EQ(s.take(), (Log { "a removes the group", "group still hears it from a", "stage" }));
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakGroup.expired());
    // The touch point's over-object is gone: moving and ending it must not touch freed memory.
    s.input.touchMove(1, { 150, 50 });
    s.input.touchEnd(1, { 150, 50 });
}

TEST(Input, OutBubblesAndRollOutGoesToEachObjectLeft)
{
    Scene s;
    s.listen({ s.a.get(), s.b.get(), s.group.get(), s.stage.get() }, { TouchType::Out, TouchType::RollOut });
    s.input.touchBegin(1, { 50, 50 });
    s.input.touchMove(1, { 60, 50 }); // still on a
    EXPECT_EQ(s.take(), Log {});
    s.input.touchMove(1, { 150, 50 }); // a to b: the group still holds the point
    EXPECT_EQ(s.take(), (Log { "out a<a", "out group<a", "out stage<a", "rollOut a<a" }));
    s.input.touchMove(1, { 150, 150 }); // b to the bare stage: leaves b and the group
    EXPECT_EQ(s.take(), (Log { "out b<b", "out group<b", "out stage<b", "rollOut b<b", "rollOut group<group" }));
    s.input.touchMove(1, { 50, 50 }); // back onto a from the stage: the stage contains everything
    EXPECT_EQ(s.take(), (Log { "out stage<stage" }));
    s.input.touchEnd(1, { 50, 50 });
    EXPECT_EQ(s.take(), Log {});
}

TEST(Input, TapNeedsTheSameObjectAndLittleMovement)
{
    struct Case {
        const char* name;
        std::vector<Point> path; // begin, moves, end
        bool buttonTakesChildren; // touchChildren of the button
        Log expected;
    };
    const Case cases[] = {
        { "still", { { 20, 220 }, { 20, 220 } }, true, { "tap label<label", "tap button<label", "tap stage<label" } },
        { "within the slop", { { 20, 220 }, { 28, 225 }, { 35, 232 } }, true, { "tap label<label", "tap button<label", "tap stage<label" } },
        { "beyond the slop on the same object", { { 12, 212 }, { 38, 238 } }, true, {} },
        { "wandered off and back", { { 20, 220 }, { 20, 245 }, { 20, 220 } }, false, {} },
        { "ends on a sibling", { { 38, 225 }, { 45, 225 } }, true, {} },
        { "sibling inside a button that takes its children", { { 38, 225 }, { 45, 225 } }, false, { "tap button<button", "tap stage<button" } },
        { "ends on the stage", { { 5, 295 }, { 5, 299 } }, true, { "tap stage<stage" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.input.tapSlop = 20;
        s.button->touchChildren = c.buttonTakesChildren;
        s.listen({ s.label.get(), s.face.get(), s.button.get(), s.stage.get() }, { TouchType::Tap });
        s.input.touchBegin(3, c.path.front());
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
            s.input.touchMove(3, c.path[i]);
        s.input.touchEnd(3, c.path.back());
        EXPECT_EQ(s.take(), c.expected);
    }
}

TEST(Input, TapOnAStageThatNoSharedPointerOwns)
{
    rt::Stage stage(100, 100);
    rt::InputAdapter input(stage);
    int taps = 0;
    stage.addTouchListener(TouchType::Tap, [&](rt::TouchEvent&) { ++taps; });
    input.touchBegin(0, { 10, 10 });
    input.touchEnd(0, { 12, 10 });
    EXPECT_EQ(taps, 1);
}

TEST(Input, DragKeepsTheGrabOffsetInParentSpaceAndStaysInBounds)
{
    Scene s;
    // The box sits in a scaled, moved parent: a touch moving 20 stage pixels moves it 10 units.
    auto parent = make<DisplayObject>("parent");
    parent->x = 100;
    parent->y = 100;
    parent->scaleX = parent->scaleY = 2;
    auto card = box("card", 10, 10, 20, 20); // on the stage at 120..160 x 120..160
    parent->addChild(card);
    s.stage->addChild(parent);
    card->addTouchListener(TouchType::Begin, [&](rt::TouchEvent& e) { s.input.startDrag(card, e.touchId, rt::Rect { 0, 0, 40, 30 }); });
    s.listen({ card.get() }, { TouchType::End });

    s.input.touchBegin(4, { 130, 130 }); // grabs the card 5 units right of and below its origin
    EXPECT_TRUE(s.input.isDragging(card.get()));
    s.input.touchMove(4, { 150, 140 });
    EXPECT_DOUBLE_EQ(card->x, 20);
    EXPECT_DOUBLE_EQ(card->y, 15);
    s.input.touchMove(7, { 10, 10 }); // another touch point does not move it
    EXPECT_DOUBLE_EQ(card->x, 20);
    s.input.touchMove(4, { 250, 20 }); // far out: clamped onto the bounds
    EXPECT_DOUBLE_EQ(card->x, 40);
    EXPECT_DOUBLE_EQ(card->y, 0);
    s.input.touchEnd(4, { 170, 150 });
    EXPECT_DOUBLE_EQ(card->x, 30); // the end sample still moves it
    EXPECT_DOUBLE_EQ(card->y, 20);
    EXPECT_FALSE(s.input.isDragging(card.get()));
    EXPECT_EQ(s.take(), (Log { "end card<card" }));

    s.input.touchBegin(5, { 10, 290 }); // on the stage, not the card
    s.input.touchMove(5, { 30, 290 });
    EXPECT_DOUBLE_EQ(card->x, 30);
}

TEST(Input, StopDragAndDraggingAnObjectThatGoes)
{
    Scene s;
    s.input.touchBegin(1, { 50, 50 });
    s.input.startDrag(s.a, 1);
    s.input.touchMove(1, { 70, 60 });
    EXPECT_DOUBLE_EQ(s.a->x, 20);
    EXPECT_DOUBLE_EQ(s.a->y, 10);
    s.input.stopDrag(s.a.get());
    s.input.touchMove(1, { 90, 60 });
    EXPECT_DOUBLE_EQ(s.a->x, 20);

    s.input.startDrag(s.b, 1);
    std::weak_ptr<DisplayObject> weakB = s.b;
    s.group->removeChild(s.b.get());
    s.b.reset();
    EXPECT_TRUE(weakB.expired());
    s.input.touchMove(1, { 100, 60 }); // the dragged object is gone: nothing to move, no crash
    s.input.touchEnd(1, { 100, 60 });
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0)
{
    SDL_Event e {};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, bool held, Uint32 which = 0)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1)
{
    SDL_Event e {};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(Input, SdlMouseAndFingerEventsBecomeOneStreamOfTouches)
{
    Scene s;
    std::vector<std::string> seen;
    for (TouchType t : { TouchType::Begin, TouchType::Move, TouchType::End, TouchType::Tap })
        s.stage->addTouchListener(t, [&](rt::TouchEvent& e) {
            seen.push_back(std::string(typeName(e.type)) + " " + std::to_string(e.touchId) + " " + e.target->name + " "
                + std::to_string(int(e.stagePoint.x)) + "," + std::to_string(int(e.stagePoint.y)));
        });
    auto feed = [&](std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events)
            s.input.handleSdlEvent(e);
        return std::exchange(seen, {});
    };

    EXPECT_EQ(feed({ mouseMotion(50, 50, false) }), Log {}); // hovering is not a touch
    EXPECT_EQ(feed({ mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50), mouseMotion(55, 50, true), mouseButton(SDL_MOUSEBUTTONUP, 55, 50) }),
        (Log { "begin 0 a 50,50", "move 0 a 55,50", "end 0 a 55,50", "tap 0 a 55,50" }));

    // A real touch: SDL also sends mouse events made from it, which must not count twice.
    EXPECT_EQ(feed({ finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), mouseButton(SDL_MOUSEBUTTONDOWN, 150, 75, SDL_TOUCH_MOUSEID),
                  finger(SDL_FINGERMOTION, 77, 0.5f, 0.3f), mouseMotion(150, 90, true, SDL_TOUCH_MOUSEID),
                  finger(SDL_FINGERUP, 77, 0.5f, 0.3f), mouseButton(SDL_MOUSEBUTTONUP, 150, 90, SDL_TOUCH_MOUSEID) }),
        (Log { "begin 1 b 150,75", "move 1 b 150,90", "end 1 b 150,90", "tap 1 b 150,90" }));

    // The mouse with touch emulation on: SDL sends finger events made from the mouse first.
    EXPECT_EQ(feed({ finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID), mouseButton(SDL_MOUSEBUTTONDOWN, 30, 30),
                  finger(SDL_FINGERUP, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID), mouseButton(SDL_MOUSEBUTTONUP, 30, 30) }),
        (Log { "begin 0 a 30,30", "end 0 a 30,30", "tap 0 a 30,30" }));

    // Two fingers at once get their own touch ids; a finger nobody saw go down is ignored.
    EXPECT_EQ(feed({ finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 6, 0.75f, 0.75f), finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f),
                  finger(SDL_FINGERUP, 6, 0.75f, 0.75f), finger(SDL_FINGERUP, 5, 0.1f, 0.1f) }),
        (Log { "begin 2 a 30,30", "begin 3 stage 225,225", "end 3 stage 225,225", "tap 3 stage 225,225", "end 2 a 30,30", "tap 2 a 30,30" }));

    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50);
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(s.input.handleSdlEvent(right));
    EXPECT_FALSE(s.input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(s.input.handleSdlEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50)));
}

} // namespace
