#pragma once
// The root of the display list: as wide and high as the window in device pixels, top-left aligned,
// never scaled. Touches that hit nothing else hit the stage.
#include "DisplayObject.h"

namespace rt {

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

    Rect contentBounds() const override { return { 0, 0, double(m_width), double(m_height) }; }

private:
    int m_width;
    int m_height;
};

} // namespace rt
