#pragma once
// Walks the display list from the bottom up and draws every visible object onto a canvas with its
// global matrix and concatenated colour transform (alpha folded into the alpha multiplier).
#include <cstddef>
#include <functional>

namespace rt {

class DisplayObject;
class Canvas;
struct Matrix;
struct ColorTransform;

// Draws every visible object from the n-th one in drawing order (counted as forEachDrawn counts):
// a renderer that knows the earlier ones are hidden anyway starts later.
void drawDisplayList(const DisplayObject& root, Canvas& canvas, size_t firstDrawn = 0);

// Every object that drawDisplayList would draw, in drawing order, with what it would be drawn with.
void forEachDrawn(const DisplayObject& root,
    const std::function<void(const DisplayObject&, const Matrix& global, const ColorTransform&)>& visit);

} // namespace rt
