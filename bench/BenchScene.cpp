/*
 * Builds a repeatable scene and a canvas that tallies what is drawn on it. The constructor nests
 * shapes in rows, rows in panels and panels in the stage, and keeps a flat list of the shapes. It
 * then steps evenly through that list to attach endless tweens to the scene's scheduler, so
 * ticking the scheduler and then traversing the stage makes one frame.
 */
#include "BenchScene.h"

#include "runtime/Shape.h"

#include <vector>

namespace bench {

void CountingCanvas::fillTriangles(const rt::Vertex* v, size_t count)
{
    vertices += count;
    for (size_t i = 0; i < count; ++i)
        checksum += v[i].position.x + v[i].position.y + v[i].color.a;
}

namespace {

// Each panel makes 2 + 4 * (1 + 11) = 50 objects, so ten give 500, of which 440 can be tweened.
constexpr int kPanels = 10;
constexpr int kRowsPerPanel = 4;
constexpr int kShapesPerRow = 11;

std::shared_ptr<rt::Shape> makeShape(int index)
{
    auto s = rt::make<rt::Shape>("shape");
    uint32_t color = 0x204060u + uint32_t(index) * 0x010305u;
    // A row's 11 shapes are not a multiple of 4, so the kinds shift from row to row: the second
    // row starts at index 11, a polygon.
    switch (index % 4) {
    case 0: s->rect(0, 0, 40, 30, color); break;
    case 1: s->roundRect(0, 0, 44, 44, 10, color, 0.8); break;
    case 2: s->circle(20, 20, 20, color); break;
    case 3: s->polygon({ { 0, 0 }, { 40, 10 }, { 30, 40 }, { 15, 25 }, { 5, 35 } }, color); break;
    }
    return s;
}

} // namespace

BenchScene::BenchScene(int tweens)
    : stage(rt::make<rt::Stage>(540, 960))
{
    std::vector<std::shared_ptr<rt::DisplayObject>> animated;
    int shapeIndex = 0;
    for (int p = 0; p < kPanels; ++p) {
        auto panel = rt::make<rt::DisplayObject>("panel");
        panel->x = 10 + (p % 2) * 270;
        panel->y = 10 + (p / 2) * 190;
        auto background = rt::make<rt::Shape>("background");
        background->roundRect(0, 0, 260, 180, 16, 0xF0F0F0);
        panel->addChild(background);
        objectCount += 2;
        for (int r = 0; r < kRowsPerPanel; ++r) {
            auto row = rt::make<rt::DisplayObject>("row");
            row->y = 5 + r * 44;
            // At half scale a row fits the 260 wide panel: its last shape starts at 460 / 2 = 230.
            row->scaleX = row->scaleY = 0.5;
            ++objectCount;
            for (int i = 0; i < kShapesPerRow; ++i) {
                auto s = makeShape(shapeIndex++);
                s->x = i * 46;
                s->rotation = (i % 3) * 5;
                row->addChild(s);
                ++objectCount;
                animated.push_back(s);
            }
            panel->addChild(row);
        }
        stage->addChild(panel);
    }

    // Spread the tweens over the scene and over the kinds of property.
    size_t stride = animated.size() / size_t(tweens > 0 ? tweens : 1);
    for (int t = 0; t < tweens; ++t) {
        // With 50 tweens the stride is 440 / 50 = 8, so tween 3 takes shape 24; the modulo keeps
        // the index in range.
        auto& target = animated[(size_t(t) * stride) % animated.size()];
        rt::Tween& tw = scheduler.tween(target, 0.5 + 0.1 * (t % 7));
        switch (t % 5) {
        case 0: tw.to(rt::TweenProp::X, target->x + 30); break;
        case 1: tw.to(rt::TweenProp::Alpha, 0.2); break;
        case 2: tw.to(rt::TweenProp::Rotation, 180).ease(rt::Ease::SineInOut); break;
        case 3: tw.scale(1.5).ease(rt::Ease::BounceOut); break;
        case 4: tw.tint(0xFF0000, 0.7).ease(rt::Ease::Linear); break;
        }
        tw.repeat(-1).yoyo();
    }
}

} // namespace bench
