#pragma once
// A scene of the size and shape of a busy app screen, for frame benchmarks: nested containers of
// shapes, some of them tweening forever, and a canvas that only accumulates what it is given.
#include "runtime/Canvas.h"
#include "runtime/Scheduler.h"
#include "runtime/Stage.h"

#include <memory>

namespace bench {

// Sums vertices instead of drawing them, so traversal is measured without SDL.
class CountingCanvas final : public rt::Canvas {
public:
    void fillTriangles(const rt::Vertex* vertices, size_t count) override;
    void drawText(const rt::TextField&, const rt::Matrix&, const rt::ColorTransform&) override { ++texts; }
    void drawSvg(const rt::SvgImage&, const rt::Matrix&, const rt::ColorTransform&) override { ++svgs; }

    size_t vertices = 0;
    size_t texts = 0;
    size_t svgs = 0;
    double checksum = 0; // keeps the optimiser from dropping the vertex work
};

// 500 display objects under the stage: 10 panels, each a background shape and 4 rows of 11
// shapes (rectangles, rounded rectangles, circles, polygons). `tweens` of them move, fade, turn
// or tint back and forth forever.
struct BenchScene {
    BenchScene(int tweens);
    std::shared_ptr<rt::Stage> stage;
    rt::Scheduler scheduler;
    size_t objectCount = 0;
};

} // namespace bench
