#pragma once
// The root of the display list: as wide and high as the window in device pixels, top-left aligned,
// never scaled. Touches that hit nothing else hit the stage.
#include "DisplayObject.h"

#include <memory>

namespace rt {

class RasterAhead;

class Stage : public DisplayObject {
public:
    Stage(int width, int height) : DisplayObject("stage"), m_width(width), m_height(height) { m_isStage = true; }

    int stageWidth() const { return m_width; }
    int stageHeight() const { return m_height; }
    void resize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    uint32_t backgroundColor = 0x000000;

    // Art rasterised ahead of the frames that show it (RasterAhead.h); made at the first use.
    RasterAhead& rastersAhead() const;
    // The art of `root`'s subtree as it will be drawn on this stage: under its parent as that
    // stands, or, while it has none, as a child of the stage.
    void prepareArt(const DisplayObject& root) const;
    // The same, placed under `parent`.
    void prepareArt(const DisplayObject& root, const Matrix& parent) const;

    Rect contentBounds() const override { return { 0, 0, double(m_width), double(m_height) }; }

private:
    int m_width;
    int m_height;
    mutable std::shared_ptr<RasterAhead> m_rastersAhead;
};

} // namespace rt
