#pragma once
// Walks the display list from the bottom up and draws every visible object onto a canvas with its
// global matrix and concatenated colour transform (alpha folded into the alpha multiplier).
namespace rt {

class DisplayObject;
class Canvas;

void drawDisplayList(const DisplayObject& root, Canvas& canvas);

} // namespace rt
