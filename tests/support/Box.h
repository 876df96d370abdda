#pragma once
// A filled rectangle at a stage position: the plainest thing to hit-test, lay out and draw.
#include "runtime/Shape.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace qztest {

inline std::shared_ptr<rt::Shape> box(std::string name, double x, double y, double w, double h, uint32_t color = 0xFFFFFF)
{
    auto s = rt::make<rt::Shape>(std::move(name));
    s->rect(0, 0, w, h, color);
    s->x = x;
    s->y = y;
    return s;
}

} // namespace qztest
